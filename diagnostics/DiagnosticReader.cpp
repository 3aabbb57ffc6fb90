/*
 * Receives diagnostic messages, keeps the recent ones in a byte store and gives them out again by
 * running number. AddEntry is the way in: it stores under the diagnostics lock, then serves the
 * user notifications, standard error and the observers once it has let go of it. Start sets the
 * order the rest relies on: the settings are loaded, the writer is attached, and then
 * SendCaptureFilter switches the mode on and draws out the lines the writer held back. The display
 * filters sit in the base class, while the copies of the writer's capture filters have a mutex of
 * their own.
 */
#include "diagnostics/DiagnosticReader.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>

#include <arpa/inet.h>

#include "foundation/CSLockGuard.h"
#include "diagnostics/DiagnosticWriter.h"
#include "foundation/ExLock.h"
#include "foundation/Observer.h"
#include "foundation/StringUtils.h"
#include "model/ApplicationState.h"
#include "settings/ProfileKeys.h"
#include "settings/UserNotification.h"
#include "settings/UserProfile.h"

namespace {
constexpr const char* kModule = "DiagnosticReader.cpp";

// The features beyond the console's named ones that only the highest access level may capture.
constexpr uint32_t kFirstRestrictedFeature = 24;

int32_t Now()
{
    return static_cast<int32_t>(std::time(nullptr));
}

// A count of 0 is taken as 1, so the store gets at least 256 bytes. The product is formed in 64
// bits before it is capped: 20,000,000 messages need 5,120,000,000 bytes, which 32 bits would wrap
// to 825,032,704.
uint32_t StoreBytesFor(uint32_t messages)
{
    const uint64_t bytes = static_cast<uint64_t>(std::max<uint32_t>(messages, 1)) *
                           CDiagnosticReader::kStoreBytesPerMessage;
    return static_cast<uint32_t>(std::min<uint64_t>(bytes, CByteBag::kMaxBufferBytes));
}

// The routers a console command record goes to, as the log lines name them.
std::string RoutersText(uint32_t router)
{
    std::string dotted;
    return router == CDiagnosticReader::kAllRouters ? std::string("all routers")
                                                    : "router " + IPv4ToString(router, dotted);
}

// The fallback comes from the profile key table under the same entry name, so callers need not
// repeat default texts.
std::string UserText(const char* entry)
{
    return GetUserProfile().GetString(entry, ProfileKeyDefaultText(ProfileId::kUser, entry));
}
} // namespace

CDiagnosticReader& GetDiagnosticReader()
{
    static CDiagnosticReader reader;
    return reader;
}

// The store has room for the default number of messages from the start, so entries can be kept
// even before Initialise has read the profile.
CDiagnosticReader::CDiagnosticReader() : m_Store(StoreBytesFor(kDefaultMaxMessages), kStoreEntryLimit) {}

// The exchange takes the writer's pointer out and clears it in one step. A writer that went first
// has already set it to null through DetachWriter, and then nothing is called.
CDiagnosticReader::~CDiagnosticReader()
{
    // Readers may go before the writer at exit; the writer must not hand them anything more.
    if (CDiagnosticWriter* writer = m_pWriter.exchange(nullptr))
        writer->ForgetReader(this);
}

int CDiagnosticReader::Initialise()
{
    CUserProfile& profile = GetUserProfile();
    // The reset has to come before the parsing, or it would wipe out what the filter text has just
    // set.
    ResetFeatureTable();
    ParseCaptureFilter(UserText("Diagnostics Display Filter"));
    std::string addresses = UserText("Diagnostics Address Display Filter");
    ParseAddressFilter(addresses);
    const uint32_t maximum =
        std::min(profile.GetUInt("Diagnostics max messages",
                                 ProfileKeyDefaultNumber(ProfileId::kUser, "Diagnostics max messages")),
                 kMaxMessagesLimit);
    m_nMaxMessages.store(maximum, std::memory_order_relaxed);
    m_nInterface.store(inet_addr(UserText("Diagnostics Network Interface").c_str()), std::memory_order_relaxed);
    m_bBroadcastStartStop =
        profile.GetBool("Broadcast Staet and Stop messages",
                        ProfileKeyDefaultNumber(ProfileId::kUser, "Broadcast Staet and Stop messages") != 0)
            ? 1
            : 0;
    CCSLockGuard guard(m_pcsDiag.get(), "CDiagnosticReader::Initialise");
    // Sized once, before the first message: resizing empties the store.
    if (m_Store.GetTotalCount() == 0)
        m_Store.Resize(StoreBytesFor(maximum), kStoreEntryLimit);
    return 0;
}

int CDiagnosticReader::StartThread(int /*priority*/)
{
    // The receive thread "diag_console_reader_thread" serves the reader's sockets.
    return 0;
}

bool CDiagnosticReader::SaveCaptureFilter()
{
    GetUserProfile().SetString("Diagnostics Display Filter", FormatCaptureFilter());
    return true;
}

