/*
 * Keeps records in a memory ring and turns them into the rows, columns and cell texts of a history
 * view. Records enter through MessageIn or AddEntry, go into the live store under the history's
 * lock, and observers are then told. Readers go through ViewBag, which picks the live store, the
 * frozen copy made by PauseView or the store set by BeginLiveRows, so the text code need not know
 * which one it reads. LoadFromFile cuts a dump file into messages and hands them one by one to
 * ReplayMessage, which puts them into this history or into a design tree. GetEntry and the text
 * helpers take no lock, so a caller must hold it for as long as it uses an entry.
 */
#include "devices/HistoryBaseDE.h"

#include <arpa/inet.h>

#include <cstring>
#include <ctime>
#include <new>
#include <vector>

#include "foundation/CSLockGuard.h"
#include "foundation/Diagnostics.h"
#include "foundation/ExLock.h"
#include "foundation/Lang.h"
#include "foundation/StringUtils.h"
#include "foundation/Subject.h"
#include "foundation/TickClock.h"
#include "foundation/Win32File.h"
#include "foundation/tables/SubFamilyNames.h"
#include "model/ApplicationState.h"
#include "model/BigSceneType.h"
#include "model/ContainerNodeData.h"
#include "model/NodeCatalogue.h"
#include "model/SysXMessageNames.h"
#include "model/SysXMessageWrapper.h"
#include "model/SysXMsgCoding.h"
#include "model/SysXCommandDisplayNames.h"
#include "model/SysXMsgTrace.h"
#include "model/XParent.h"
#include "model/records/Entity.h"
#include "model/records/ProductId.h"
#include "platform/TimeFormat.h"
#include "platform/TimeZone.h"
#include "platform/WallClock.h"
#include "system/SysXRoot.h"
#include "system/XDomain.h"

namespace {

constexpr const char* kModule = "HistoryBaseDE";

constexpr uint32_t kDumpHeadMark = 0xF000;
// This head ends a replay quietly. Any other head without the mark in its high half does the same,
// and neither is logged as a bad record.
constexpr uint32_t kDumpEnd = 0xFFFFFFFF;
// Size of the file's leading word and also of each record's head.
constexpr size_t kDumpHeadBytes = 4;
// The smallest whole record: its head and a message's header word.
constexpr uint32_t kSmallestDumpRecord = 8;
// The reason a router made during a replay is added with.
constexpr uint32_t kReplayAddReason = 7;
// Operations of SysXAction below this carry a tick in their first payload word.
constexpr uint32_t kTimedActionLimit = 20;
constexpr size_t kMessageTextLimit = 800;
constexpr size_t kTimeTextLimit = 100;

// Copies the four bytes first because the address may be unaligned. The caller must make sure that
// four bytes are there. Bytes 00 00 00 1C give 28.
uint32_t ReadNetworkWord(const uint8_t* bytes)
{
    uint32_t word = 0;
    std::memcpy(&word, bytes, 4);
    return ntohl(word);
}

// The stored bytes lie anywhere in the ring: a message is read from an aligned copy.
bool CopyStoredMessage(const ByteBagEntry& entry, SysXMsgBuffer& words, CXMsg& msg)
{
    // Checked before the copy, so a record that is no possible message never reaches the buffer.
    if (entry.bytes == nullptr || entry.byteCount < SYSXMSGSIZE_MIN || entry.byteCount > SYSXMSGSIZE_MAX)
        return false;
    // Clears the rest of the buffer, so nothing from an earlier message follows a short one.
    words.fill(0);
    std::memcpy(words.data(), entry.bytes, entry.byteCount);
    // The message works on the words themselves: MessageIn changes it and then reads the result
    // from the buffer. Keep the buffer alive as long as the message.
    return msg.ChangeTree(words.data(), false);
}

// The flag counts on the node itself or on its root. A node without a root and without the flag is
// taken as not being in a design.
bool IsInDesignOnlyTree(const CXNode& node)
{
    if (node.HasFlag(CXNode::DesignOnly))
        return true;
    const CXNode* root = node.GetRootNode();
    return root != nullptr && root->HasFlag(CXNode::DesignOnly);
}

} // namespace

