/*
 * Takes in log messages, holds them back until diagnostics are switched on, then numbers them and
 * hands them to the attached reader. AddMessage chooses between the held-back list and the reader
 * by the mode, and SendUnsent changes the mode and drains the list. Console records, read from a
 * loopback UDP socket by ConsoleThreadProc, set the filters and the mode and start the same drain.
 * The one writer lives in static storage, and an atomic state decides who builds it, who waits for
 * it and what callers get after its end.
 */
#include "diagnostics/DiagnosticWriter.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <mutex>
#include <new>
#include <string>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "diagnostics/DiagnosticReader.h"
#include "foundation/CSLockGuard.h"
#include "foundation/ExLock.h"
#include "foundation/StringUtils.h"
#include "foundation/ThreadName.h"
#include "foundation/TimeState.h"
#include "foundation/TimeTexts.h"
#include "model/BigSceneType.h"
#include "model/NodeServices.h"
#include "model/SysXMsg.h"
#include "model/XNode.h"
#include "model/queue/XQueue.h"
#include "platform/Thread.h"
#include "settings/ProfileKeys.h"
#include "settings/UserProfile.h"

namespace {
// Also the longest that ConsoleThreadProc takes to notice a stop request while no datagrams come
// in, since both its poll and its sleep last this long.
constexpr int kConsolePollMs = 200;

// Null means that AttachReader uses the process-wide reader.
std::atomic<DiagnosticReaderProvider> g_readerProvider{nullptr};

uint32_t NowUtc()
{
    return static_cast<uint32_t>(std::time(nullptr));
}

// A log line raised on a thread that is already inside the hand-over (a lock
// time-out of the diagnostics lock, or a reader that logs) would recurse.
thread_local bool t_inAddMessage = false;

// The timed list of the local node's scheduler queue, when the program has one.
// The global lock keeps the node tree still while the container is found; the
// queue takes its own lock after it, in the fixed order.
void TraceLocalSchedulerList()
{
    CCSLockGuard guard(&CXNode::GetGlobalLock(), "CDiagnosticWriter::ConsoleThreadProc");
    CXNode* local = GetLocalNodeOrNull();
    CXNode* scheduler = local != nullptr ? local->GetChild(SysXPseudoSubnetScheduler) : nullptr;
    // The cast of a null pointer gives null, so a missing local node, a missing scheduler and a
    // child of another type all end here without a trace.
    if (auto* queue = dynamic_cast<CXQueue*>(scheduler))
        queue->TraceTheList();
}

// ---- The process-wide writer ------------------------------------------------------
// Built by hand rather than as a function static: a log call made while it is
// being built (by the node base, the profile it reads, or another thread) must
// neither wait for it nor start building it again.
enum WriterState : int { kNotBuilt = 0, kBuilding = 1, kReady = 2, kGone = 3 };

// Raw bytes, so no constructor runs at program load and no destructor by itself; BuildOrFind and
// DestroyWriter see to both.
alignas(CDiagnosticWriter) unsigned char g_writerStorage[sizeof(CDiagnosticWriter)];
std::atomic<int> g_writerState{kNotBuilt};
// Marks the building thread, which must not wait in BuildOrFind: it would be waiting for itself.
thread_local bool t_buildingWriter = false;

// The complete writer, as placement new gave it.
CDiagnosticWriter* g_pBuiltWriter = nullptr;

// The writer's place while it is being built (or after it has gone).
CDiagnosticWriter* StoredWriter()
{
    return reinterpret_cast<CDiagnosticWriter*>(g_writerStorage);
}

void DestroyWriter()
{
    // The object was made by placement new in static storage, so its destructor is called directly
    // and no memory is freed.
    g_pBuiltWriter->~CDiagnosticWriter();
}

CDiagnosticWriter* BuildOrFind(bool wait)
{
    int state = g_writerState.load(std::memory_order_acquire);
    // One thread alone can move the state from kNotBuilt to kBuilding. For a thread that loses the
    // race the exchange writes the actual value into state, and the checks below go on with that.
    if (state == kNotBuilt && g_writerState.compare_exchange_strong(state, kBuilding, std::memory_order_acq_rel)) {
        t_buildingWriter = true;
        // Lines that the writer is asked to log while it is built are held back.
        diagnostics_detail::SetWriterBeingBuilt(static_cast<CDiagnosticsFilter*>(StoredWriter()));
        CDiagnosticWriter* writer = new (g_writerStorage) CDiagnosticWriter();
        t_buildingWriter = false;
        g_pBuiltWriter = writer;
        // Destroyed at exit in the order of a function static completed now.
        std::atexit(DestroyWriter);
        diagnostics_detail::PublishWriter(writer);
        // g_pBuiltWriter is a plain pointer. This release store, paired with the acquire loads of
        // the state, makes the pointer and the finished object visible to other threads, so it has
        // to follow both.
        g_writerState.store(kReady, std::memory_order_release);
        g_writerState.notify_all();
        return writer;
    }
    if (state == kBuilding && wait && !t_buildingWriter) {
        while ((state = g_writerState.load(std::memory_order_acquire)) == kBuilding)
            g_writerState.wait(kBuilding, std::memory_order_acquire);
    }
    // Null in two cases: the writer is still being built and the caller may not or will not wait,
    // or it has already been destroyed.
    return state == kReady ? g_pBuiltWriter : nullptr;
}

// Gives null instead of waiting while another thread builds the writer; BuildForFrontEnd is the
// one that waits.
CDiagnosticsFilter* TryBuildForFrontEnd()
{
    return BuildOrFind(false);
}

CDiagnosticsFilter* BuildForFrontEnd()
{
    return &GetDiagnosticWriter();
}
} // namespace

