#include "opc/OpcServerApp.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

#include "foundation/Diagnostics.h"
#include "foundation/ThreadName.h"
#include "opc/OpcCodes.h"
#include "opc/OpcRequest.h"
#include "opc/OpcItem.h"
#include "opc/Tag.h"
#include "opc/TraceHandler.h"
#include "platform/Thread.h"

namespace {

constexpr const char* kEmbeddingSwitch = "-embedding";

std::string Lowered(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// A value of a service file's Exec line in double quotes, with the
// characters the bus gives a meaning escaped.
std::string Quoted(const std::string& path)
{
    std::string text = "\"";
    for (char c : path) {
        if (c == '"' || c == '\\' || c == '`' || c == '$')
            text += '\\';
        text += c;
    }
    return text + "\"";
}

std::string ServiceFilePath(const std::string& folder, const char* busName)
{
    return folder + "/" + busName + ".service";
}

std::string RunningProgram()
{
    std::error_code error;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::string() : exe.string();
}

} // namespace

COpcServerApp::COpcServerApp() : m_pTrace(std::make_unique<CTraceHandler>()) {}

COpcServerApp::~COpcServerApp()
{
    // A server never stopped still ends its thread: a joinable thread at exit aborts.
    Stop();
}

bool COpcServerApp::InitTrace()
{
    m_pTrace->LoadTraceSettings();
    return true;
}

void COpcServerApp::ReleaseTrace() {}

// ---- Registration ---------------------------------------------------------------------

std::string COpcServerApp::GetActivationFolder()
{
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    std::string base;
    if (dataHome != nullptr && dataHome[0] == '/') {
        base = dataHome;
    } else {
        const char* home = std::getenv("HOME");
        base = std::string(home != nullptr ? home : "") + "/.local/share";
    }
    return base + "/dbus-1/services";
}

void COpcServerApp::SetMessageCallback(MessageCallback callback)
{
    std::lock_guard<std::mutex> guard(m_HookMutex);
    m_Message = std::move(callback);
}

void COpcServerApp::ShowMessage(const std::string& text) const
{
    DIAG_LOG(DF_UI, DL_ERROR, 0, "%s", text.c_str());
    MessageCallback message;
    {
        std::lock_guard<std::mutex> guard(m_HookMutex);
        message = m_Message;
    }
    if (message)
        message(text);
}

bool COpcServerApp::RegisterServer()
{
    const std::string folder = GetActivationFolder();
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    const std::string program = m_ExecutablePath.empty() ? RunningProgram() : m_ExecutablePath;
    for (const char* name : {kAutomationBusName, kServerBusName}) {
        const std::string path = ServiceFilePath(folder, name);
        // Written beside and renamed, so the bus never reads half a file.
        const std::string temporary = path + ".new";
        {
            std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
            file << "[D-BUS Service]\n"
                 << "Name=" << name << "\n"
                 << "Exec=" << Quoted(program) << " " << kEmbeddingSwitch << "\n";
            file.flush();
            if (!file) {
                std::filesystem::remove(temporary, error);
                return false;
            }
        }
        std::filesystem::rename(temporary, path, error);
        if (error) {
            std::filesystem::remove(temporary, error);
            return false;
        }
    }
    DIAG_LOG(DF_UI, DL_INFO, 0, "OPC server registered in %s", folder.c_str());
    return true;
}

bool COpcServerApp::UnregisterServer()
{
    const std::string folder = GetActivationFolder();
    bool ok = true;
    for (const char* name : {kAutomationBusName, kServerBusName}) {
        std::error_code error;
        std::filesystem::remove(ServiceFilePath(folder, name), error);
        ok = ok && !error;
    }
    DIAG_LOG(DF_UI, DL_INFO, 0, "OPC server unregistered from %s", folder.c_str());
    return ok;
}

int COpcServerApp::ProcessCommandLine(const std::string& firstArgument)
{
    if (firstArgument.empty())
        return 0;
    const std::string argument = Lowered(firstArgument);
    if (argument == "-regserver" || argument == "/regserver") {
        if (!RegisterServer())
            ShowMessage(kRegistrationFailed);
        return 1;
    }
    if (argument == "-unregserver" || argument == "/unregserver") {
        UnregisterServer();
        return 1;
    }
    // "-embedding" and "-embedded": the bus started the program; it starts as usual.
    return 0;
}

// ---- Start and stop -------------------------------------------------------------------

bool COpcServerApp::CreateRequestList()
{
    std::lock_guard<std::mutex> guard(m_pTagCache->mutex);
    m_pTagCache->created = true;
    return true;
}

bool COpcServerApp::Start()
{
    std::lock_guard<std::mutex> guard(m_Mutex);
    if (m_bStarted)
        return true;
    m_bStopEvent = false;
    m_bStopping.store(false, std::memory_order_release);
    // Cleared before the thread runs, so a system loaded at once is not lost
    // to the thread's start.
    m_bSystemLoaded.store(false, std::memory_order_release);
    auto state = std::make_shared<IoThreadState>();
    try {
        m_IoThread = std::thread([this, state] {
            IoThreadProc(*state);
            // The last the thread does, on the shared state alone.
            const std::lock_guard<std::mutex> ended(state->mutex);
            state->hasEnded = true;
            state->ended.notify_all();
        });
    } catch (const std::system_error&) {
        return false;
    }
    m_pIoState = std::move(state);
    m_bStarted = true;
    return true;
}

void COpcServerApp::Stop()
{
    {
        std::lock_guard<std::mutex> guard(m_Mutex);
        if (!m_bStarted)
            return;
    }
    // The clients are told first, while their requests can still be served.
    WaitForClients();
    std::thread thread;
    std::shared_ptr<IoThreadState> state;
    {
        std::lock_guard<std::mutex> guard(m_Mutex);
        m_bStopping.store(true, std::memory_order_release);
        m_bStopEvent = true;
        m_bStarted = false;
        thread = std::move(m_IoThread);
        state = std::move(m_pIoState);
    }
    m_Wake.notify_all();
    EndIoThread(std::move(thread), state);
    std::vector<std::shared_ptr<COpcRequest>> open;
    {
        std::lock_guard<std::mutex> guard(m_Mutex);
        open.swap(m_Requests);
    }
    // A caller waiting on a request gets an answer instead of silence.
    for (const auto& request : open)
        request->Complete(kOpcAborted, OpcValue(), kOpcQualityUncertain);
    m_bStopping.store(false, std::memory_order_release);
}

void COpcServerApp::WaitForClients()
{
    std::chrono::milliseconds bound{0};
    {
        std::lock_guard<std::mutex> guard(m_HookMutex);
        bound = m_ClientsWait;
    }
    if (GetClientCount() == 0)
        return;
    {
        std::lock_guard<std::mutex> guard(m_NoticeMutex);
        if (m_ShutdownNotice)
            m_ShutdownNotice(kShutdownReason);
    }
    std::unique_lock<std::mutex> lock(m_ClientMutex);
    if (!m_ClientsGone.wait_for(lock, bound, [this] { return m_Clients == 0; }))
        DIAG_LOG(DF_UI, DL_WARNING, 0, "%u OPC clients still connected when the server stopped",
                 static_cast<unsigned>(m_Clients));
}

void COpcServerApp::EndIoThread(std::thread thread, const std::shared_ptr<IoThreadState>& state)
{
    if (!thread.joinable() || state == nullptr)
        return;
    std::chrono::milliseconds bound{0};
    {
        std::lock_guard<std::mutex> guard(m_HookMutex);
        bound = m_IoThreadWait;
    }
    bool ended = false;
    {
        std::unique_lock<std::mutex> lock(state->mutex);
        ended = state->ended.wait_for(lock, bound, [&] { return state->hasEnded; });
        if (!ended)
            state->abandoned.store(true, std::memory_order_release);
    }
    if (!ended) {
        // Under the wait's lock, so a thread about to sleep cannot miss it.
        std::lock_guard<std::mutex> guard(m_Mutex);
        m_Wake.notify_all();
    }
    if (ended) {
        thread.join();
        return;
    }
    // A thread stuck in a request ends on its own once the request returns;
    // left joinable it would end the process at exit.
    thread.detach();
    ShowMessage(std::string(kIoThreadStuck) + kWaitTimedOut);
}

void COpcServerApp::RemovePublicGroups()
{
    // Only weak entries: no tag is deleted under the lock.
    std::lock_guard<std::mutex> guard(m_pTagCache->mutex);
    m_pTagCache->tags.clear();
}

void COpcServerApp::SetAddressSpaceChanged()
{
    m_bSystemLoaded.store(true, std::memory_order_release);
    {
        // Requests that waited for a system are served on the next pass.
        std::lock_guard<std::mutex> guard(m_Mutex);
        m_bIoEvent = true;
    }
    m_Wake.notify_all();
}

void COpcServerApp::ClearAddressSpaceChanged()
{
    m_bSystemLoaded.store(false, std::memory_order_release);
}

bool COpcServerApp::IsRunning() const
{
    std::lock_guard<std::mutex> guard(m_Mutex);
    return m_bStarted;
}

// ---- Requests ---------------------------------------------------------------------------

void COpcServerApp::AddRequest(std::shared_ptr<COpcRequest> request)
{
    bool full = false;
    bool stopped = false;
    {
        std::lock_guard<std::mutex> guard(m_Mutex);
        full = m_Requests.size() >= kMaxOpenRequests;
        stopped = m_bStopEvent;
        if (!stopped && !full) {
            m_Requests.push_back(std::move(request));
            m_bIoEvent = true;
        }
    }
    if (request) {
        if (full && !stopped) {
            DIAG_LOG(DF_UI, DL_WARNING, 0, "OPC request for %s refused: %u requests are waiting already",
                     request->GetItemId().c_str(), static_cast<unsigned>(kMaxOpenRequests));
            request->Complete(kOpcFail, OpcValue(), kOpcQualityUncertain);
            return;
        }
        // The server has stopped: no thread would ever serve it.
        request->Complete(kOpcAborted, OpcValue(), kOpcQualityUncertain);
        return;
    }
    m_Wake.notify_all();
}

void COpcServerApp::RemoveCompletedRequests()
{
    // Out of the list under its lock, released after it: a request may hold
    // the last reference of its tag.
    std::vector<std::shared_ptr<COpcRequest>> completed;
    {
        std::lock_guard<std::mutex> guard(m_Mutex);
        const auto open = std::stable_partition(m_Requests.begin(), m_Requests.end(),
                                                [](const std::shared_ptr<COpcRequest>& r) { return !r->IsCompleted(); });
        completed.assign(std::make_move_iterator(open), std::make_move_iterator(m_Requests.end()));
        m_Requests.erase(open, m_Requests.end());
    }
}

size_t COpcServerApp::GetOpenRequestCount() const
{
    std::lock_guard<std::mutex> guard(m_Mutex);
    size_t open = 0;
    for (const auto& request : m_Requests)
        if (!request->IsCompleted())
            ++open;
    return open;
}

bool COpcServerApp::IsIoEventPending() const
{
    std::lock_guard<std::mutex> guard(m_Mutex);
    return m_bIoEvent;
}

void COpcServerApp::IoThreadProc(const IoThreadState& state)
{
    SetThreadName(platform::CurrentThreadId(), kThreadName);
    // A thread that Stop gave up on touches the server no more: it may be gone.
    auto abandoned = [&state] { return state.abandoned.load(std::memory_order_acquire); };
    for (;;) {
        std::vector<std::shared_ptr<COpcRequest>> pass;
        if (abandoned())
            return;
        {
            std::unique_lock<std::mutex> lock(m_Mutex);
            // Every change the condition reads is announced on m_Wake, so the
            // thread sleeps until there is work or its end.
            m_Wake.wait(lock, [&] { return m_bStopEvent || m_bIoEvent || abandoned(); });
            // Given up on, it never serves again, even after a new start.
            if (m_bStopEvent || abandoned())
                return;
            if (!m_bIoEvent)
                continue;
            m_bIoEvent = false;
            if (!IsSystemLoaded())
                continue;
            // A copy: requests may enter while the pass runs.
            pass = m_Requests;
        }
        for (const auto& request : pass) {
            if (!request->IsCompleted() && request->GetItem())
                request->GetItem()->HandleRequest(*request);
            if (abandoned())
                return;
        }
        RemoveCompletedRequests();
    }
}

// ---- Clients --------------------------------------------------------------------------

void COpcServerApp::AddClient()
{
    std::lock_guard<std::mutex> guard(m_ClientMutex);
    ++m_Clients;
}

void COpcServerApp::ReleaseClient()
{
    std::lock_guard<std::mutex> guard(m_ClientMutex);
    if (m_Clients == 0) {
        ReportAssert("OpcServerApp", __LINE__);
        return;
    }
    // The last client gone ends Stop's wait.
    if (--m_Clients == 0)
        m_ClientsGone.notify_all();
}

size_t COpcServerApp::GetClientCount() const
{
    std::lock_guard<std::mutex> guard(m_ClientMutex);
    return m_Clients;
}

void COpcServerApp::SetShutdownNotice(ShutdownNotice notice)
{
    std::lock_guard<std::mutex> guard(m_NoticeMutex);
    m_ShutdownNotice = std::move(notice);
}

// ---- The tag cache --------------------------------------------------------------------

void COpcServerApp::TagRelease::operator()(CTag* tag) const
{
    {
        std::lock_guard<std::mutex> guard(cache->mutex);
        // The entry may already name a newer tag of the same item ID.
        const auto entry = cache->tags.find(tag->GetItemId());
        if (entry != cache->tags.end() && entry->second.expired())
            cache->tags.erase(entry);
    }
    delete tag;
}

std::shared_ptr<CTag> COpcServerApp::GetOrCreateTag(const std::string& itemId)
{
    // Every strong reference taken under the lock is dropped after it: the
    // last one's release takes the lock.
    std::shared_ptr<CTag> held;
    {
        std::lock_guard<std::mutex> guard(m_pTagCache->mutex);
        if (const auto entry = m_pTagCache->tags.find(itemId); entry != m_pTagCache->tags.end())
            held = entry->second.lock();
    }
    if (held)
        return held;
    // Set up outside the cache's lock: it walks the tree under the model's lock.
    std::shared_ptr<CTag> tag(new CTag(itemId), TagRelease{m_pTagCache});
    tag->InitFromItemId();
    {
        std::lock_guard<std::mutex> guard(m_pTagCache->mutex);
        std::weak_ptr<CTag>& entry = m_pTagCache->tags[itemId];
        held = entry.lock();
        if (!held)
            entry = tag;
    }
    // Another thread made the same tag meanwhile: both callers share the first.
    return held ? held : tag;
}

std::shared_ptr<CTag> COpcServerApp::FindTag(const std::string& itemId) const
{
    std::shared_ptr<CTag> held;
    {
        std::lock_guard<std::mutex> guard(m_pTagCache->mutex);
        if (const auto entry = m_pTagCache->tags.find(itemId); entry != m_pTagCache->tags.end())
            held = entry->second.lock();
    }
    return held;
}

size_t COpcServerApp::GetTagCount() const
{
    std::lock_guard<std::mutex> guard(m_pTagCache->mutex);
    size_t held = 0;
    for (const auto& [itemId, tag] : m_pTagCache->tags)
        if (!tag.expired())
            ++held;
    return held;
}

// ---- Hooks ------------------------------------------------------------------------------

void COpcServerApp::SetSleepFunction(SleepFunction sleep)
{
    std::lock_guard<std::mutex> guard(m_HookMutex);
    m_Sleep = std::move(sleep);
}

void COpcServerApp::SetExitFunction(ExitFunction exit)
{
    std::lock_guard<std::mutex> guard(m_HookMutex);
    m_Exit = std::move(exit);
}

void COpcServerApp::SetStopWaits(std::chrono::milliseconds clients, std::chrono::milliseconds ioThread)
{
    std::lock_guard<std::mutex> guard(m_HookMutex);
    m_ClientsWait = clients;
    m_IoThreadWait = ioThread;
}

void COpcServerApp::Sleep(std::chrono::milliseconds duration) const
{
    SleepFunction sleep;
    {
        std::lock_guard<std::mutex> guard(m_HookMutex);
        sleep = m_Sleep;
    }
    if (sleep)
        sleep(duration);
    else
        std::this_thread::sleep_for(duration);
}

void COpcServerApp::ExitProcess(int code) const
{
    ExitFunction exit;
    {
        std::lock_guard<std::mutex> guard(m_HookMutex);
        exit = m_Exit;
    }
    DIAG_LOG(DF_UI, DL_ERROR, 0, "The main thread did not answer: the program ends with code %d", code);
    if (exit)
        exit(code);
    else
        std::_Exit(code);
}

COpcServerApp& GetOpcServerApp()
{
    static COpcServerApp app;
    return app;
}