// ---- Construction -----------------------------------------------------------------

CHistoryBaseDE::CHistoryBaseDE(const std::string& name, uint32_t bufferBytes, uint16_t entryLimit)
    : CXNode(CProductId(SF_History), 0, nullptr), m_pLiveBag(std::make_unique<CByteBag>(bufferBytes, entryLimit))
{
    // This lock guards both stores. GetLock and HistoryLock hand out the same one, so subclasses
    // and callers can hold it across several calls.
    m_pLock = &CreateOwnNodeLock("History Data");
    if (CSubject* subject = GetSubject())
        subject->CreateLock("CHistoryBaseDE::m_pcs");
    InitNodeData(std::make_unique<ContainerNodeData>(this));
    SetName(name, false);
}

CHistoryBaseDE::~CHistoryBaseDE()
{
    // Waits for a thread still working under the lock before the stores go. The lock belongs to
    // the node base, so it is still there when the guard lets go.
    CCSLockGuard guard(m_pLock, "CHistoryBaseDE::~CHistoryBaseDE");
    m_pPausedBag.reset();
    m_pLiveBag.reset();
}

size_t CHistoryBaseDE::GetMemorySize() const
{
    return sizeof(CHistoryBaseDE);
}

CCSLock* CHistoryBaseDE::GetLock() const
{
    return m_pLock;
}

const CByteBag* CHistoryBaseDE::ViewBag() const
{
    // The store set by BeginLiveRows counts just for the thread that holds the lock. Another
    // thread asking at that moment still gets the frozen copy, so a paused view does not jump to
    // live rows.
    if (const CByteBag* cells = m_pCellBag.load(std::memory_order_acquire);
        cells != nullptr && m_pLock->IsHeldByCurrentThread())
        return cells;
    // While a frozen copy exists it wins over the live store. That is all that pausing means to
    // the readers.
    return m_pPausedBag ? m_pPausedBag.get() : m_pLiveBag.get();
}

const CXNode* CHistoryBaseDE::GetTextNode() const
{
    const CSysXRoot* root = GetSystemRoot();
    return root != nullptr ? root->GetLocalDomain() : nullptr;
}

// ---- Entries ---------------------------------------------------------------------

bool CHistoryBaseDE::AddEntry(const void* bytes, uint16_t length, uint32_t source, uint32_t tag)
{
    // MessageIn calls this with the lock already held, so the lock has to let its owner enter
    // again.
    CCSLockGuard guard(m_pLock, "CHistoryBaseDE::AddEntry");
    if (!m_pLiveBag)
        return false;
    // Time 0: the store stamps the entry now, with its milliseconds.
    const bool stored = m_pLiveBag->AddEntry(static_cast<const uint8_t*>(bytes), length, source, 0, 0, tag, 0, 0, 0,
                                             0, 0, 0, 0, true);
    // The guard is still in scope here, so observers are notified with the lock held. A refused
    // record tells them nothing.
    if (stored)
        NotifyObservers(kHistoryChanged, 0);
    return stored;
}

