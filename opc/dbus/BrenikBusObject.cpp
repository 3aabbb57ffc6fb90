/*
 * Passes each bus call on to m_Brenik once Admitted has let the caller through. The generated
 * adaptor receives the call and invokes the method of the same name here; what the method returns
 * becomes the reply. For a refused caller the work is skipped and the returned value is not sent.
 */
#include "opc/dbus/BrenikBusObject.h"

#include "brenikadaptor.h"
#include "opc/dbus/BusCallerCheck.h"

CBrenikBusObject::CBrenikBusObject(QObject* parent) : QObject(parent)
{
    // The adaptor is a child of this object, which owns and deletes it.
    new IBrenikAdaptor(this);
}

bool CBrenikBusObject::Admitted()
{
    // A direct call from within the program has no bus message to check.
    if (!calledFromDBus())
        return true;
    if (CBusCallerCheck::Admit(connection(), message()))
        return true;
    // Answered with the refusal: no reply of the method's own.
    setDelayedReply(true);
    return false;
}

QString CBrenikBusObject::GetVersionString()
{
    if (!Admitted())
        return {};
    return QString::fromStdString(m_Brenik.GetVersionString());
}

void CBrenikBusObject::CallScene(int Group, int Block, int Scene)
{
    if (Admitted())
        m_Brenik.CallScene(Group, Block, Scene);
}

int CBrenikBusObject::LastSceneInBlock(int Group, int Block)
{
    // The 0 only satisfies the signature: the refused caller has already received the error.
    return Admitted() ? m_Brenik.LastSceneInBlock(Group, Block) : 0;
}

int CBrenikBusObject::GoOnline(const QString& Workgroup)
{
    return Admitted() ? m_Brenik.GoOnline(Workgroup.toStdString()) : 0;
}

int CBrenikBusObject::GoOffline()
{
    return Admitted() ? m_Brenik.GoOffline() : 0;
}

int CBrenikBusObject::GoLive()
{
    return Admitted() ? m_Brenik.GoLive() : 0;
}

void CBrenikBusObject::SetOutputLevel(int Cluster, int Router, int Subnet, int Device, int Level)
{
    if (Admitted())
        m_Brenik.SetOutputLevel(Cluster, Router, Subnet, Device, Level);
}

int CBrenikBusObject::GetOutputLevel(int Cluster, int Router, int Subnet, int Device)
{
    return Admitted() ? m_Brenik.GetOutputLevel(Cluster, Router, Subnet, Device) : 0;
}

int CBrenikBusObject::GetStatus(int Cluster, int Router, int Subnet, int Device)
{
    return Admitted() ? m_Brenik.GetStatus(Cluster, Router, Subnet, Device) : 0;
}

void CBrenikBusObject::DirectLevel(int Group, int Level)
{
    if (Admitted())
        m_Brenik.DirectLevel(Group, Level);
}
