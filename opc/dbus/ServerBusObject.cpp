/*
 * Serves the address space to many bus callers, giving each unique bus name a CServer of its own.
 * Each method packs its arguments into a piece of work and hands it to Serve, which runs it at
 * once, queues it until the name space is ready, or refuses it. The work returns a reply to send,
 * or nothing when a queued read or write will answer later. The maps of servers and waiting calls
 * are used on this object's thread alone; the waiter thread and the shutdown notice reach it
 * through posted calls.
 */
#include "opc/dbus/ServerBusObject.h"

#include <string>
#include <utility>

#include <QDBusConnectionInterface>
#include <QDBusMessage>

#include "foundation/ThreadName.h"
#include "opc/OpcCodes.h"
#include "opc/OpcRequest.h"
#include "opc/OpcServerApp.h"
#include "opc/Server.h"
#include "opc/dbus/BusCallerCheck.h"
#include "opc/dbus/BusNames.h"
#include "opc/dbus/OpcBusErrors.h"
#include "opc/dbus/OpcBusValue.h"
#include "platform/Thread.h"
#include "serveradaptor.h"

namespace {

std::string Utf8(const QString& text)
{
    return text.toStdString();
}

QStringList ToList(const std::vector<std::string>& names)
{
    QStringList list;
    list.reserve(static_cast<qsizetype>(names.size()));
    for (const std::string& name : names)
        list.push_back(QString::fromStdString(name));
    return list;
}

// Answers a queued read or write once it is served: on the I/O thread, which
// sends on the connection directly (sending is safe from any thread).
COpcRequest::Completion ReplyWhenServed(const QDBusConnection& bus, const QDBusMessage& call, bool isRead)
{
    // The connection and the call are captured by copy, because the completion can run after the
    // bus method has returned.
    return [bus, call, isRead](const COpcRequest& request) {
        const uint32_t result = request.GetResult();
        QDBusMessage answer;
        // A request that failed carries no value or quality, only the error name.
        if (result != kOpcOk) {
            answer = call.createErrorReply(QString::fromLatin1(OpcBusErrorName(result)),
                                           QStringLiteral("The request was not served"));
        } else {
            const auto quality = static_cast<uchar>(request.GetQuality());
            // The order is that of the method's results: value then quality for a read, quality
            // alone for a write.
            QList<QVariant> values;
            if (isRead)
                values << QVariant::fromValue(ToBusValue(request.GetValue()));
            values << QVariant::fromValue(quality);
            answer = call.createReply(values);
        }
        // A reply that cannot go out would leave the caller waiting for ever.
        QDBusConnection connection(bus);
        // Only a normal answer is replaced by an error; when an error itself cannot be sent, a
        // second one is not tried.
        if (!connection.send(answer) && answer.type() != QDBusMessage::ErrorMessage)
            connection.send(call.createErrorReply(QString::fromLatin1(OpcBusErrorName(kOpcFail)),
                                                  QStringLiteral("The value could not be sent")));
    };
}

constexpr const char* kWaiterThreadName = "Brenik OPC start-up";

} // namespace

// The watcher starts with no names; callers are added as they are admitted. Both counters may be
// null and otherwise must outlive this object.
CServerBusObject::CServerBusObject(const QDBusConnection& bus, std::atomic<size_t>* clients,
                                   std::atomic<size_t>* waiting)
    : m_Bus(bus), m_Watcher(QString(), bus, QDBusServiceWatcher::WatchForUnregistration), m_pClients(clients),
      m_pWaiting(waiting)
{
    new ServerAdaptor(this);
    connect(&m_Watcher, &QDBusServiceWatcher::serviceUnregistered, this, &CServerBusObject::Forget);
    // The server stops on the main thread; the clients are told from this one.
    GetOpcServerApp().SetShutdownNotice([this](const std::string& reason) {
        QMetaObject::invokeMethod(
            this, [this, text = QString::fromStdString(reason)] { NotifyShutdown(text); }, Qt::QueuedConnection);
    });
}