void CHistoryBaseDE::MessageIn(const CXMsg& msg, uint32_t /*unused*/, uint32_t source)
{
    CCSLockGuard guard(m_pLock, "CHistoryBaseDE::MessageIn");
    const SysXMsg* words = msg.GetWords();
    if (words == nullptr)
        return;
    const uint16_t length = msg.GetLength();
    // A message of exactly 1500 bytes still goes on. The store's own entry limit may refuse it
    // afterwards.
    if (length > kMaxMessageBytes)
        return;
    const bool stored = AddEntry(words, length, source, 0);
    // A message without an operation is reported but stays in the history.
    if (!msg.HasOperation())
        ReportAssert(kModule, __LINE__);
    const uint32_t operation = msg.GetOperation();
    // The high half of the operation must be SysXAction and its low byte below 20: action 19 goes
    // on to the time step, action 20 is finished here.
    if ((operation >> 16) != SysXAction || (operation & 0xFF) >= kTimedActionLimit)
        return;
    // Only the entry just stored gets the time: a refused record leaves the
    // older entries as they were.
    if (!stored || m_pLiveBag->GetCount() == 0)
        return;
    const uint8_t* payload = msg.GetPayload();
    if (payload == nullptr || msg.GetPayloadSize() < 4)
        return;
    // The stored record is to show a time of day instead of the sender's tick. The tick is read
    // from the incoming message, which itself stays unchanged.
    const uint32_t tick = ReadNetworkWord(payload);
    const uint32_t hundredths = TickToHundredthsOfDay(tick);
    // Rows count from the oldest, so with 5 entries the newest is row 4. The lock has been held
    // since AddEntry, so no other thread's record can have taken that place.
    const ByteBagEntry* newest = m_pLiveBag->GetEntry(m_pLiveBag->GetCount() - 1);
    if (newest == nullptr) {
        ReportAssert(kModule, __LINE__);
        return;
    }
    SysXMsgBuffer copy{};
    CXMsg stamped;
    // The time is set in the copy and written back over the same number of bytes, so the entry
    // keeps its length. If either step fails, the entry keeps its tick.
    if (!CopyStoredMessage(*newest, copy, stamped) || !stamped.SetOperationData(hundredths))
        return;
    // The history owns the ring its entries point into.
    std::memcpy(const_cast<uint8_t*>(newest->bytes), copy.data(), newest->byteCount);
}

const ByteBagEntry* CHistoryBaseDE::GetEntry(int32_t row) const
{
    const CByteBag* bag = ViewBag();
    // The negative test must precede the cast, which would turn -1 into 4294967295.
    if (bag == nullptr || row < 0)
        return nullptr;
    return bag->GetEntry(static_cast<uint32_t>(row));
}

uint32_t CHistoryBaseDE::GetPausedEntryCount() const
{
    const CByteBag* bag = ViewBag();
    return bag != nullptr ? bag->GetCount() : 0;
}

uint32_t CHistoryBaseDE::GetDroppedEntryCount() const
{
    const CByteBag* bag = ViewBag();
    return bag != nullptr ? bag->GetDroppedCount() : 0;
}

uint32_t CHistoryBaseDE::GetTotalEntryCount() const
{
    const CByteBag* bag = ViewBag();
    return bag != nullptr ? bag->GetTotalCount() : 0;
}

const ByteBagEntry* CHistoryBaseDE::GetNewestLiveEntry() const
{
    // Asks the live store directly, so the answer ignores both a pause and BeginLiveRows.
    if (!m_pLiveBag || m_pLiveBag->GetCount() == 0)
        return nullptr;
    return m_pLiveBag->GetEntry(m_pLiveBag->GetCount() - 1);
}

uint32_t CHistoryBaseDE::GetLiveEntryCount() const
{
    return m_pLiveBag ? m_pLiveBag->GetCount() : 0;
}

int32_t CHistoryBaseDE::BeginLiveRows()
{
    // An empty store gives -1 and sets nothing, and a following EndLiveRows does no harm. With 12
    // entries the answer is row 11.
    const uint32_t count = GetLiveEntryCount();
    if (count == 0)
        return -1;
    // The release store pairs with the acquire load in ViewBag.
    m_pCellBag.store(m_pLiveBag.get(), std::memory_order_release);
    return static_cast<int32_t>(count - 1);
}

void CHistoryBaseDE::EndLiveRows()
{
    // Must run before the caller gives up the lock. ViewBag asks just whether the current thread
    // holds the lock, so a later holder would otherwise get live rows during a pause.
    m_pCellBag.store(nullptr, std::memory_order_release);
}