CDiagnosticWriter& GetDiagnosticWriter()
{
    if (CDiagnosticWriter* writer = BuildOrFind(true))
        return *writer;
    // The thread that builds the writer (the profile it reads asks for it),
    // or a call after exit: the writer as it stands.
    return *StoredWriter();
}

CDiagnostics& GetDiagnostics()
{
    return GetDiagnosticWriter();
}

void InstallDiagnosticWriter()
{
    diagnostics_detail::InstallWriterBuilder({TryBuildForFrontEnd, BuildForFrontEnd});
}

// Has to be called before the writer's AttachReader succeeds, because the provider is looked up
// there and later calls return early.
void SetDiagnosticReaderProvider(DiagnosticReaderProvider provider)
{
    g_readerProvider.store(provider);
}

// ---- Construction ---------------------------------------------------------------------

CDiagnosticWriter::CDiagnosticWriter()
{
    ResetFeatureTable();
    CUserProfile& profile = GetUserProfile();
    const std::string features = profile.GetString(
        "Diagnostics Capture Filter", ProfileKeyDefaultText(ProfileId::kUser, "Diagnostics Capture Filter"));
    const std::string addresses = profile.GetString(
        "Diagnostics Address Capture Filter", ProfileKeyDefaultText(ProfileId::kUser, "Diagnostics Address Capture Filter"));
    // The second text repeats the features and adds the addresses after a bar, the same form in
    // which a start command delivers them.
    ApplyFilters(features, features + "|" + addresses);
}

CDiagnosticWriter::~CDiagnosticWriter()
{
    // Log calls from later exit handlers must not reach a writer that is gone.
    Suppress();
    diagnostics_detail::RetireWriter();
    // The state does not go back to kNotBuilt, so a late call cannot build a second writer during
    // exit.
    g_writerState.store(kGone, std::memory_order_release);
    CloseConsoleSocket();
    if (CDiagnosticReader* reader = m_pReader.exchange(nullptr))
        reader->DetachWriter();
}

// ---- The reader ------------------------------------------------------------------------

void CDiagnosticWriter::ForgetReader(CDiagnosticReader* reader)
{
    // Clears the pointer only if it still names this reader; another one attached meanwhile stays.
    m_pReader.compare_exchange_strong(reader, nullptr);
}