// Cuts off what could still call in, then settles what is open. The notice goes first because it
// holds this object's address, and the waiter is joined before the waiting calls are answered and
// the members go.
CServerBusObject::~CServerBusObject()
{
    GetOpcServerApp().SetShutdownNotice(nullptr);
    // The wait gives up at its next pause; its end, posted to this object, is dropped with it.
    m_bStopWaiting.store(true, std::memory_order_release);
    if (m_Waiter.joinable())
        m_Waiter.join();
    // These calls were marked for a delayed reply, so without this message their callers would get
    // none from here.
    for (const auto& [sender, calls] : m_Waiting)
        for (const WaitingCall& waiting : calls)
            m_Bus.send(Error(waiting.call, kOpcFail, QStringLiteral("The server stops")));
    m_Waiting.clear();
    CountWaiting();
    // One release for each AddClient made in AddServer.
    for (size_t i = 0; i < m_Servers.size(); ++i)
        GetOpcServerApp().ReleaseClient();
    m_Servers.clear();
    if (m_pClients != nullptr)
        m_pClients->store(0);
}

// Runs on this object's thread, posted by the notice set in the constructor. Callers still waiting
// have no server yet and are not told.
void CServerBusObject::NotifyShutdown(const QString& reason)
{
    // Each client alone: a caller that is none hears nothing of it.
    for (const auto& [client, server] : m_Servers) {
        QDBusMessage notice =
            QDBusMessage::createTargetedSignal(client, QString::fromLatin1(kServerObjectPath),
                                               QString::fromLatin1(kServerInterface),
                                               QStringLiteral("ShutdownRequest"));
        notice << reason;
        m_Bus.send(notice);
    }
}

// Routes a call by what is known of its sender. One with a server is run at once; one that already
// waits gets its call queued behind the others; a new one is checked, and then either gets a
// server or begins to wait. The order of these tests keeps a caller's calls in sequence and asks
// the bus daemon for the user only on first contact.
void CServerBusObject::Serve(Work work)
{
    if (!calledFromDBus())
        return;
    // Every call is answered here or later by a message of its own.
    setDelayedReply(true);
    // Copied, since the call may be answered long after this method has returned.
    const QDBusMessage call = message();
    const QString sender = call.service();
    if (const auto known = m_Servers.find(sender); known != m_Servers.end()) {
        Run(*known->second, call, work);
        return;
    }
    if (const auto waiting = m_Waiting.find(sender); waiting != m_Waiting.end()) {
        // After the caller's first call, in the order they came.
        if (waiting->second.size() >= kMaxWaitingCalls) {
            // Only the call over the limit is refused; those already queued keep their places.
            m_Bus.send(Error(call, kOpcFail, QStringLiteral("Too many calls wait for the system to load")));
            return;
        }
        waiting->second.push_back({call, std::move(work)});
        return;
    }
    // A unique name is never given to another connection, so the check of
    // its first call holds for all that follow.
    if (!CBusCallerCheck::Admit(m_Bus, call))
        return;
    // Tested after the check, so a refused caller neither gets a server nor sets off a wait.
    if (CServer::IsNameSpaceReady()) {
        Run(AddServer(sender), call, work);
        return;
    }
    // A caller that leaves while it waits is forgotten with its calls.
    m_Watcher.addWatchedService(sender);
    // The first call of a new caller creates its entry, which is what sends its next calls into
    // the queue above.
    m_Waiting[sender].push_back({call, std::move(work)});
    CountWaiting();
    StartWaiting();
}

// An empty result means that a request has taken over the answer; sending here too would answer
// the call twice.
void CServerBusObject::Run(CServer& server, const QDBusMessage& call, const Work& work)
{
    if (const std::optional<QDBusMessage> reply = work(server, call))
        m_Bus.send(*reply);
}