void CHistoryBaseDE::ClearEntries()
{
    {
        // The inner block ends before the notification, so this guard has released the lock when
        // observers are told.
        CCSLockGuard guard(m_pLock, "CHistoryBaseDE::ClearEntries");
        if (m_pLiveBag)
            m_pLiveBag->Clear();
        // The frozen copy is emptied but not removed: a paused history stays paused and shows no
        // rows.
        if (m_pPausedBag)
            m_pPausedBag->Clear();
    }
    NotifyObservers(kHistoryChanged, 0);
}

void CHistoryBaseDE::PauseView(bool pause)
{
    // A second pause keeps the first picture instead of taking a newer one.
    if (pause == m_bPaused)
        return;
    CCSLockGuard guard(m_pLock, "CHistoryBaseDE::PauseView");
    if (pause) {
        if (m_pPausedBag)
            ReportAssert(kModule, __LINE__);
        try {
            if (m_pLiveBag)
                m_pPausedBag = std::make_unique<CByteBag>(*m_pLiveBag);
        } catch (const std::bad_alloc&) {
            // No room for the copy: the views stay live.
            ReportAssert(kModule, __LINE__);
            // The flag is still false and no copy exists, so readers stay on the live store.
            // Observers are not told, as nothing changed for them.
            return;
        }
        m_bPaused = true;
    } else {
        m_bPaused = false;
        if (!m_pLiveBag)
            ReportAssert(kModule, __LINE__);
        // ViewBag falls back to the live store from here on. Entries obtained while paused belong
        // to this copy and must not be used afterwards.
        m_pPausedBag.reset();
    }
    NotifyObservers(kHistoryChanged, 0);
}

// ---- Message dump files --------------------------------------------------------------

uint32_t CHistoryBaseDE::LoadFromFile(const std::string& path, CXNode* target)
{
    CWin32File file(path, "rb");
    if (!file.Open())
        return 0;
    const uint32_t size = file.GetSize();
    std::vector<uint8_t> buffer;
    try {
        // The whole file is held in memory, so it can be closed before the first message is
        // replayed.
        buffer.assign(size, 0xFF);
    } catch (const std::bad_alloc&) {
        ReportAssert(kModule, __LINE__);
        return 0;
    }
    // An empty file skips the read. The loop below then finds no record and the answer is 0.
    if (size > 0 && !file.Read(buffer.data(), size)) {
        ReportAssert(kModule, __LINE__);
        file.Close();
        return 0;
    }
    file.Close();
    // A target is required even when the records go into this history.
    if (target == nullptr) {
        ReportAssert(kModule, __LINE__);
        return 0;
    }

    const CXDomain::DesignServices& keys = CXDomain::GetDesignServices();
    // A service that is not set counts as a key not held. The keys are read once, so all records
    // of one file take the same way.
    const bool shift = keys.isShiftHeld != nullptr && keys.isShiftHeld();
    const bool control = keys.isControlHeld != nullptr && keys.isControlHeld();
    // Ctrl alone acts like no key at all, because ReplayMessage looks at Ctrl just together with
    // Shift.
    const bool intoHistory = shift && !control;
    // A replay into a live tree would reach the routers: only designs take one.
    const bool treeAllowed = IsInDesignOnlyTree(*target);
    if (!intoHistory && !treeAllowed) {
        DIAG_LOG(DF_FILES, DL_ERROR, 0, "CHistoryBaseDE::LoadFromFile - %s is replayed only into a design; %s is none",
                 path.c_str(), target->GetName(0).c_str());
        return 0;
    }

    uint32_t replayed = 0;
    // The file's leading word is skipped without looking at its value.
    size_t position = kDumpHeadBytes;
    // One to three bytes left at the end cannot hold a head and are ignored.
    while (position + kDumpHeadBytes <= buffer.size()) {
        const uint32_t head = ReadNetworkWord(&buffer[position]);
        if (head == kDumpEnd || (head >> 16) != kDumpHeadMark)
            break;
        // A head of 0xF0000020 announces 32 bytes: 4 of head and up to 28 of message.
        const uint32_t recordLength = head & 0xFFFF;
        const size_t left = buffer.size() - position;
        const char* fault = nullptr;
        uint32_t messageLength = 0;
        if (recordLength < kSmallestDumpRecord || recordLength > left) {
            fault = "record length";
        } else {
            // The check above guarantees at least 8 bytes here, so the message's header word can
            // be read. The message carries its own length in that word.
            messageLength = ReadNetworkWord(&buffer[position + kDumpHeadBytes]) & SYSX_HDR_LENGTH;
            // The subtraction cannot wrap, as the record length is at least 8. A message may be
            // shorter than its record; the rest is skipped.
            if (messageLength < SYSXMSGSIZE_MIN || messageLength > recordLength - kDumpHeadBytes)
                fault = "message length";
        }
        SysXMsgBuffer stored{};
        SysXMsgBuffer expanded{};
        SysXMsg* words = nullptr;
        if (fault == nullptr) {
            std::memcpy(stored.data(), &buffer[position + kDumpHeadBytes], messageLength);
            // Expansion comes before the change of byte order. The later steps use the pointer it
            // returns, not either buffer by name.
            words = SysXMsgExpand(stored.data(), expanded.data(), true);
            if (words == nullptr)
                fault = "expansion";
            else if (!SysXMsgToHostOrder(words, true))
                fault = "message";
        }
        if (fault == nullptr && !ReplayMessage(reinterpret_cast<uint8_t*>(words), target, shift, control, treeAllowed))
            fault = "message";
        if (fault != nullptr) {
            DIAG_LOG(DF_FILES, DL_ERROR, 0,
                     "CHistoryBaseDE::LoadFromFile - bad %s in the record at byte %u of %s; reading stopped", fault,
                     static_cast<uint32_t>(position), path.c_str());
            // Messages replayed before the bad record stay where they went and are counted in the
            // answer.
            break;
        }
        ++replayed;
        // The length is at least 8 here, so the loop always moves forward.
        position += recordLength;
    }
    return replayed;
}

