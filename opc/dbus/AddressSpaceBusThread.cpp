/*
 * Runs the address space's bus object on a thread with a named connection of its own. The starting
 * thread blocks until run has reported through m_Outcome, under m_Lock, whether the object and the
 * bus name are in place. After a good report the thread stays in its event loop until StopServing
 * ends it, and run then undoes its registrations.
 */
#include "opc/dbus/AddressSpaceBusThread.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>

#include "foundation/Diagnostics.h"
#include "opc/dbus/BusNames.h"
#include "opc/dbus/ServerBusObject.h"

CAddressSpaceBusThread::CAddressSpaceBusThread()
{
    setObjectName(QStringLiteral("Brenik OPC bus"));
}

// Joins first, as the object inside run holds pointers to this object's counters.
CAddressSpaceBusThread::~CAddressSpaceBusThread()
{
    StopServing();
}

bool CAddressSpaceBusThread::StartServing()
{
    {
        const std::lock_guard<std::mutex> hold(m_Lock);
        // Reset before start, so that an outcome left from an earlier run does not end the wait
        // below.
        m_Outcome = Outcome::Pending;
    }
    start();
    std::unique_lock<std::mutex> hold(m_Lock);
    m_Changed.wait(hold, [this] { return m_Outcome != Outcome::Pending; });
    const bool serving = m_Outcome == Outcome::Serving;
    hold.unlock();
    // A failed run leaves without an event loop, so it is joined without quit.
    if (!serving)
        wait();
    return serving;
}

void CAddressSpaceBusThread::StopServing()
{
    if (!isRunning())
        return;
    quit();
    wait();
}

void CAddressSpaceBusThread::Report(Outcome outcome)
{
    const std::lock_guard<std::mutex> hold(m_Lock);
    m_Outcome = outcome;
    m_Changed.notify_all();
}

void CAddressSpaceBusThread::run()
{
    // The inner scope ends the bus object and this copy of the connection before disconnectFromBus
    // drops the name.
    const QString connectionName = QString::fromLatin1(kServerConnectionName);
    {
        QDBusConnection bus = QDBusConnection::connectToBus(QDBusConnection::SessionBus, connectionName);
        // The object lives on this thread, so the bus delivers its calls here.
        CServerBusObject object(bus, &m_Clients, &m_Waiting);
        const bool registered =
            bus.isConnected() && bus.registerObject(QString::fromLatin1(kServerObjectPath), &object);
        // Without queueing, a name that is already taken fails at once instead of being handed
        // over later.
        const bool named = registered && bus.interface() != nullptr &&
                           bus.interface()->registerService(QString::fromLatin1(kServerBusName),
                                                            QDBusConnectionInterface::DontQueueService,
                                                            QDBusConnectionInterface::DontAllowReplacement)
                                   .value() == QDBusConnectionInterface::ServiceRegistered;
        if (!named) {
            DIAG_LOG(DF_SYSTEM, DL_ERROR, 0, "The address space could not take the bus name %s: %s", kServerBusName,
                     bus.lastError().message().toUtf8().constData());
            if (registered)
                bus.unregisterObject(QString::fromLatin1(kServerObjectPath));
            Report(Outcome::Failed);
        } else {
            Report(Outcome::Serving);
            exec();
            // The name goes first, so new callers stop finding the service before its object goes.
            bus.interface()->unregisterService(QString::fromLatin1(kServerBusName));
            bus.unregisterObject(QString::fromLatin1(kServerObjectPath));
        }
    }
    QDBusConnection::disconnectFromBus(connectionName);
}