// Must be called only for a sender without a server, as it counts a new client each time. The
// check for a caller that has already left posts Forget instead of calling it: erasing the entry
// here would destroy the server whose reference is being returned.
CServer& CServerBusObject::AddServer(const QString& sender)
{
    m_Watcher.addWatchedService(sender);
    CServer& server = *m_Servers.emplace(sender, std::make_unique<CServer>()).first->second;
    GetOpcServerApp().AddClient();
    if (m_pClients != nullptr)
        m_pClients->store(m_Servers.size());
    // A caller that left before it was watched is forgotten after this call.
    if (QDBusConnectionInterface* daemon = m_Bus.interface();
        daemon != nullptr && !daemon->isServiceRegistered(sender).value())
        QMetaObject::invokeMethod(this, [this, sender] { Forget(sender); }, Qt::QueuedConnection);
    // The reference stays good until Forget or the destructor erases the entry; adding other
    // callers does not move the server.
    return server;
}

// Starts one wait for all waiting callers; calls that come while it runs join its result. The wait
// has a thread of its own because it blocks, and this thread must go on delivering calls and
// noticing callers that leave.
void CServerBusObject::StartWaiting()
{
    if (m_bWaiting)
        return;
    // The last wait has posted its end, its last act: it is over or about to be.
    if (m_Waiter.joinable())
        m_Waiter.join();
    // Set before the thread starts and cleared in WaitEnded. Both happen on this object's thread,
    // so a plain test is enough in StartWaiting.
    m_bWaiting = true;
    m_Waiter = std::thread([this] {
        SetThreadName(platform::CurrentThreadId(), kWaiterThreadName);
        // As any client of the address space does before it uses it.
        const uint32_t result = CServer().WaitForNameSpaceStartup(&m_bStopWaiting);
        // Posted, so that the maps are touched only on this object's thread.
        QMetaObject::invokeMethod(this, [this, result] { WaitEnded(result); }, Qt::QueuedConnection);
    });
}

// Settles all waiting calls with the one result of the wait. Callers that left in the meantime are
// no longer in the map, as Forget has removed them.
void CServerBusObject::WaitEnded(uint32_t result)
{
    m_bWaiting = false;
    std::map<QString, std::vector<WaitingCall>> waiting;
    // Emptied and counted before any answer goes out, so a caller that has its answer is no longer
    // counted as waiting.
    waiting.swap(m_Waiting);
    CountWaiting();
    for (auto& [sender, calls] : waiting) {
        if (result != kOpcOk) {
            // The caller is dropped completely: its next call is checked again and starts a new
            // wait.
            m_Watcher.removeWatchedService(sender);
            for (const WaitingCall& call : calls)
                m_Bus.send(Error(call.call, result, QStringLiteral("No system is loaded")));
            continue;
        }
        CServer& server = AddServer(sender);
        // The calls run in the order they arrived, on the server just made for their sender.
        for (const WaitingCall& call : calls)
            Run(server, call.call, call.work);
    }
}

// Counts callers, not calls: two callers with three queued calls each give 2.
void CServerBusObject::CountWaiting()
{
    if (m_pWaiting != nullptr)
        m_pWaiting->store(m_Waiting.size());
}

QDBusMessage CServerBusObject::Error(const QDBusMessage& call, uint32_t code, const QString& text)
{
    return call.createErrorReply(QString::fromLatin1(OpcBusErrorName(code)), text);
}

// Removes all trace of a caller, whether it was served or still waiting. It may run twice for one
// name, from the watcher and from the call AddServer posts; the second time erase finds nothing,
// so ReleaseClient is called once for each client.
void CServerBusObject::Forget(const QString& name)
{
    m_Watcher.removeWatchedService(name);
    m_Waiting.erase(name);
    CountWaiting();
    const bool served = m_Servers.erase(name) != 0;
    if (m_pClients != nullptr)
        m_pClients->store(m_Servers.size());
    // The application's count last: a stop waiting on it finds this side's count settled.
    if (served)
        GetOpcServerApp().ReleaseClient();
}

// Each method hands its work to Serve and answers through it; the values it
// returns to the adaptor are never sent.

bool CServerBusObject::IsTagName(const QString& ItemID)
{
    // The item ID is captured as a converted copy, here and in the methods below, because queued
    // work can run after the parameters are gone.
    Serve([itemId = Utf8(ItemID)](CServer& server, const QDBusMessage& call) -> std::optional<QDBusMessage> {
        return call.createReply(QVariant(server.IsTagName(itemId)));
    });
    return false;
}