// Answers 1 when a reader is already attached, -1 when the provider has none, and 0 when one was
// attached now.
int CDiagnosticWriter::AttachReader()
{
    if (IsInitialised())
        return 1;
    const DiagnosticReaderProvider provider = g_readerProvider.load();
    // Got outside the diagnostics lock: building the reader may log.
    CDiagnosticReader* reader = provider != nullptr ? provider() : &GetDiagnosticReader();
    if (reader == nullptr)
        return -1;
    reader->AttachWriter(this);
    reader->SetCaptureCopies(GetFeatureTable(), GetAddressFilter());
    // Stored after the reader has its writer and its filter copies, because from here on
    // AddMessage on another thread may use it.
    m_pReader.store(reader, std::memory_order_release);
    m_bInitialised.store(1, std::memory_order_release);
    return 0;
}

// Answers 1 when the message was held back or stored, 2 when there is no reader, and 0 when the
// reader refused it or the call came from inside another AddMessage on the same thread.
int CDiagnosticWriter::AddMessage(DiagnosticsFeatureWord featureWord, uint16_t level, uint32_t notificationType,
                                  uint16_t origin, char* text)
{
    if (t_inAddMessage)
        return 0;
    // The destructor resets the mark on each way out, early returns included; a mark left set
    // would silence this thread for good.
    struct Inside {
        Inside() { t_inAddMessage = true; }
        ~Inside() { t_inAddMessage = false; }
    } inside;

    // The first look at the mode avoids the lock in normal running. If the mode changes before
    // AddUnsent has the lock, that answers false and the message goes on to the reader.
    if (GetMode() == DM_STORE_UNSENT && AddUnsent(featureWord, level, origin, NowUtc(), text))
        return 1;
    CDiagnosticReader* reader = m_pReader.load(std::memory_order_acquire);
    if (reader == nullptr)
        return 2;
    // The counter stops at 0xFFFFFFFE; from then on messages carry sequence 0.
    uint32_t sequence = m_nSequence.load(std::memory_order_relaxed);
    // A failed exchange reloads sequence, and the limit is tested again. After a success sequence
    // still holds the old value, hence the 1 added below: a counter at 41 becomes 42 and the
    // message carries 42. At 0xFFFFFFFE the loop leaves with the marker 0xFFFFFFFF, which turns
    // into 0.
    do {
        if (sequence >= 0xFFFFFFFEu) {
            sequence = 0xFFFFFFFFu;
            break;
        }
    } while (!m_nSequence.compare_exchange_weak(sequence, sequence + 1, std::memory_order_relaxed));
    sequence = sequence == 0xFFFFFFFFu ? 0 : sequence + 1;
    // Messages of this program come from the local node.
    const uint32_t routerAddress = GetLocalNodeAddress();
    return reader->AddEntry(sequence, featureWord, level, origin, NowUtc(), 0, notificationType, text, routerAddress)
               ? 1
               : 0;
}

// ---- Held-back messages ----------------------------------------------------------------

bool CDiagnosticWriter::AddUnsent(DiagnosticsFeatureWord featureWord, uint16_t level, uint16_t origin, uint32_t time,
                                  char* text)
{
    // Always under the lock: the reader may be draining the list on another thread.
    CCSLockGuard guard(m_pcsDiag.get(), "CDiagnosticWriter::AddUnsent");
    // SendUnsent changes the mode before it takes this lock. A thread that got here first has its
    // line drained, and one that comes later sees the new mode and gives up, so no line is
    // stranded in the list.
    if (GetMode() != DM_STORE_UNSENT)
        return false;
    QueueUnsent(featureWord, level, origin, time, text);
    return true;
}

// Takes no lock itself; AddUnsent holds it around the call. A line feed at the end is replaced in
// the caller's own buffer.
void CDiagnosticWriter::QueueUnsent(DiagnosticsFeatureWord featureWord, uint16_t level, uint16_t origin,
                                    uint32_t time, char* text)
{
    const size_t length = std::strlen(text);
    if (length > 0 && text[length - 1] == '\n')
        text[length - 1] = ' ';
    // When the list is full the newcomers are dropped and the earliest lines stay.
    if (m_Unsent.size() >= kUnsentLimit)
        return;
    auto message = std::make_unique<DiagnosticsMessage>();
    message->featureWord = featureWord;
    message->level = level;
    message->origin = origin;
    message->time = time;
    message->text = text;
    m_Unsent.push_back(std::move(message));
    SetHeldBackFull(m_Unsent.size() >= kUnsentLimit);
}

