/*
 * Brings both halves of the automation side onto the session bus and takes them down again. Start
 * goes step by step, and each failure undoes the steps before it. The two members are set only
 * when all has succeeded, so they are either both set or both null, and Stop and the counts rely
 * on null meaning not started.
 */
#include "opc/dbus/AutomationBusSide.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>

#include "foundation/Diagnostics.h"
#include "opc/dbus/AddressSpaceBusThread.h"
#include "opc/dbus/BrenikBusObject.h"
#include "opc/dbus/BusNames.h"
#include "opc/dbus/SessionBusAddress.h"

CAutomationBusSide::CAutomationBusSide() = default;

CAutomationBusSide::~CAutomationBusSide()
{
    Stop();
}

bool CAutomationBusSide::Start()
{
    // A second Start while running changes nothing.
    if (m_pBrenik)
        return true;
    const QByteArray address = qgetenv("DBUS_SESSION_BUS_ADDRESS");
    // Checked before sessionBus(), which would already open the connection.
    if (!IsLocalBusAddress(address.toStdString())) {
        DIAG_LOG(DF_SYSTEM, DL_ERROR, 0, "The automation side stays off the session bus at %s: it is not local",
                 address.constData());
        return false;
    }
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected() || bus.interface() == nullptr) {
        DIAG_LOG(DF_SYSTEM, DL_ERROR, 0, "The automation side cannot reach the session bus: %s",
                 bus.lastError().message().toUtf8().constData());
        return false;
    }
    // The object is placed before the name is taken, because calls can arrive as soon as the name
    // is owned.
    auto brenik = std::make_unique<CBrenikBusObject>();
    if (!bus.registerObject(QString::fromLatin1(kBrenikObjectPath), brenik.get())) {
        DIAG_LOG(DF_SYSTEM, DL_ERROR, 0, "The automation object could not be placed at %s", kBrenikObjectPath);
        return false;
    }
    const auto named = bus.interface()->registerService(QString::fromLatin1(kBrenikBusName),
                                                        QDBusConnectionInterface::DontQueueService,
                                                        QDBusConnectionInterface::DontAllowReplacement);
    if (!named.isValid() || named.value() != QDBusConnectionInterface::ServiceRegistered) {
        DIAG_LOG(DF_SYSTEM, DL_ERROR, 0, "The automation object could not take the bus name %s", kBrenikBusName);
        // The object is taken off the bus while it still lives; the local pointer deletes it on
        // return.
        bus.unregisterObject(QString::fromLatin1(kBrenikObjectPath));
        return false;
    }
    // Last step: StartServing blocks until the other thread has its own name or has failed, and
    // has logged that failure itself.
    auto addressSpace = std::make_unique<CAddressSpaceBusThread>();
    if (!addressSpace->StartServing()) {
        bus.interface()->unregisterService(QString::fromLatin1(kBrenikBusName));
        bus.unregisterObject(QString::fromLatin1(kBrenikObjectPath));
        return false;
    }
    m_pBrenik = std::move(brenik);
    m_pAddressSpace = std::move(addressSpace);
    return true;
}

// Undoes Start in reverse, the address space first; its thread is joined before the automation
// object goes. Without a successful Start, or when called again, it does nothing.
void CAutomationBusSide::Stop()
{
    if (m_pAddressSpace) {
        m_pAddressSpace->StopServing();
        m_pAddressSpace.reset();
    }
    if (m_pBrenik) {
        QDBusConnection bus = QDBusConnection::sessionBus();
        if (bus.interface() != nullptr)
            bus.interface()->unregisterService(QString::fromLatin1(kBrenikBusName));
        bus.unregisterObject(QString::fromLatin1(kBrenikObjectPath));
        m_pBrenik.reset();
    }
}

size_t CAutomationBusSide::ClientCount() const
{
    return m_pAddressSpace ? m_pAddressSpace->ClientCount() : 0;
}

size_t CAutomationBusSide::WaitingCallerCount() const
{
    return m_pAddressSpace ? m_pAddressSpace->WaitingCount() : 0;
}