bool CServerBusObject::IsNodeName(const QString& ItemID)
{
    Serve([itemId = Utf8(ItemID)](CServer& server, const QDBusMessage& call) -> std::optional<QDBusMessage> {
        return call.createReply(QVariant(server.IsNodeName(itemId)));
    });
    return false;
}

ushort CServerBusObject::GetTagDatatype(const QString& ItemID)
{
    Serve([itemId = Utf8(ItemID)](CServer& server, const QDBusMessage& call) -> std::optional<QDBusMessage> {
        // The cast fixes the bus type: fromValue sends a ushort as q, where an int would go out as
        // i.
        return call.createReply(QVariant::fromValue(static_cast<ushort>(server.GetTagDatatype(itemId))));
    });
    return 0;
}

uint CServerBusObject::GetAccessRightsByItemId(const QString& ItemID)
{
    Serve([itemId = Utf8(ItemID)](CServer& server, const QDBusMessage& call) -> std::optional<QDBusMessage> {
        return call.createReply(QVariant::fromValue(static_cast<uint>(server.GetAccessRightsByItemId(itemId))));
    });
    return 0;
}

QList<uint> CServerBusObject::GetItemProperties(const QString& ItemID, QList<ushort>& /*DataTypes*/,
                                                QStringList& /*Descriptions*/)
{
    // The reply carries three lists of equal length, where one index stands for one property. The
    // out parameters stay unused because the reply is built here.
    Serve([itemId = Utf8(ItemID)](CServer& server, const QDBusMessage& call) -> std::optional<QDBusMessage> {
        QList<uint> ids;
        QList<ushort> dataTypes;
        QStringList descriptions;
        for (const OpcPropertyData& property : server.GetItemProperties(itemId)) {
            ids.push_back(property.id);
            dataTypes.push_back(property.dataType);
            descriptions.push_back(QString::fromStdString(property.description));
        }
        return call.createReply(
            {QVariant::fromValue(ids), QVariant::fromValue(dataTypes), QVariant::fromValue(descriptions)});
    });
    return {};
}

QString CServerBusObject::GetPropertyItemId(const QString& ItemID, uint PropertyID)
{
    // The lookup is static and needs no server, yet it goes through Serve so that the caller is
    // checked and waits like any other.
    Serve([itemId = Utf8(ItemID), PropertyID](CServer&, const QDBusMessage& call) -> std::optional<QDBusMessage> {
        std::string propertyItemId;
        if (const uint32_t result = CServer::GetPropertyItemId(itemId, PropertyID, propertyItemId);
            result != kOpcOk)
            return Error(call, result, QStringLiteral("No property has the id %1").arg(PropertyID));
        return call.createReply(QVariant(QString::fromStdString(propertyItemId)));
    });
    return {};
}

uint CServerBusObject::GetPropertyIdByItemName(const QString& ItemID, const QString& PropertyName)
{
    Serve([itemId = Utf8(ItemID), name = Utf8(PropertyName)](CServer&,
                                                              const QDBusMessage& call) -> std::optional<QDBusMessage> {
        return call.createReply(QVariant::fromValue(static_cast<uint>(CServer::GetPropertyIdByItemName(itemId, name))));
    });
    return 0;
}

QStringList CServerBusObject::GetChildNamesOfNode(const QString& ItemID, uint BrowseType, const QString& Filter)
{
    Serve([itemId = Utf8(ItemID), BrowseType, filter = Utf8(Filter)](
              CServer& server, const QDBusMessage& call) -> std::optional<QDBusMessage> {
        return call.createReply(QVariant(ToList(server.GetChildNamesOfNode(itemId, BrowseType, filter))));
    });
    return {};
}

