#pragma once
// The process-wide OPC server: its registration on the session bus, the one
// request list every item's reads and writes enter, the I/O thread "Brenik
// OPC" that serves it while a system is loaded, and the tag cache.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class COpcRequest;
class CTag;
class CTraceHandler;

class COpcServerApp {
public:
    static constexpr const char* kAutomationBusName = "com.brenik.Tessary";
    static constexpr const char* kServerBusName = "com.brenik.OPC.Pantrel.DA";
    static constexpr const char* kDescription = "Brenik OPC Server";
    static constexpr const char* kVendor = "Brenik Ltd";
    static constexpr const char* kRegistrationFailed = "OPC server registration failed";
    static constexpr const char* kThreadName = "Brenik OPC";
    static constexpr const char* kShutdownReason = "Server shutdown";
    static constexpr const char* kIoThreadStuck = "The OPC server I/O thread failed to exit gracefully.\n\n";
    static constexpr const char* kWaitTimedOut = "The wait timed out";
    // How long Stop waits for the clients to let go, and for the I/O thread.
    static constexpr std::chrono::milliseconds kClientsWait{10000};
    static constexpr std::chrono::milliseconds kIoThreadWait{5000};

    using MessageCallback = std::function<void(const std::string&)>;
    using SleepFunction = std::function<void(std::chrono::milliseconds)>;
    using ExitFunction = std::function<void(int)>;
    using ShutdownNotice = std::function<void(const std::string& reason)>;

    COpcServerApp();
    ~COpcServerApp();
    COpcServerApp(const COpcServerApp&) = delete;
    COpcServerApp& operator=(const COpcServerApp&) = delete;

    // ---- Start-up and exit, in the order the application calls them ----------
    // Loads the trace settings from the machine settings.
    bool InitTrace();
    // 1 when the argument was a registration switch (the server must not
    // start); else 0. Only the first command-line argument is given.
    int ProcessCommandLine(const std::string& firstArgument);
    // Creates the tag cache.
    bool CreateRequestList();
    // Starts the I/O thread (once; a second call reuses it). False when it
    // cannot be started.
    bool Start();
    // With clients connected, sends them the shutdown notice and waits at
    // most kClientsWait for the last to let go; then ends the I/O thread
    // (waiting at most kIoThreadWait: a thread that does not end is reported
    // through the message callback and left to end on its own) and empties
    // the request list. A request still open, or entered after the stop,
    // completes with kOpcAborted.
    void Stop();
    // Empties the tag cache.
    void RemovePublicGroups();
    void ReleaseTrace();

    // ---- The loaded system -----------------------------------------------------
    // A system is loaded (the I/O thread serves requests) / closed.
    void SetAddressSpaceChanged();
    void ClearAddressSpaceChanged();
    bool IsSystemLoaded() const { return m_bSystemLoaded.load(std::memory_order_acquire); }

    // ---- Requests ----------------------------------------------------------------
    // Enters a request and wakes the I/O thread.
    // At most this many requests wait for the I/O thread: while no system is
    // loaded nothing serves them, and callers must not hold memory without
    // bound. A request beyond it is answered at once with kOpcFail.
    static constexpr size_t kMaxOpenRequests = 4096;
    void AddRequest(std::shared_ptr<COpcRequest> request);
    void RemoveCompletedRequests();
    size_t GetOpenRequestCount() const;
    // A request entered or a system was loaded and the I/O thread has not
    // looked at the list since.
    bool IsIoEventPending() const;
    bool IsRunning() const;
    // Stop has begun: the main thread waits for the I/O thread and answers no question.
    bool IsStopping() const { return m_bStopping.load(std::memory_order_acquire); }

    // ---- Clients ---------------------------------------------------------------------
    // The bus side counts each client's server here, and says how the clients
    // are told that the server stops (the notice is called on the main thread).
    void AddClient();
    void ReleaseClient();
    size_t GetClientCount() const;
    void SetShutdownNotice(ShutdownNotice notice);

