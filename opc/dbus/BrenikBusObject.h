#pragma once
// The automation object on the session bus: the main thread's connection
// delivers its calls on the main thread, where they act like the user
// interface. Each call is first checked to come from this user.
#include <QDBusContext>
#include <QObject>
#include <QString>

#include "opc/Brenik.h"

class CBrenikBusObject final : public QObject, protected QDBusContext {
    Q_OBJECT
public:
    explicit CBrenikBusObject(QObject* parent = nullptr);

    // The interface's methods, called by its adaptor.
    QString GetVersionString();
    void CallScene(int Group, int Block, int Scene);
    int LastSceneInBlock(int Group, int Block);
    int GoOnline(const QString& Workgroup);
    int GoOffline();
    int GoLive();
    void SetOutputLevel(int Cluster, int Router, int Subnet, int Device, int Level);
    int GetOutputLevel(int Cluster, int Router, int Subnet, int Device);
    int GetStatus(int Cluster, int Router, int Subnet, int Device);
    void DirectLevel(int Group, int Level);

private:
    // False when the caller is refused (the call has been answered).
    bool Admitted();

    CBrenik m_Brenik;
};