QStringList CServerBusObject::BrowseChildren(const QString& ItemID, uint BrowseFlags, const QString& Filter,
                                             uint MaxElements, QStringList& /*ItemIDs*/, QList<uint>& /*Flags*/,
                                             bool& MoreElements)
{
    // Gives the reference a definite value; the flag the caller receives is the one inside the
    // work.
    MoreElements = false;
    Serve([itemId = Utf8(ItemID), BrowseFlags, filter = Utf8(Filter), MaxElements](
              CServer& server, const QDBusMessage& call) -> std::optional<QDBusMessage> {
        QStringList names;
        QStringList itemIds;
        QList<uint> flags;
        bool more = false;
        // The browse runs once, before the first pass of the loop, and reports through "more"; the
        // flag is read only after the loop.
        for (const OpcBrowseElement& element : server.BrowseChildren(itemId, BrowseFlags, filter, MaxElements, more)) {
            names.push_back(QString::fromStdString(element.name));
            itemIds.push_back(QString::fromStdString(element.itemId));
            flags.push_back(element.flags);
        }
        return call.createReply({QVariant::fromValue(names), QVariant::fromValue(itemIds), QVariant::fromValue(flags),
                                 QVariant(more)});
    });
    return {};
}

void CServerBusObject::ChangeBrowsePosition(uint Direction, const QString& Name)
{
    Serve([Direction, name = Utf8(Name)](CServer& server, const QDBusMessage& call) -> std::optional<QDBusMessage> {
        // A failed move is answered with its own code; a successful one gets an empty reply, so
        // the caller knows it is done.
        if (const uint32_t result = server.ChangeBrowsePosition(Direction, name); result != kOpcOk)
            return Error(call, result, QStringLiteral("The browse position stays"));
        return call.createReply();
    });
}

QString CServerBusObject::GetQualifiedItemId(const QString& Name)
{
    Serve([name = Utf8(Name)](CServer& server, const QDBusMessage& call) -> std::optional<QDBusMessage> {
        std::string itemId;
        // The lookup gives only true or false, so each failure goes out as the unknown item error.
        if (!server.GetQualifiedItemId(name, itemId))
            return Error(call, kOpcUnknownItemId, QStringLiteral("The name is no item or branch here"));
        return call.createReply(QVariant(QString::fromStdString(itemId)));
    });
    return {};
}

QDBusVariant CServerBusObject::Read(const QString& ItemID, uchar& Quality)
{
    Quality = 0;
    // Has two ways to answer. A request that is not accepted is answered here with its code; an
    // accepted one returns nullopt, and the completion sends value and quality once the I/O thread
    // has served it.
    Serve([bus = m_Bus, itemId = Utf8(ItemID)](CServer& server,
                                               const QDBusMessage& call) -> std::optional<QDBusMessage> {
        if (const uint32_t result = server.Read(itemId, ReplyWhenServed(bus, call, true)); result != kOpcOk)
            return Error(call, result, QStringLiteral("The item cannot be read"));
        return std::nullopt;
    });
    return {};
}

QDBusVariant CServerBusObject::ReadProperty(const QString& ItemID, uint PropertyID, uchar& Quality)
{
    Quality = 0;
    Serve([bus = m_Bus, itemId = Utf8(ItemID), PropertyID](CServer& server,
                                                           const QDBusMessage& call) -> std::optional<QDBusMessage> {
        // Answers like Read: an error at once, or value and quality from the completion.
        if (const uint32_t result = server.ReadProperty(itemId, PropertyID, ReplyWhenServed(bus, call, true));
            result != kOpcOk)
            return Error(call, result, QStringLiteral("The item has no such property"));
        return std::nullopt;
    });
    return {};
}

uchar CServerBusObject::Write(const QString& ItemID, const QDBusVariant& Value)
{
    // The value is converted before Serve is entered, but a value of a wrong type is reported only
    // when the work runs, so an unchecked caller gets the refusal and not this error.
    Serve([bus = m_Bus, itemId = Utf8(ItemID), value = FromBusValue(Value)](
              CServer& server, const QDBusMessage& call) -> std::optional<QDBusMessage> {
        if (!value)
            return Error(call, kOpcInvalidArgument, QStringLiteral("Values are of the types y, q, u, s or aq"));
        // The false leaves the value out of the later reply, which carries the quality alone.
        if (const uint32_t result = server.Write(itemId, *value, ReplyWhenServed(bus, call, false)); result != kOpcOk)
            return Error(call, result, QStringLiteral("The item cannot be written"));
        return std::nullopt;
    });
    return 0;
}