void CDiagnosticReader::RestrictToAddress(uint32_t address)
{
    std::string dotted;
    std::string text = IPv4ToString(address, dotted) + ",!*";
    // The same text is saved and applied, so the next Initialise brings back the restriction that
    // takes effect here.
    GetUserProfile().SetString("Diagnostics Address Display Filter", text);
    ParseAddressFilter(text);
}

bool CDiagnosticReader::AddEntry(uint32_t sequence, DiagnosticsFeatureWord featureWord, uint16_t level,
                                 uint16_t origin, uint32_t time, uint32_t reserved, uint32_t notificationType,
                                 char* text, uint32_t routerAddress)
{
    // The mask leaves the bare feature number without its sub-feature bits. 999 is still stored;
    // 1000 is the first number passed over, and that counts as success, not as a refusal.
    if ((featureWord & kDiagFeatureMask) > 999)
        return true;
    const int32_t received = Now();
    if (time == 0)
        time = static_cast<uint32_t>(received);
    // A writable buffer rather than a string literal, because text is a char pointer whose
    // characters the loop below may change.
    char empty[1] = {};
    if (text == nullptr)
        text = empty;
    for (char* c = std::strchr(text, '\n'); c != nullptr; c = std::strchr(c + 1, '\n'))
        *c = ' ';
    // A text longer than the limit is cut for the store alone; the notification and the standard
    // error line still get all of it. The limit is itself a uint16_t, so the cast loses nothing.
    const uint16_t count = static_cast<uint16_t>(std::min<size_t>(std::strlen(text), kStoreEntryLimit));
    bool stored = false;
    {
        CCSLockGuard guard(m_pcsDiag.get(), "CDiagnosticReader::AddEntry");
        // Passed on with each message, so that a changed maximum takes effect at the next one
        // without a resize, which would empty the store.
        m_Store.SetMaxEntryCount(GetMaxMessages());
        // MessageOf reads these values back by position: sequence is tag1, the feature word tag2,
        // level tag3, origin tag4, reserved tag5 and the notification code tag6, with the router
        // in address2. A change of order here needs the same change there.
        stored = m_Store.AddEntry(reinterpret_cast<const uint8_t*>(text), count, 0, 0, static_cast<int32_t>(time),
                                  sequence, featureWord, level, routerAddress, origin, reserved, notificationType,
                                  received, true);
    }
    if (!stored) {
        std::printf("Cant add data to diagnostics ByteBag! MSG: %s", text);
        return false;
    }
    if (notificationType != 0) {
        DiagnosticEntry entry;
        entry.Code = notificationType;
        entry.Address = routerAddress;
        entry.Time = time;
        entry.Text = text;
        GetUserNotifications().PushFromDiagnostics(entry);
    }
    if (IsWritingToStandardError()) {
        DiagnosticsMessage message;
        message.sequence = sequence;
        message.featureWord = featureWord;
        message.level = level;
        message.origin = origin;
        message.time = time;
        message.reserved = reserved;
        message.notificationType = notificationType;
        message.text = text;
        std::fprintf(stderr, "%s\n", message.ToText().c_str());
    }
    // Comes after the store step, so an observer that reads the messages in response finds the new
    // one there.
    NotifyObservers(ONT_DiagNewMsg, 0);
    return true;
}

void CDiagnosticReader::SetCaptureCopies(const DiagnosticsFeatureTable& features,
                                         const DiagnosticsAddressFilter& addresses)
{
    // The id lists are parsed in a local copy, which keeps the parsing outside the mutex; it is
    // held just for the two assignments. The getters hand out copies for the same reason.
    DiagnosticsFeatureTable copy = features;
    for (DiagnosticsFeatureEntry& entry : copy)
        ParseFeatureIdList(entry);
    std::lock_guard<std::mutex> guard(m_captureLock);
    m_CaptureFeatures = copy;
    m_CaptureAddresses = addresses;
}

DiagnosticsFeatureTable CDiagnosticReader::GetCaptureFeatures() const
{
    std::lock_guard<std::mutex> guard(m_captureLock);
    return m_CaptureFeatures;
}

DiagnosticsAddressFilter CDiagnosticReader::GetCaptureAddresses() const
{
    std::lock_guard<std::mutex> guard(m_captureLock);
    return m_CaptureAddresses;
}

bool CDiagnosticReader::SendConsoleRecord(const std::string& /*record*/, uint32_t /*router*/)
{
    return false;
}

bool CDiagnosticReader::RebuildSockets(bool /*restart*/)
{
    return false;
}

void CDiagnosticReader::StartNewFile() {}

// Initialise has to run first, because it sizes the store while that is still empty. Attaching
// merely links reader and writer; the held-back lines arrive during SendCaptureFilter.
int CDiagnosticReader::Start()
{
    Initialise();
    const int attached = GetDiagnosticWriter().AttachReader();
    m_bInitialised.store(1, std::memory_order_release);
    SendCaptureFilter(true, kAllRouters);
    return attached;
}

