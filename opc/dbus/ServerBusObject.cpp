#include "opc/dbus/ServerBusObject.h"

#include <string>

#include <QDBusConnectionInterface>
#include <QDBusMessage>

#include "opc/OpcCodes.h"
#include "opc/OpcRequest.h"
#include "opc/OpcServerApp.h"
#include "opc/Server.h"
#include "opc/dbus/BusCallerCheck.h"
#include "opc/dbus/BusNames.h"
#include "opc/dbus/OpcBusErrors.h"
#include "opc/dbus/OpcBusValue.h"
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
    return [bus, call, isRead](const COpcRequest& request) {
        const uint32_t result = request.GetResult();
        QDBusMessage answer;
        if (result != kOpcOk) {
            answer = call.createErrorReply(QString::fromLatin1(OpcBusErrorName(result)),
                                           QStringLiteral("The request was not served"));
        } else {
            const auto quality = static_cast<uchar>(request.GetQuality());
            QList<QVariant> values;
            if (isRead)
                values << QVariant::fromValue(ToBusValue(request.GetValue()));
            values << QVariant::fromValue(quality);
            answer = call.createReply(values);
        }
        // A reply that cannot go out would leave the caller waiting for ever.
        QDBusConnection connection(bus);
        if (!connection.send(answer) && answer.type() != QDBusMessage::ErrorMessage)
            connection.send(call.createErrorReply(QString::fromLatin1(OpcBusErrorName(kOpcFail)),
                                                  QStringLiteral("The value could not be sent")));
    };
}

} // namespace

CServerBusObject::CServerBusObject(const QDBusConnection& bus, std::atomic<size_t>* clients)
    : m_Bus(bus), m_Watcher(QString(), bus, QDBusServiceWatcher::WatchForUnregistration), m_pClients(clients)
{
    new ServerAdaptor(this);
    connect(&m_Watcher, &QDBusServiceWatcher::serviceUnregistered, this, &CServerBusObject::Forget);
    // The server stops on the main thread; the clients are told from this one.
    GetOpcServerApp().SetShutdownNotice([this](const std::string& reason) {
        QMetaObject::invokeMethod(
            this, [this, text = QString::fromStdString(reason)] { NotifyShutdown(text); }, Qt::QueuedConnection);
    });
}

CServerBusObject::~CServerBusObject()
{
    GetOpcServerApp().SetShutdownNotice(nullptr);
    for (size_t i = 0; i < m_Servers.size(); ++i)
        GetOpcServerApp().ReleaseClient();
    m_Servers.clear();
    if (m_pClients != nullptr)
        m_pClients->store(0);
}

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

CServer* CServerBusObject::Caller()
{
    if (!calledFromDBus())
        return nullptr;
    const QString sender = message().service();
    const auto known = m_Servers.find(sender);
    if (known != m_Servers.end())
        return known->second.get();
    // A unique name is never given to another connection, so the check of
    // its first call holds for all that follow.
    if (!CBusCallerCheck::Admit(connection(), message())) {
        setDelayedReply(true);
        return nullptr;
    }
    auto server = std::make_unique<CServer>();
    // A new caller first waits for the loaded system, as any client of the
    // address space does; this thread serves no other caller meanwhile.
    if (const uint32_t result = server->WaitForNameSpaceStartup(); result != kOpcOk) {
        Fail(result, QStringLiteral("No system is loaded"));
        return nullptr;
    }
    m_Watcher.addWatchedService(sender);
    CServer* caller = server.get();
    m_Servers.emplace(sender, std::move(server));
    GetOpcServerApp().AddClient();
    if (m_pClients != nullptr)
        m_pClients->store(m_Servers.size());
    // A caller that left before it was watched is forgotten after this call.
    if (QDBusConnectionInterface* daemon = connection().interface();
        daemon != nullptr && !daemon->isServiceRegistered(sender).value())
        QMetaObject::invokeMethod(this, [this, sender] { Forget(sender); }, Qt::QueuedConnection);
    return caller;
}

void CServerBusObject::Fail(uint32_t code, const QString& text)
{
    sendErrorReply(QString::fromLatin1(OpcBusErrorName(code)), text);
}

void CServerBusObject::Forget(const QString& name)
{
    m_Watcher.removeWatchedService(name);
    if (m_Servers.erase(name) != 0)
        GetOpcServerApp().ReleaseClient();
    if (m_pClients != nullptr)
        m_pClients->store(m_Servers.size());
}

bool CServerBusObject::IsTagName(const QString& ItemID)
{
    CServer* server = Caller();
    return server != nullptr && server->IsTagName(Utf8(ItemID));
}

bool CServerBusObject::IsNodeName(const QString& ItemID)
{
    CServer* server = Caller();
    return server != nullptr && server->IsNodeName(Utf8(ItemID));
}

ushort CServerBusObject::GetTagDatatype(const QString& ItemID)
{
    CServer* server = Caller();
    return server != nullptr ? server->GetTagDatatype(Utf8(ItemID)) : 0;
}

