#pragma once
// The address space on the session bus. It lives on the address space's own
// connection thread and keeps one server per caller, keyed by the caller's
// unique bus name, so each caller has its own browse position; a caller's
// server goes when its name leaves the bus. When the server stops, each client
// is sent the signal ShutdownRequest and is expected to let go. Reads and writes enter the one
// request list and are answered when the I/O thread has served them.
#include <atomic>
#include <cstdint>
#include <map>
#include <memory>

#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusServiceWatcher>
#include <QDBusVariant>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

class CServer;

class CServerBusObject final : public QObject, protected QDBusContext {
    Q_OBJECT
public:
    // clients, when given, follows how many callers have a server (for tests).
    explicit CServerBusObject(const QDBusConnection& bus, std::atomic<size_t>* clients = nullptr);
    ~CServerBusObject() override;

    // The interface's methods, called by its adaptor.
    bool IsTagName(const QString& ItemID);
    bool IsNodeName(const QString& ItemID);
    ushort GetTagDatatype(const QString& ItemID);
    uint GetAccessRightsByItemId(const QString& ItemID);
    QList<uint> GetItemProperties(const QString& ItemID, QList<ushort>& DataTypes, QStringList& Descriptions);
    QString GetPropertyItemId(const QString& ItemID, uint PropertyID);
    uint GetPropertyIdByItemName(const QString& ItemID, const QString& PropertyName);
    QStringList GetChildNamesOfNode(const QString& ItemID, uint BrowseType, const QString& Filter);
    QStringList BrowseChildren(const QString& ItemID, uint BrowseFlags, const QString& Filter, uint MaxElements,
                               QStringList& ItemIDs, QList<uint>& Flags, bool& MoreElements);
    void ChangeBrowsePosition(uint Direction, const QString& Name);
    QString GetQualifiedItemId(const QString& Name);
    QDBusVariant Read(const QString& ItemID, uchar& Quality);
    uchar Write(const QString& ItemID, const QDBusVariant& Value);
    QDBusVariant ReadProperty(const QString& ItemID, uint PropertyID, uchar& Quality);

private:
    // The caller's server, made on its first call; null when the caller is
    // refused or the address space did not come up (the call is answered).
    CServer* Caller();
    // Answers the call with the error name of the result code.
    void Fail(uint32_t code, const QString& text);
    void Forget(const QString& name);
    // Sends every client the server's shutdown notice with the reason.
    void NotifyShutdown(const QString& reason);

    QDBusConnection m_Bus;
    QDBusServiceWatcher m_Watcher;
    std::map<QString, std::unique_ptr<CServer>> m_Servers;
    std::atomic<size_t>* m_pClients;
};
