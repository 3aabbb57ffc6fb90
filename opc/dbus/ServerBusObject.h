#pragma once
// The address space on the session bus. It lives on the address space's own
// connection thread and keeps one server per caller, keyed by the caller's
// unique bus name, so each caller has its own browse position; a caller's
// server goes when its name leaves the bus. A new caller's calls wait for the
// address space to start on a thread of their own, so this thread goes on
// answering the others meanwhile. When the server stops, each client is sent
// the signal ShutdownRequest and is expected to let go. Reads and writes enter
// the one request list and are answered when the I/O thread has served them.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusMessage>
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
    // clients and waiting, when given, follow how many callers have a server
    // and how many wait for the start (for tests).
    explicit CServerBusObject(const QDBusConnection& bus, std::atomic<size_t>* clients = nullptr,
                              std::atomic<size_t>* waiting = nullptr);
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
    // One call's work on the caller's server: the reply, or none when the work
    // answers later itself (a queued read or write).
    using Work = std::function<std::optional<QDBusMessage>(CServer& server, const QDBusMessage& call)>;
    struct WaitingCall {
        QDBusMessage call;
        Work work;
    };
    // How many calls a caller may have waiting for the start; more are refused.
    static constexpr size_t kMaxWaitingCalls = 64;

    // Does the work of the call being delivered for its caller: at once when
    // the caller has a server or the address space is up, else once the
    // start-up wait ends. Every call is answered by a reply of its own.
    void Serve(Work work);
    void Run(CServer& server, const QDBusMessage& call, const Work& work);
    CServer& AddServer(const QString& sender);
    // Starts the one start-up wait unless it runs; its end comes back to
    // this thread as WaitEnded.
    void StartWaiting();
    void WaitEnded(uint32_t result);
    void CountWaiting();
    static QDBusMessage Error(const QDBusMessage& call, uint32_t code, const QString& text);
    void Forget(const QString& name);
    // Sends every client the server's shutdown notice with the reason.
    void NotifyShutdown(const QString& reason);

    QDBusConnection m_Bus;
    QDBusServiceWatcher m_Watcher;
    std::map<QString, std::unique_ptr<CServer>> m_Servers;
    std::atomic<size_t>* m_pClients;
    std::atomic<size_t>* m_pWaiting;
    // The callers admitted while the address space was not up, with their calls in order.
    std::map<QString, std::vector<WaitingCall>> m_Waiting;
    std::thread m_Waiter;
    bool m_bWaiting = false; // this thread's: the waiter runs and its end is not yet handled
    std::atomic<bool> m_bStopWaiting{false};
};