    // ---- The tag cache -------------------------------------------------------------
    // The tag of the item ID, made and set up when no one holds one. The cache
    // holds no tag itself: a tag leaves it when its last holder (a request, a
    // property, a caller's call) lets go, so item IDs a caller only names
    // never pile up.
    std::shared_ptr<CTag> GetOrCreateTag(const std::string& itemId);
    // The held tag of the item ID or null.
    std::shared_ptr<CTag> FindTag(const std::string& itemId) const;
    // How many tags are held now.
    size_t GetTagCount() const;

    // ---- Registration ----------------------------------------------------------------
    // The program the activation files start; the running program's when empty.
    void SetExecutablePath(const std::string& path) { m_ExecutablePath = path; }
    // The folder of the session bus's activation files:
    // $XDG_DATA_HOME/dbus-1/services, ~/.local/share/dbus-1/services by default.
    static std::string GetActivationFolder();
    // How the shell shows a message to the user (the registration failure).
    void SetMessageCallback(MessageCallback callback);

    // ---- Hooks tests replace ----------------------------------------------------------
    void SetSleepFunction(SleepFunction sleep);
    void SetExitFunction(ExitFunction exit);
    // Stop's two bounds (kClientsWait, kIoThreadWait by default).
    void SetStopWaits(std::chrono::milliseconds clients, std::chrono::milliseconds ioThread);
    void Sleep(std::chrono::milliseconds duration) const;
    // Ends the process at once with the code (through the exit function).
    void ExitProcess(int code) const;

    CTraceHandler& GetTraceHandler() { return *m_pTrace; }

private:
    // What the I/O thread shares with Stop; it outlives the server object,
    // so a thread left running never touches a server that has gone.
    struct IoThreadState {
        std::atomic<bool> abandoned{false};
        std::mutex mutex;
        std::condition_variable ended;
        bool hasEnded = false;
    };

    bool RegisterServer();
    bool UnregisterServer();
    void IoThreadProc(const IoThreadState& state);
    void WaitForClients();
    void EndIoThread(std::thread thread, const std::shared_ptr<IoThreadState>& state);
    void ShowMessage(const std::string& text) const;

    std::string m_ExecutablePath;
    std::unique_ptr<CTraceHandler> m_pTrace;

    mutable std::mutex m_Mutex; // guards the request list, the wake flags and the thread's state
    std::condition_variable m_Wake;
    std::vector<std::shared_ptr<COpcRequest>> m_Requests;
    bool m_bIoEvent = false;
    bool m_bStopEvent = false; // from Stop to the next Start: a request entered meanwhile is aborted
    std::thread m_IoThread;
    std::shared_ptr<IoThreadState> m_pIoState;
    bool m_bStarted = false;
    std::atomic<bool> m_bSystemLoaded{false};
    std::atomic<bool> m_bStopping{false};

    // Shared with every tag's release, which may come after the server has gone.
    struct TagCache {
        std::mutex mutex;
        std::map<std::string, std::weak_ptr<CTag>> tags;
        bool created = false;
    };
    // Takes the tag's entry out of the cache, then deletes the tag (outside the lock).
    struct TagRelease {
        std::shared_ptr<TagCache> cache;
        void operator()(CTag* tag) const;
    };
    const std::shared_ptr<TagCache> m_pTagCache = std::make_shared<TagCache>();

    mutable std::mutex m_ClientMutex; // guards the client count
    std::condition_variable m_ClientsGone;
    size_t m_Clients = 0;
    // Held while the notice runs, so the bus side cannot remove it midway.
    std::mutex m_NoticeMutex;
    ShutdownNotice m_ShutdownNotice;

    mutable std::mutex m_HookMutex;
    MessageCallback m_Message;
    SleepFunction m_Sleep;
    ExitFunction m_Exit;
    std::chrono::milliseconds m_ClientsWait = kClientsWait;
    std::chrono::milliseconds m_IoThreadWait = kIoThreadWait;
};

// The process-wide server.
COpcServerApp& GetOpcServerApp();