uint CServerBusObject::GetAccessRightsByItemId(const QString& ItemID)
{
    CServer* server = Caller();
    return server != nullptr ? server->GetAccessRightsByItemId(Utf8(ItemID)) : 0;
}

QList<uint> CServerBusObject::GetItemProperties(const QString& ItemID, QList<ushort>& DataTypes,
                                                QStringList& Descriptions)
{
    QList<uint> ids;
    CServer* server = Caller();
    if (server == nullptr)
        return ids;
    for (const OpcPropertyData& property : server->GetItemProperties(Utf8(ItemID))) {
        ids.push_back(property.id);
        DataTypes.push_back(property.dataType);
        Descriptions.push_back(QString::fromStdString(property.description));
    }
    return ids;
}

QString CServerBusObject::GetPropertyItemId(const QString& ItemID, uint PropertyID)
{
    CServer* server = Caller();
    if (server == nullptr)
        return {};
    std::string itemId;
    if (const uint32_t result = CServer::GetPropertyItemId(Utf8(ItemID), PropertyID, itemId); result != kOpcOk) {
        Fail(result, QStringLiteral("No property has the id %1").arg(PropertyID));
        return {};
    }
    return QString::fromStdString(itemId);
}

uint CServerBusObject::GetPropertyIdByItemName(const QString& ItemID, const QString& PropertyName)
{
    CServer* server = Caller();
    return server != nullptr ? CServer::GetPropertyIdByItemName(Utf8(ItemID), Utf8(PropertyName)) : 0;
}

QStringList CServerBusObject::GetChildNamesOfNode(const QString& ItemID, uint BrowseType, const QString& Filter)
{
    CServer* server = Caller();
    if (server == nullptr)
        return {};
    return ToList(server->GetChildNamesOfNode(Utf8(ItemID), BrowseType, Utf8(Filter)));
}

QStringList CServerBusObject::BrowseChildren(const QString& ItemID, uint BrowseFlags, const QString& Filter,
                                             uint MaxElements, QStringList& ItemIDs, QList<uint>& Flags,
                                             bool& MoreElements)
{
    MoreElements = false;
    QStringList names;
    CServer* server = Caller();
    if (server == nullptr)
        return names;
    bool more = false;
    for (const OpcBrowseElement& element :
         server->BrowseChildren(Utf8(ItemID), BrowseFlags, Utf8(Filter), MaxElements, more)) {
        names.push_back(QString::fromStdString(element.name));
        ItemIDs.push_back(QString::fromStdString(element.itemId));
        Flags.push_back(element.flags);
    }
    MoreElements = more;
    return names;
}

void CServerBusObject::ChangeBrowsePosition(uint Direction, const QString& Name)
{
    CServer* server = Caller();
    if (server == nullptr)
        return;
    if (const uint32_t result = server->ChangeBrowsePosition(Direction, Utf8(Name)); result != kOpcOk)
        Fail(result, QStringLiteral("The browse position stays"));
}

QString CServerBusObject::GetQualifiedItemId(const QString& Name)
{
    CServer* server = Caller();
    if (server == nullptr)
        return {};
    std::string itemId;
    if (!server->GetQualifiedItemId(Utf8(Name), itemId)) {
        Fail(kOpcUnknownItemId, QStringLiteral("The name is no item or branch here"));
        return {};
    }
    return QString::fromStdString(itemId);
}

QDBusVariant CServerBusObject::Read(const QString& ItemID, uchar& Quality)
{
    Quality = 0;
    CServer* server = Caller();
    if (server == nullptr)
        return {};
    setDelayedReply(true);
    if (const uint32_t result = server->Read(Utf8(ItemID), ReplyWhenServed(connection(), message(), true));
        result != kOpcOk)
        Fail(result, QStringLiteral("The item cannot be read"));
    return {};
}

QDBusVariant CServerBusObject::ReadProperty(const QString& ItemID, uint PropertyID, uchar& Quality)
{
    Quality = 0;
    CServer* server = Caller();
    if (server == nullptr)
        return {};
    setDelayedReply(true);
    if (const uint32_t result =
            server->ReadProperty(Utf8(ItemID), PropertyID, ReplyWhenServed(connection(), message(), true));
        result != kOpcOk)
        Fail(result, QStringLiteral("The item has no such property"));
    return {};
}

uchar CServerBusObject::Write(const QString& ItemID, const QDBusVariant& Value)
{
    CServer* server = Caller();
    if (server == nullptr)
        return 0;
    const std::optional<OpcValue> value = FromBusValue(Value);
    if (!value) {
        Fail(kOpcInvalidArgument, QStringLiteral("Values are of the types y, q, u, s or aq"));
        return 0;
    }
    setDelayedReply(true);
    if (const uint32_t result = server->Write(Utf8(ItemID), *value, ReplyWhenServed(connection(), message(), false));
        result != kOpcOk)
        Fail(result, QStringLiteral("The item cannot be written"));
    return 0;
}