bool CHistoryBaseDE::ReplayMessage(uint8_t* bytes, CXNode* target, bool shift, bool control, bool treeAllowed)
{
    CXMsg msg;
    if (!msg.ChangeTree(reinterpret_cast<SysXMsg*>(bytes), true))
        return false;
    if (shift && !control) {
        // Source 0 makes these rows read "From PC", as the dump record gives this code no sender.
        MessageIn(msg, 0, 0);
        return true;
    }
    // Only a parent node can take messages and new routers. Any other target makes the answer
    // false, which ends the reading of the file.
    auto* parent = dynamic_cast<CXParent*>(target);
    if (parent == nullptr || !treeAllowed) {
        ReportAssert(kModule, __LINE__);
        return false;
    }
    // As a design file's records: under the global system lock, then the target's.
    CCSLockGuard global(&CXNode::GetGlobalLock(), "CHistoryBaseDE::LoadFromFile");
    CCSLockGuard own(parent->GetLock(), "CHistoryBaseDE::LoadFromFile");
    uint32_t start = 0;
    uint32_t end = 0;
    // A router is made just for a message to one single router: start and end must match and not
    // be 0. Group messages and address ranges make none.
    if (!shift && !msg.IsGroupMessage() && msg.GetRouterAddress(start, end) && start == end && start != 0) {
        const uint32_t routerId = start & CSysXRoot::kRouterIdMask;
        if (parent->GetChildNode(routerId) == nullptr) {
            INodeCatalogue& catalogue = GetNodeCatalogue();
            // Uses the catalogue's standard router product if it has one, else a bare product id
            // of the router family.
            const CEntity* standard = catalogue.GetProductInfoBySubFamily(SF_Router);
            const CProductId product = standard != nullptr ? standard->GetProductId() : CProductId(SF_Router);
            CXNode* router = catalogue.CreateNode(product, routerId, false);
            if (router == nullptr || !parent->AddSubNode(router, kReplayAddReason)) {
                ReportAssert(kModule, __LINE__);
                // The parent did not take the node, so it is deleted here; deleting null does
                // nothing. The message is still sent below.
                delete router;
            }
        }
    }
    parent->SendInternal(msg);
    return true;
}