size_t CDiagnosticWriter::GetUnsentCount() const
{
    CCSLockGuard guard(m_pcsDiag.get(), "CDiagnosticWriter::GetUnsentCount");
    return m_Unsent.size();
}

void CDiagnosticWriter::SendUnsent()
{
    // Comes before the lock for the sake of AddUnsent's second check. It also means that the log
    // calls made during the drain go to the reader and do not add to m_Unsent while the loop walks
    // it.
    SetMode(DM_ON);
    CCSLockGuard guard(m_pcsDiag.get(), "CDiagnosticWriter::SendUnsent");
    if (m_Unsent.empty())
        return;
    // The literal is split after the escape character because a hex escape takes in every hex
    // digit that follows; unsplit, the 34 would become part of it.
    DIAG_LOG(DF_INFO, DL_DETAIL, 0, "\x1b" "34m>> %d messages stored before Diagnostics initialization <<",
             static_cast<int>(m_Unsent.size()));
    for (auto& message : m_Unsent) {
        const uint32_t feature = message->featureWord & kDiagFeatureMask;
        // The filter in force now decides, not the one at the time of logging. With error
        // pass-through on, a level 0 line passes even if its feature is off. The range test comes
        // first so that GetFeatureEntry is asked for an existing entry.
        const bool pass = !IsSuppressed() && ((GetErrorPassThrough() && message->level == 0) ||
                                              (GetMode() != DM_OFF && feature < kDiagnosticsFeatureCount &&
                                               GetFeatureEntry(feature).enabled != 0));
        if (pass)
            AddMessage(message->featureWord, message->level, 0, message->origin, message->text.data());
    }
    // The list is emptied whatever AddMessage answered, so a reader has to be attached before this
    // method runs if the lines are to be kept.
    m_Unsent.clear();
    SetHeldBackFull(false);
    DIAG_LOG(DF_INFO, DL_DETAIL, 0, "\x1b" "34m>> Finished sending all unsent messages <<");
}

// ---- Filters ------------------------------------------------------------------------------

bool CDiagnosticWriter::SaveCaptureFilter()
{
    GetUserProfile().SetString("Diagnostics Capture Filter", FormatCaptureFilter());
    return true;
}

void CDiagnosticWriter::RestrictToAddress(uint32_t address)
{
    std::string dotted;
    IPv4ToString(address, dotted);
    StoreAndApplyAddressFilter("Diagnostics Address Capture Filter", dotted + ",!*");
}

void CDiagnosticWriter::LogFilters()
{
    // Tested first to spare the work of building the text when it would not be logged.
    if (!ShouldLog(DF_INFO, DL_WARNING))
        return;
    std::string text = "\tfeature filter: " + GetAppliedCaptureFilter();
    const DiagnosticsAddressFilter filter = GetAddressFilter();
    if (filter.empty()) {
        text += "^\taddress filter: << none >>";
    } else {
        text += "^\taddress filters:";
        // IPv4ToString writes into the string it is given, and both ends of a range are formed in
        // one expression, so each needs its own buffer.
        std::string from;
        std::string to;
        for (const DiagnosticsAddressFilterEntry& entry : filter) {
            text += "^\t\tEnabled: ";
            text += entry.include != 0 ? "true" : "false";
            text += "^\t\tFrom: " + IPv4ToString(entry.start, from) + " to " + IPv4ToString(entry.end, to);
        }
    }
    // The filter text is passed as an argument, since a percent sign in it would be read as a
    // conversion if it were the format.
    Log(DF_INFO, DL_WARNING, 0, "%s", text.c_str());
}

// ---- Console commands -------------------------------------------------------------------