void CDiagnosticReader::SendCaptureFilter(bool withFilters, uint32_t router)
{
    // This sets the reader's own mode; the writer's is set by its SendUnsent below.
    SetMode(DM_ON);
    if (CDiagnosticWriter* writer = GetWriter())
        writer->SendUnsent();
    else
        ReportAssert(kModule, __LINE__);
    if (withFilters) {
        // A local copy, so switching off the restricted features changes the record to be sent and
        // leaves m_CaptureFeatures as it was.
        DiagnosticsFeatureTable features = GetCaptureFeatures();
        if (GetApplicationState().GetUserMode() < kUserLevelHighest) {
            for (uint32_t n = kFirstRestrictedFeature; n < kDiagnosticsFeatureCount; ++n)
                features[n].enabled = 0;
        }
        std::string record;
        // The fields follow the order that the writer's HandleConsoleRecord scans: sequence,
        // command, level, origin, time, reserved, flag, text. The flag carries the error
        // pass-through, and the bar in the text parts the feature table from the address filter.
        FormatString(record, "0,%d,0,0,%d,0,%d,%s|%s", static_cast<int>(kDiagCommandStart), Now(),
                     GetErrorPassThrough() ? 1 : 0, FormatFeatureTable(features).c_str(),
                     UserText("Diagnostics Address Capture Filter").c_str());
        if (!SendConsoleRecord(record, router))
            DIAG_LOG(DF_SYSTEM, DL_WARNING, 0, "CDiagnosticReader::SendCaptureFilter - start record not sent to %s",
                     RoutersText(router).c_str());
    }
    SetCaptureSettingsChanged(false);
}

void CDiagnosticReader::Shutdown()
{
    std::string record;
    // With its empty text the record ends after the seventh comma. HandleConsoleRecord then reads
    // seven fields, and two are enough for it to see the command.
    FormatString(record, "0,%d,0,0,%d,0,0,%s", static_cast<int>(kDiagCommandStop), Now(), "");
    // Sent before the diagnostics go off, so that a record that could not be
    // sent can still be told in the log.
    if (!SendConsoleRecord(record, kAllRouters))
        DIAG_LOG(DF_SYSTEM, DL_WARNING, 0, "CDiagnosticReader::Shutdown - stop record not sent to %s",
                 RoutersText(kAllRouters).c_str());
    SetMode(DM_OFF);
    SetDiagnosticsSuppressed();
}

namespace {
DiagnosticsMessage MessageOf(const ByteBagEntry& entry)
{
    DiagnosticsMessage message;
    message.sequence = entry.tag1;
    message.featureWord = entry.tag2;
    message.level = entry.tag3;
    message.origin = entry.tag4;
    message.time = static_cast<uint32_t>(entry.time);
    message.reserved = entry.tag5;
    message.notificationType = entry.tag6;
    // Taken by length, since the count given to the store left out the terminator.
    message.text.assign(reinterpret_cast<const char*>(entry.bytes), entry.byteCount);
    message.routerAddress = entry.address2;
    return message;
}
} // namespace

std::vector<DiagnosticsMessage> CDiagnosticReader::GetMessages() const
{
    uint32_t next = 0;
    return GetMessagesFrom(0, next);
}

std::vector<DiagnosticsMessage> CDiagnosticReader::GetMessagesFrom(uint32_t first, uint32_t& next) const
{
    std::vector<DiagnosticsMessage> messages;
    CCSLockGuard guard(m_pcsDiag.get(), "CDiagnosticReader::GetMessages");
    // Read under the same lock as the entries, so a message that arrives meanwhile is neither
    // missed nor handed out twice on the next call.
    next = m_Store.GetNextSequence();
    // The store numbers its entries in arrival order and drops only its
    // oldest, so the numbers it holds run on without a gap.
    const ByteBagEntry* oldest = m_Store.GetEntry(0);
    // Turns a running number into an index. With entries 40 to 49 kept, first 45 gives index 5,
    // first 12 gives 0 and so starts at the oldest, and first 50 gives 10, which yields an empty
    // list.
    uint32_t i = oldest != nullptr && first > oldest->sequence ? first - oldest->sequence : 0;
    for (; i < m_Store.GetCount(); ++i) {
        const ByteBagEntry* entry = m_Store.GetEntry(i);
        if (entry == nullptr)
            break;
        if (entry->sequence < first)
            continue;
        // Copied while the lock is held, because entry points into the store and may be dropped
        // once other threads can add again.
        messages.push_back(MessageOf(*entry));
    }
    return messages;
}

uint32_t CDiagnosticReader::GetMessageCount() const
{
    CCSLockGuard guard(m_pcsDiag.get(), "CDiagnosticReader::GetMessageCount");
    return m_Store.GetCount();
}