void CHistoryBaseDE::ShowLogFile(const std::string& path, CXNode* target)
{
    // Runs first so that records the file brings into this history start in an empty store.
    ClearEntries();
    LoadFromFile(path, target);
    PauseView(true);
}

// ---- Cell texts ------------------------------------------------------------------------

void CHistoryBaseDE::GetNumberText(std::string& out, int32_t row) const
{
    const ByteBagEntry* entry = GetEntry(row);
    if (entry == nullptr) {
        ReportAssert(kModule, __LINE__);
        out.clear();
        return;
    }
    FormatNumberText(out, entry);
}

void CHistoryBaseDE::FormatNumberText(std::string& out, const ByteBagEntry* entry) const
{
    out.clear();
    if (entry == nullptr)
        return;
    // Sequence numbers start at 0 but are shown from 1. Sequence 7 with a repeat count of 2 reads
    // "8 (x3)", the first arrival included.
    FormatString(out, "%u", entry->sequence + 1);
    if (entry->repeatCount > 0) {
        std::string repeat;
        out += FormatString(repeat, " (x%d)", static_cast<int32_t>(entry->repeatCount + 1));
    }
}

void CHistoryBaseDE::GetTimeText(std::string& out, int32_t row) const
{
    if (row < 0 || static_cast<uint32_t>(row) >= GetPausedEntryCount()) {
        out = "NoTime";
        return;
    }
    FormatTimeText(out, GetEntry(row));
}

void CHistoryBaseDE::FormatTimeText(std::string& out, const ByteBagEntry* entry) const
{
    if (entry == nullptr) {
        out = "Error";
        return;
    }
    std::tm fields{};
    if (!platform::LocalFields(static_cast<uint32_t>(entry->time), fields))
        return;
    std::string pattern;
    // The text is made in two steps. The doubled percent signs leave time fields for the second
    // step, while the hundredths go in now: 457 milliseconds give "%H:%M:%S.45 %d-%b-%Y".
    FormatString(pattern, "%%H:%%M:%%S.%02u %%d-%%b-%%Y", static_cast<uint32_t>(entry->milliseconds / 10));
    out = platform::FormatTimeFields(pattern.c_str(), fields, kTimeTextLimit);
}

void CHistoryBaseDE::GetSourceText(std::string& out, int32_t row) const
{
    FormatSourceText(out, GetEntry(row));
}

void CHistoryBaseDE::FormatSourceText(std::string& out, const ByteBagEntry* entry) const
{
    if (entry == nullptr) {
        DIAG_LOG(DF_INFO, DL_ERROR, 0, "CHistoryBaseDE::GetSourceText - ERROR pointer was NULL");
        return;
    }
    const uint32_t source = entry->address;
    // Tested before the message is read, so a group message sent from this computer also reads
    // "From PC".
    if (source == 0) {
        out = "From PC";
        return;
    }
    SysXMsgBuffer words{};
    CXMsg msg;
    // An entry that cannot be read as a message goes on to the plain sender address below.
    if (CopyStoredMessage(*entry, words, msg) && msg.IsGroupMessage()) {
        const uint32_t group = msg.GetGroup();
        const std::string description = BigSceneType::GetGroupDescription(static_cast<uint16_t>(group), GetTextNode());
        out.clear();
        if (GetApplicationState().GetUserMode() < kDetailedSourceLevel)
            FormatString(out, "%s (Group: %u)", description.c_str(), group);
        else
            FormatString(out, "%s (Group: %u, %08x)", description.c_str(), group, ntohl(source));
        return;
    }
    IPv4ToString(source, out);
}

void CHistoryBaseDE::GetMessageText(std::string& out, int32_t row) const
{
    FormatMessageText(out, GetEntry(row));
}