void CDiagnosticWriter::HandleConsoleRecord(const char* record, uint32_t senderAddress)
{
    if (record == nullptr || record[0] == '\0')
        return;
    // The time field is read whole: senders write their 32-bit time there, which
    // a 16-bit conversion cannot hold. The text has room for its 1023
    // characters and the terminator.
    unsigned sequence = 0;
    unsigned command = 0;
    unsigned level = 0;
    unsigned origin = 0;
    unsigned time = 0;
    unsigned reserved = 0;
    unsigned flag = 0;
    char text[kConsoleTextSize + 1] = {};
    // The last conversion takes the rest of the line, commas included: seven numbers followed by
    // "a,b|c" leave "a,b|c" in text. Fields that are absent keep their zeros.
    const int fields = std::sscanf(record, "%u,%u,%u,%u,%u,%u,%u,%1023[^\n]", &sequence, &command, &level, &origin,
                                   &time, &reserved, &flag, text);
    // Sequence and command are the least a record must have, as the command chooses the branch
    // below.
    if (fields < 2)
        return;

    switch (command) {
    case kDiagCommandStart: {
        SetErrorPassThrough(flag != 0);
        SetMode(DM_ON);
        const std::string combined = text;
        // For "a,b|c" this gives "a,b". Without a bar, find returns npos and the whole text is
        // taken as features.
        const std::string features = combined.substr(0, combined.find('|'));
        ApplyFilterTexts(features.c_str(), combined.c_str());
        // Runs after the pass-through flag and the filters are set, because its choice of
        // held-back lines depends on both.
        SendUnsent();
        std::string local;
        std::string sender;
        IPv4ToString(GetLocalNodeAddress(), local);
        IPv4ToString(senderAddress, sender);
        DIAG_LOG(DF_INFO, DL_DETAIL, 0,
                 "Router (virtual) @ %s ready to send messages! (get serial number and/or name) [Client@%s]",
                 local.c_str(), sender.c_str());
        break;
    }
    case kDiagCommandStop:
        // Off is not the holding mode, so lines logged after a stop are not queued for a later
        // start.
        SetMode(DM_OFF);
        break;
    case kDiagCommandControl:
        RunControlCommand(text);
        break;
    default:
        break;
    }
}

void CDiagnosticWriter::RunControlCommand(const char* text)
{
    unsigned subCommand = 0;
    // A text that does not begin with a number is ignored.
    if (std::sscanf(text, "%u", &subCommand) != 1)
        return;
    switch (subCommand) {
    case 0:
        LogFilters();
        break;
    case 2:
        SendUnsent();
        break;
    case 3:
        // Lines under fixed feature words, with and without sub-feature bits, which show at the
        // console what the filter in force lets through.
        DIAG_LOG(DF_INFO, DL_DETAIL, 0, "DF_INFO (no sufeature)");
        DIAG_LOG(DF_INFO | DSF_INFO_SUBFEATURE1, DL_DETAIL, 0, "DF_INFO|DSF_INFO_SUBFEATURE1");
        DIAG_LOG(DF_INFO | DSF_INFO_SUBFEATURE2, DL_DETAIL, 0, "DF_INFO|DSF_INFO_SUBFEATURE2");
        DIAG_LOG(DF_INFO | DSF_INFO_SUBFEATURE3, DL_DETAIL, 0, "DF_INFO|DSF_INFO_SUBFEATURE3");
        DIAG_LOG(0x80004000u, DL_WARNING, 0, "ID: 2");
        DIAG_LOG(0x80006000u, DL_WARNING, 0, "ID: 3");
        DIAG_LOG(0x80008000u, DL_WARNING, 0, "ID: 4");
        DIAG_LOG(DF_SUBNETS | DSF_SUBNETS_DALI1, DL_WARNING, 0, "DF_SUBNETS | DSF_SUBNETS_DALI1");
        DIAG_LOG(DF_SUBNETS | DSF_SUBNETS_DALI1 | DSF_SUBNETS_FADE, DL_WARNING, 0,
                 "DF_SUBNETS | DSF_SUBNETS_DALI1 | DSF_SUBNETS_FADE");
        DIAG_LOG(DF_SUBNETS | DSF_SUBNETS_DALI2, DL_WARNING, 0, "DF_SUBNETS | DSF_SUBNETS_DALI2");
        DIAG_LOG(DF_SUBNETS | DSF_SUBNETS_DALI2 | DSF_SUBNETS_FADE, DL_WARNING, 0,
                 "DF_SUBNETS | DSF_SUBNETS_DALI2 | DSF_SUBNETS_FADE");
        break;
    case 4: {
        // The whole-number division drops the time of day: with 86,400 seconds to a day, 200,000
        // becomes 2 days and then 172,800.
        const uint32_t today = MyTimeToday() / kSecondsPerDay * kSecondsPerDay;
        DIAG_LOG(DF_INFO, DL_WARNING, 0, "\x1b" "38m%s (in sec: %u)", FormatTimeValue(today), today);
        DIAG_LOG(DF_INFO, DL_WARNING, 0, "\x1b" "38mDawn: %u",
                 static_cast<unsigned>(TimeState::DawnDuskSeconds[0].load(std::memory_order_relaxed)));
        DIAG_LOG(DF_INFO, DL_WARNING, 0, "\x1b" "38mDusk: %u",
                 static_cast<unsigned>(TimeState::DawnDuskSeconds[1].load(std::memory_order_relaxed)));
        TraceLocalSchedulerList();
        break;
    }
    default:
        break; // 1 and any other value: nothing
    }
}