void CHistoryBaseDE::FormatMessageText(std::string& out, const ByteBagEntry* entry) const
{
    if (entry == nullptr) {
        out = "Bag ";
        return;
    }
    SysXMsgBuffer words{};
    CXMsg msg;
    // Cleared before the copy, so an entry that is no valid message gives an empty cell.
    out.clear();
    if (!CopyStoredMessage(*entry, words, msg))
        return;
    // The history shows what happened; where the message was queued is the transport's concern.
    TraceSysXMsg(msg, out, GetTextNode(), false);
    // A command whose trace writes nothing of its own (an enable addressed
    // other than to the scenes, say) is named, so the row never starts blank.
    if ((out.empty() || out.rfind(", ", 0) == 0) && msg.HasOperation() &&
        msg.GetCommand() + 1u < kSysXCommandDisplayNameCount) {
        // The trace is empty or starts with ", " here, so putting the name in front gives "Name,
        // rest".
        const std::string name = GetSysXCommandDisplayName(msg.GetCommand());
        out = out.empty() ? name : name + out;
    }
    if (out.size() > kMessageTextLimit)
        out.resize(kMessageTextLimit);
}

void CHistoryBaseDE::GetCellTextDEData(std::string& out, uint32_t* /*colour*/, int32_t column, int32_t row) const
{
    // Held from the row lookup to the finished text, because a new record could overwrite the ring
    // bytes an entry points to.
    CCSLockGuard guard(m_pLock, "CHistoryBaseDE::GetCellTextDEData");
    switch (column) {
    case 0:
        GetNumberText(out, row);
        break;
    case 1:
        GetTimeText(out, row);
        break;
    case 2: {
        const ByteBagEntry* entry = GetEntry(row);
        if (entry == nullptr || entry->bytes == nullptr) {
            DIAG_LOG(DF_INFO, DL_ERROR, 0, "CHistoryBaseDE::GetCellTextData - ERROR pointer was NULL");
            out.clear();
            break;
        }
        const char* text = reinterpret_cast<const char*>(entry->bytes);
        // The bytes need not end in a zero. The text stops at the first zero or at the entry's
        // length, whichever comes first.
        out.assign(text, strnlen(text, entry->byteCount));
        break;
    }
    default:
        out.clear();
        break;
    }
}

// ---- Columns -----------------------------------------------------------------------------

std::string CHistoryBaseDE::GetLogFileName() const
{
    return std::string();
}

std::string CHistoryBaseDE::GetRecordText() const
{
    return std::string();
}

int32_t CHistoryBaseDE::GetColumnCount() const
{
    return 3;
}

int32_t CHistoryBaseDE::GetColumnWidth(int32_t column) const
{
    switch (column) {
    case 0:
        return 60;
    case 1:
        return 150;
    case 2:
        return 460;
    default:
        return 100;
    }
}

void CHistoryBaseDE::GetColumnHeader(std::string& out, int32_t column) const
{
    // Same order as the cases of GetCellTextDEData: number, time, message.
    static constexpr uint32_t kHeaders[] = {kNumberHeader, kTimeHeader, kMessageHeader};
    if (column < 0 || column > 2) {
        ReportAssert(kModule, __LINE__);
        out.clear();
        return;
    }
    out = GetLang().GetText(kHeaders[column]);
}

// ---- File names ------------------------------------------------------------------------

std::string CHistoryBaseDE::MakeFileTimeText()
{
    uint32_t now = static_cast<uint32_t>(platform::WallClockNow().seconds);
    // Strictly later than the last name: two files of one second never share a name.
    if (m_LastFileTime != 0 && now <= m_LastFileTime)
        now = m_LastFileTime + 1;
    // Kept even if the formatting below fails. With the clock at 1000 and the last value 1000,
    // this call uses 1001 and another in the same second 1002. After the clock is set back, the
    // values go on in steps of one second.
    m_LastFileTime = now;
    std::tm fields{};
    if (!platform::LocalFields(now, fields))
        return std::string();
    // The C library's ctime form ("Sat Dec 12 07:10:00 2026") with '.' for ':'.
    return platform::FormatTimeFields("%a %b %e %H.%M.%S %Y", fields, 64);
}