bool CDiagnosticWriter::OpenConsoleSocket(uint16_t port)
{
    CloseConsoleSocket();
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        DIAG_LOG(DF_TRANSPORT, DL_ERROR, 0, "CDiagnosticWriter::OpenConsoleSocket - socket failed: %d", errno);
        return false;
    }
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    // Bound to the loopback address, so datagrams from other machines do not reach this socket.
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    // getsockname overwrites address with the port really in use. That matters for port 0, where
    // the system picks a free one and m_nConsolePort must hold the choice.
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        // Logged before the close, which could change errno.
        DIAG_LOG(DF_TRANSPORT, DL_ERROR, 0, "CDiagnosticWriter::OpenConsoleSocket - bind to port %u failed: %d",
                 static_cast<unsigned>(port), errno);
        ::close(fd);
        return false;
    }
    m_nConsolePort = ntohs(address.sin_port);
    // Clears an earlier stop request, or ConsoleThreadProc would leave its loop at once.
    m_bThreadStop.store(0, std::memory_order_release);
    m_nConsoleSocket = fd;
    return true;
}

void CDiagnosticWriter::CloseConsoleSocket()
{
    if (m_nConsoleSocket >= 0)
        ::close(m_nConsoleSocket);
    // The -1 keeps a second call, such as the destructor's, from closing a descriptor number that
    // the system may have given out again.
    m_nConsoleSocket = -1;
    m_nConsolePort = 0;
}

void CDiagnosticWriter::ConsoleThreadProc()
{
    SetThreadName(platform::CurrentThreadId(), "diag_console_writer_thread");
    // One byte more than recvfrom may fill, so the terminator fits even after a datagram of full
    // size.
    char buffer[kConsoleDatagramSize + 1];
    while (m_bThreadStop.load(std::memory_order_acquire) == 0) {
        std::memset(buffer, 0, sizeof buffer);
        // Read once per round, so that poll and recvfrom work on the same descriptor.
        const int fd = m_nConsoleSocket;
        if (fd < 0) {
            platform::SleepMs(kConsolePollMs);
            continue;
        }
        pollfd readable{fd, POLLIN, 0};
        // A time-out, an error and an event without data all lead back to the stop test.
        if (::poll(&readable, 1, kConsolePollMs) <= 0 || (readable.revents & POLLIN) == 0)
            continue;
        sockaddr_in from{};
        socklen_t length = sizeof from;
        const ssize_t received =
            ::recvfrom(fd, buffer, kConsoleDatagramSize, 0, reinterpret_cast<sockaddr*>(&from), &length);
        if (received <= 0)
            continue;
        buffer[received] = '\0';
        // Noted before the check for own datagrams, so these fields name the sender of the last
        // datagram of any origin. The address stays in network order, while the port is turned to
        // host order.
        m_ConsoleSenderAddress = from.sin_addr.s_addr;
        m_ConsoleSenderPort = ntohs(from.sin_port);
        // This program's own datagrams are not commands for it.
        if (from.sin_addr.s_addr == GetLocalNodeAddress())
            continue;
        HandleConsoleRecord(buffer, from.sin_addr.s_addr);
    }
}
