/*
 * Matches and merges nodes of two model trees, one under the application root and one under the
 * upload root, on behalf of menu commands, drags and a worker thread. Commands start from an
 * UploadCommandState snapshot, which is tested first and then acted on. The operations take the
 * global lock, then the line locks, and release both before they open a box of their own.
 * UploadPair and UploadOneNode therefore check or look up their nodes again after a question.
 * Creating a node and uploading the whole design run on a single worker, and its option bit
 * disables the file commands meanwhile.
 */
#include "ui/shell/UploadOperations.h"

#include <cerrno>
#include <system_error>

#include "foundation/CSLockGuard.h"
#include "foundation/Diagnostics.h"
#include "foundation/Lang.h"
#include "foundation/MnemonicText.h"
#include "foundation/TickClock.h"
#include "logic/XEvents.h"
#include "model/ApplicationState.h"
#include "model/XNode.h"
#include "model/XParent.h"
#include "platform/Thread.h"
#include "settings/ProgressInfo.h"
#include "settings/UserNotification.h"
#include "system/SysXRoot.h"
#include "system/XDomain.h"
#include "ui/kit/ObjectRefs.h"

// UploadOneNode sets it after its id swap step and ResetUploadState clears it; a reset asks the
// user first only while it is set.
std::atomic<bool> CUploadOperations::s_UploadMatched{false};

namespace {

constexpr const char* kModule = "CmdHandler";
constexpr uint32_t kRootSubFamily = 1;
constexpr uint32_t kRVoxFamily = 25;
// 64 and 65 have rules of their own in GetSelectedUploadPair: 64 pairs only with 64, while 65
// pairs with any sub-family except 64.
constexpr uint32_t kNoUnit = 64;
constexpr uint32_t kAnyUnit = 65;
constexpr uint32_t kDaliLine = 7;
constexpr uint32_t kRVoxLine = 5;
constexpr uint32_t kDMXLine = 6;
// The two 38s belong to different calls, SendSwapNodeIDs and Notify, and can change independently.
constexpr uint32_t kSwapSendFlags = 38;
constexpr uint32_t kUploadedNotification = 38;

// The texts, each followed by the separator.
std::string Joined(std::initializer_list<uint32_t> ids, const char* separator)
{
    // The separator after the last text lets a caller append more directly; where nothing follows,
    // Box strips the line breaks.
    std::string text;
    for (uint32_t id : ids) {
        text += CUploadOperations::Text(id);
        text += separator;
    }
    return text;
}

// A null message marks a caller that only tests, such as CanExecuteFileCommand; the text is then
// dropped.
void AppendText(std::string* message, uint32_t id)
{
    if (message != nullptr)
        *message += CUploadOperations::Text(id);
}

// Both directions must agree: a match recorded on one side only counts as none, and so does a null
// node.
bool EachOthers(const CXNode* a, const CXNode* b)
{
    return a != nullptr && b != nullptr && a->GetMatchedNode() == b && b->GetMatchedNode() == a;
}

// The node's reset of its upload state, with the assertion of a missing one.
void ResetState(CXNode* node)
{
    if (node == nullptr)
        ReportAssert(kModule, __LINE__);
    else
        node->RecurseUploadState(0);
}

// The locks of the lines the nodes stand in, taken after the global system
// lock: the model's threads change a line (an id swap, say) holding its lock
// alone. The same lock is taken once.
class LineLocks {
public:
    // Members are constructed in declaration order, so the first node's line is locked before the
    // second's, and they are released in reverse. When both nodes share a lock, the second guard
    // gets null instead of the same lock again.
    LineLocks(const CXNode* first, const CXNode* second, const char* hint)
        : m_First(first != nullptr ? first->GetLock() : nullptr, hint),
          m_Second(second != nullptr && (first == nullptr || second->GetLock() != first->GetLock()) ? second->GetLock()
                                                                                                     : nullptr,
                   hint)
    {
    }

private:
    CCSLockGuard m_First;
    CCSLockGuard m_Second;
};

// The whole design's question and the reset's: command links with icons and no standard buttons.
TaskDialogSpec LinkDialog(uint32_t instruction, uint32_t content, TaskIcon icon, std::vector<TaskButton> links,
                          int32_t defaultId)
{
    // The callers compare the answer with the ids they put into the links: 1 and 2 for the reset,
    // 1000 and 2 for the whole design. Both pass 2 as the default, the answer that leaves the
    // model as it is.
    TaskDialogSpec spec;
    spec.title = CUploadOperations::Title(851);
    spec.instruction = CUploadOperations::Title(instruction);
    spec.content = CUploadOperations::Text(content);
    spec.icon = icon;
    spec.buttons = std::move(links);
    spec.defaultId = defaultId;
    return spec;
}

// The worker's option bits: set for its run, put back however it ends.
void SetWorkerBits(bool running)
{
    // The worker bit is set first and cleared last, so within this function the verify bit is off
    // only while the worker bit is on.
    CApplicationState& state = GetApplicationState();
    if (running) {
        state.SetOptionBitsTo(CUploadOperations::kOptionWorker, true);
        state.SetOptionBitsTo(CUploadOperations::kOptionSyncVerifyAllowed, false);
    } else {
        state.SetOptionBitsTo(CUploadOperations::kOptionSyncVerifyAllowed, true);
        state.SetOptionBitsTo(CUploadOperations::kOptionWorker, false);
    }
}

// The constructor sets nothing, because StartWorker has set the bits before the thread exists;
// only the destructor acts. Copying is ruled out, as a copy would clear the bits at its own end,
// possibly while the body still runs.
class WorkerBitsRestorer {
public:
    WorkerBitsRestorer() = default;
    ~WorkerBitsRestorer() { SetWorkerBits(false); }
    WorkerBitsRestorer(const WorkerBitsRestorer&) = delete;
    WorkerBitsRestorer& operator=(const WorkerBitsRestorer&) = delete;
};

} // namespace

CUploadOperations::CUploadOperations(IUploadFrame& frame) : m_Frame(frame) {}

// The worker uses this object and m_Frame up to its last step, and destroying a joinable
// std::thread terminates the program, so the destructor waits. The frame is held by reference and
// must outlive this object.
CUploadOperations::~CUploadOperations()
{
    JoinWorker();
}

void CUploadOperations::InstallSystemNameSource()
{
    // Captures nothing, so the source stays usable after this object is gone. The lock keeps the
    // root in place while its name is copied; without a root it returns false and leaves name
    // untouched.
    GetUserNotifications().SetCurrentRootNameSource([](std::string& name) {
        CCSLockGuard guard(&CXNode::GetGlobalLock(), "CurrentRootName");
        const CXNode* root = CXNode::GetAppRoot();
        if (root == nullptr)
            return false;
        name = root->GetName(0);
        return true;
    });
}

std::string CUploadOperations::Text(uint32_t id)
{
    return GetLang().GetText(id);
}

// Keeps the part before the first backslash and strips the mnemonic marks from it: "Upload\Sends
// the design" gives "Upload". Without a backslash find() returns npos and substr keeps the whole
// caption.
std::string CUploadOperations::Title(uint32_t id)
{
    const std::string& caption = GetLang().GetText(id);
    return WithoutMnemonic(std::string_view(caption).substr(0, caption.find('\\')));
}

// title and instruction are text ids, with instruction 0 for none, while content is finished text.
// Parts that are missing or end up empty go on as null. The style is the classic one: 0x41 is the
// information icon with OK and Cancel, 0x24 the question icon with Yes and No, 0x30 a warning with
// OK.
int32_t CUploadOperations::Box(uint32_t title, uint32_t instruction, std::string content, uint32_t style)
{
    // Each text is followed by its break; the box ends with its last text.
    while (!content.empty() && content.back() == '\n')
        content.pop_back();
    const std::string titleText = Title(title);
    // An instruction may be a command's caption: it is shown without its tip and marks.
    const std::string instructionText = instruction != 0 ? Title(instruction) : std::string();
    return m_Frame.ShowTask(CTaskDialogStyle::FromStyle(titleText.c_str(), instruction != 0 ? instructionText.c_str() : nullptr,
                                                        content.empty() ? nullptr : content.c_str(), style));
}

// ---------------------------------------------------------------- tests

bool CUploadOperations::GetSelectedUploadPair(const UploadCommandState& state, CXNode*& design, CXNode*& live)
{
    // Without both trees the output pointers are left untouched, so callers set them to null
    // beforehand. A later failure leaves them filled with the selection, which UnmatchSelectedPair
    // relies on.
    if (!state.hasDeviceTree || !state.hasUploadTree)
        return false;
    design = state.designSelection;
    live = state.liveSelection;
    if (design == nullptr || live == nullptr || !design->IsSameKindAs(live))
        return false;
    if (live->GetFamily() != kRVoxFamily)
        return true;
    const uint32_t liveSub = live->GetSubFamily();
    const uint32_t designSub = design->GetSubFamily();
    // Live 65 with design 3 is a pair and so is 64 with 64, but 65 with 64 is not: this test comes
    // first, so the wildcard below never reaches 64.
    if (liveSub == kNoUnit || designSub == kNoUnit)
        return liveSub == designSub;
    return liveSub == designSub || liveSub == kAnyUnit || designSub == kAnyUnit;
}

// Only answers whether a command is enabled; it changes nothing and shows no box. It uses the node
// pointers of the snapshot as they are and takes no lock itself, so the caller must pass nodes
// that still exist. A busy progress or a running worker disables every id, including the unknown
// ones that the default case would enable.
bool CUploadOperations::CanExecuteFileCommand(uint32_t id, const UploadCommandState& state)
{
    if (state.progressBusy || (state.optionBits & kOptionWorker) != 0)
        return false;
    const bool liveMode = state.liveApplicationMode != 0;
    switch (id) {
    case 51702:
        return state.uploadRoot != nullptr && (state.uploadRoot->GetFlags() & kChangedFlag) != 0 &&
               (state.optionBits & kOptionConverted) == 0;
    case 51703:
        return state.uploadRoot != nullptr;
    case 51705:
    case 51709: {
        if (liveMode)
            return false;
        CXNode* design = nullptr;
        CXNode* live = nullptr;
        // With a null message CheckUpload returns 0 where it would otherwise return 2, so the
        // command is enabled only for a pair that can go ahead without a further question.
        return GetSelectedUploadPair(state, design, live) && CheckUpload(id, design, live, nullptr) != 0;
    }
    case 51710: {
        if (liveMode)
            return false;
        CXNode* design = nullptr;
        CXNode* live = nullptr;
        if (!GetSelectedUploadPair(state, design, live))
            return false;
        // The focused tree decides which node of the pair is tested; with the focus elsewhere the
        // command is off.
        CXNode* node = state.focus == UploadFocus::UploadTree   ? design
                       : state.focus == UploadFocus::DeviceTree ? live
                                                                : nullptr;
        if (node == nullptr)
            return false;
        // Levels 1 to 4 need a match. Level 5 is a quiet no, whereas 0 or 6 and above are reported
        // as unexpected.
        const uint32_t level = node->GetLevel();
        if (level >= 1 && level <= 4)
            return node->GetMatchedNode() != nullptr;
        if (level != 5)
            ReportAssert(kModule, __LINE__);
        return false;
    }
    case 51711:
        if (liveMode || !state.hasUploadTree || state.designSelection == nullptr)
            return false;
        // NeedsCreate may run out of memory; the command then shows as disabled instead of the
        // exception escaping from a mere test.
        try {
            return state.designSelection->NeedsCreate();
        } catch (const std::bad_alloc&) {
            return false;
        }
    case 51712:
    case 51713:
    case 51714:
    case 51719:
    case 51720: {
        if (liveMode || state.appRoot == nullptr || state.uploadRoot == nullptr)
            return false;
        // These two also need a match state from 6 to 10, both ends included; for the other three
        // ids the two roots are enough.
        if (id == 51712 || id == 51713) {
            const uint32_t match = state.appRoot->GetMatchState();
            return match >= 6 && match <= 10;
        }
        return true;
    }
    default:
        return true;
    }
}

// Returns 0 for refused, 1 for go ahead and 2 when the nodes are not both matched and the caller
// may ask about it. 2 is given only with a message, because a caller without one has nothing to
// ask with. The reason is appended to message, so whatever it already holds stays in front.
uint32_t CUploadOperations::CheckUpload(uint32_t id, CXNode* first, CXNode* second, std::string* message)
{
    if (first == nullptr || second == nullptr)
        return 0;
    if (!first->IsSameKindAs(second)) {
        AppendText(message, 1904);
        return 0;
    }
    // Both nodes must be at 0 or 1: states 0 and 1 are settled, 1 and 2 are not.
    const bool settled = first->GetMatchState() <= 1 && second->GetMatchState() <= 1;
    switch (id) {
    case 51705:
        // The root sub-family passes at once, before the match and state tests.
        if (first->GetSubFamily() == kRootSubFamily)
            return 1;
        if (!first->IsMatched(true) || !second->IsMatched(true)) {
            AppendText(message, 1906);
            return message != nullptr ? 2 : 0;
        }
        // Being matched with each other is enough here even when the states are not settled; 51709
        // has no such way out.
        if (settled || first->IsMatchedWith(second))
            return 1;
        AppendText(message, 1905);
        return 0;
    case 51709:
        // Unlike in 51705, the root sub-family skips only the match test; its states must still be
        // settled.
        if (first->GetSubFamily() == kRootSubFamily || (first->IsMatched(true) && second->IsMatched(true))) {
            if (settled)
                return 1;
            AppendText(message, 1905);
            return 0;
        }
        AppendText(message, 1906);
        return message != nullptr ? 2 : 0;
    default:
        ReportAssert(kModule, __LINE__);
        return 0;
    }
}

// ---------------------------------------------------------------- pairs

UploadCommandState CUploadOperations::Alive(UploadCommandState state)
{
    // Works on its own copy of the snapshot and clears selections that are gone, leaving the roots
    // and tree flags alone. The callers hold the global lock around it and around the use of the
    // result, since a node could disappear right after the test otherwise.
    if (IsNodeAlive(state.liveSelection) == nullptr)
        state.liveSelection = nullptr;
    if (IsNodeAlive(state.designSelection) == nullptr)
        state.designSelection = nullptr;
    return state;
}

// Works in separately locked steps with the boxes between them: stale states are cleared, the
// roots are matched, source is merged into target, and the upload state above the application root
// is refreshed. UploadSelectedPair passes the live node as target and the design node as source;
// UploadRoots passes the application root as target.
void CUploadOperations::UploadPair(CXNode* target, CXNode* source, CSysXRoot* appRoot, CSysXRoot* uploadRoot)
{
    if (target == nullptr || source == nullptr) {
        DIAG_LOG(DF_UI, DL_ERROR, 0,
                 "Either the system you are trying to upload to or the system to be uploaded is Null!");
        return;
    }
    CExLock& global = CXNode::GetGlobalLock();
    bool rootsAsked = false;
    {
        CCSLockGuard guard(&global, "CCmdHandler::UploadPair");
        LineLocks lines(target, source, "CCmdHandler::UploadPair");
        // Nodes that are already each other's match keep their states; otherwise both are cleared,
        // so that the matching below does not start from states left by earlier partners.
        if (!EachOthers(source, target)) {
            source->RecurseUploadState(0);
            target->RecurseUploadState(0);
        }
        // Read now and kept, because source may be gone by the time the last step needs to know.
        rootsAsked = source->GetSubFamily() == kRootSubFamily;
    }
    if (rootsAsked) {
        const std::string content = Joined({1929, 1930, 1931, 1932, 1933, 1934}, "\n\n") +
                                    Joined({1935, 1936}, "\n") + Text(1937);
        if (Box(1948, 0, content, 0x41) != TA_OK)
            return;
        bool matched = true;
        {
            CCSLockGuard guard(&global, "CCmdHandler::UploadPair");
            LineLocks lines(appRoot, uploadRoot, "CCmdHandler::UploadPair");
            if (uploadRoot != nullptr && appRoot != nullptr)
                matched = uploadRoot->MatchWith(appRoot, true, nullptr);
        }
        if (!matched) {
            Box(1948, 1938, Text(1928), 0x30);
            return;
        }
    } else {
        // For nodes other than roots no question is asked, and a root match that fails ends the
        // upload without a box.
        CCSLockGuard guard(&global, "CCmdHandler::UploadPair");
        LineLocks lines(appRoot, uploadRoot, "CCmdHandler::UploadPair");
        if (uploadRoot == nullptr || appRoot == nullptr || !uploadRoot->MatchWith(appRoot, true, nullptr))
            return;
    }
    // Set only after the last early return, so that each path that reaches it also gets to the
    // line that switches it off.
    m_Frame.SetWaitCursor(true);
    bool same = false;
    {
        CCSLockGuard guard(&global, "CCmdHandler::UploadPair");
        // The nodes may have gone while the question was open.
        if (IsNodeAlive(target) != nullptr && IsNodeAlive(source) != nullptr) {
            LineLocks lines(target, source, "CCmdHandler::UploadPair");
            // A merged state of 0 or 1 means there was no difference to upload. The result is kept
            // in a flag so that the box opens after the locks are released; if a node has gone,
            // the flag stays false and no box appears.
            same = target->MergeMatchState(source) <= 1;
        }
    }
    if (same)
        Box(1948, 1939, Joined({1940, 1941}, "\n\n"), 0x40);
    {
        CCSLockGuard guard(&global, "CCmdHandler::UploadPair");
        LineLocks lines(appRoot, uploadRoot, "CCmdHandler::UploadPair");
        // Only an upload of the roots themselves matches the local domains too; the refresh of the
        // parent below runs for other nodes as well.
        if (rootsAsked && appRoot != nullptr && uploadRoot != nullptr)
            appRoot->MatchLocalDomains(uploadRoot);
        if (appRoot != nullptr && appRoot->GetParent() != nullptr)
            appRoot->GetParent()->UpdateUploadState();
    }
    m_Frame.SetWaitCursor(false);
}

void CUploadOperations::UploadSelectedPair(const UploadCommandState& state)
{
    CXNode* design = nullptr;
    CXNode* live = nullptr;
    bool pair = false;
    {
        // The lock covers only the choice of the pair. UploadPair takes it again step by step,
        // because it may open boxes in between.
        CCSLockGuard guard(&CXNode::GetGlobalLock(), "CCmdHandler::UploadSelectedPair");
        pair = GetSelectedUploadPair(Alive(state), design, live);
    }
    if (pair)
        UploadPair(live, design, state.appRoot, state.uploadRoot);
    else
        Box(1948, 0, Joined({1942, 1943, 1934, 1944, 1945}, "\n\n") + Text(1937), 0x40);
}

void CUploadOperations::UploadRoots(CSysXRoot* appRoot, CSysXRoot* uploadRoot)
{
    // The roots serve twice: as the pair to merge and as the roots that are matched first.
    if (appRoot != nullptr && uploadRoot != nullptr)
        UploadPair(appRoot, uploadRoot, appRoot, uploadRoot);
    else
        Box(1948, 0, Joined({1942, 1943, 1934, 1944, 1945}, "\n\n") + Text(1937), 0x40);
}

void CUploadOperations::UploadOneNode(CXNode* live, CXNode* design)
{
    if (live == nullptr || design == nullptr)
        return;
    CExLock& global = CXNode::GetGlobalLock();
    // From here the reference numbers identify the nodes. The pointers hold only while the lock
    // does and are resolved anew each time it is taken again.
    const uint32_t liveRef = ObjectRefs::RefFor(live);
    const uint32_t designRef = ObjectRefs::RefFor(design);
    bool ask = false;
    {
        CCSLockGuard guard(&global, "CCmdHandler::UploadOneNode");
        // Only nodes of level 4 or more with different ids lead to the question. Live id 3 against
        // design id 7 asks at level 4; at level 3, or with equal ids, the matching starts at once.
        ask = live->GetID() != design->GetID() && design->GetLevel() >= 4;
    }
    bool swapped = false;
    if (ask) {
        // Any answer but Yes ends the whole operation, so the nodes are not matched either.
        if (Box(1949, 0, Joined({1909, 1910, 1911, 1237}, "\n\n"), 0x24) != TA_Yes)
            return;
        CCSLockGuard guard(&global, "CCmdHandler::UploadOneNode");
        // The question let the lock go: the two nodes are looked up again.
        live = ObjectRefs::Resolve(liveRef);
        design = ObjectRefs::Resolve(designRef);
        if (live == nullptr || design == nullptr)
            return;
        LineLocks lines(live, design, "CCmdHandler::UploadOneNode");
        CXParent* liveParent = live->GetParent();
        CXParent* designParent = design->GetParent();
        if (liveParent != nullptr && designParent != nullptr) {
            CXParent* line = nullptr;
            // The live parent's sub-family decides which line sends the swap: 7 uses the live
            // node's parent, 5 and 6 the design node's parent. Another value is reported and sends
            // nothing, but the matching below still takes place.
            switch (liveParent->GetSubFamily()) {
            case kDaliLine: line = liveParent; break;
            case kRVoxLine:
            case kDMXLine: line = designParent; break;
            default: ReportAssert(kModule, __LINE__); break;
            }
            if (line != nullptr)
                line->SendSwapNodeIDs(live->GetID(), design->GetID(), live->GetID(), kSwapSendFlags);
            if (design->GetRootNode() != nullptr)
                SetUploadMatched(true);
            else
                ReportAssert(kModule, __LINE__);
            // Remembered for the end, where the tree selection follows the node only if this
            // branch was taken.
            swapped = true;
        }
    }
    m_Frame.SetWaitCursor(true);
    {
        CCSLockGuard guard(&global, "CCmdHandler::UploadOneNode");
        live = ObjectRefs::Resolve(liveRef);
        design = ObjectRefs::Resolve(designRef);
        if (live != nullptr && design != nullptr) {
            LineLocks lines(live, design, "CCmdHandler::UploadOneNode");
            live->MatchWith(design, true, m_Frame.OwnerWindow());
        }
    }
    m_Frame.SetWaitCursor(false);
    if (swapped) {
        CCSLockGuard guard(&global, "CCmdHandler::UploadOneNode");
        // The lock was free since the matching, so the design node is resolved once more before
        // its partner is shown.
        if (CXNode* node = ObjectRefs::Resolve(designRef))
            ShowMatchedNodeInOtherTree(node);
    }
}

void CUploadOperations::UploadSelectedNode(const UploadCommandState& state)
{
    CXNode* design = nullptr;
    CXNode* live = nullptr;
    bool pair = false;
    {
        CCSLockGuard guard(&CXNode::GetGlobalLock(), "CCmdHandler::UploadSelectedNode");
        pair = GetSelectedUploadPair(Alive(state), design, live);
    }
    if (pair)
        UploadOneNode(live, design);
    else
        Box(1949, 0, Text(1912), 0x40);
}

// Climbs before it matches, so the highest unmatched pair is matched first and a and b last. The
// climb stops at parents that are already each other's match or where one side has no parent; a
// failure higher up prevents the matches below it. If the parents are unmatched but the
// grandparents are matched, two calls do the work: the parents' and then this one. It takes no
// lock, so the caller must hold the locks.
bool CUploadOperations::MatchParents(CXNode* a, CXNode* b)
{
    if (a == nullptr || b == nullptr)
        return false;
    CXParent* pa = a->GetParent();
    CXParent* pb = b->GetParent();
    if (pa != nullptr && pb != nullptr && !EachOthers(pa, pb) && !MatchParents(pa, pb))
        return false;
    return a->MatchWith(b, false, nullptr);
}

void CUploadOperations::ShowMatchedNodeInOtherTree(CXNode* node)
{
    if (node == nullptr || node->GetMatchedNode() == nullptr)
        return;
    // Tells which tree node itself stands in, since its partner is to be shown in the other. The
    // upload root is compared directly as well as through GetRootNode.
    const bool fromUpload = node->GetRootNode() == CXNode::GetUploadRoot() || node == CXNode::GetUploadRoot();
    m_Frame.ShowNodeInTree(node->GetMatchedNode(), fromUpload, true);
}

void CUploadOperations::UnmatchSelectedPair(const UploadCommandState& state)
{
    CXNode* design = nullptr;
    CXNode* live = nullptr;
    bool bothMatched = false;
    {
        CCSLockGuard guard(&CXNode::GetGlobalLock(), "CCmdHandler::UnmatchSelectedPair");
        // The result is ignored on purpose: two selected nodes that are each other's match are
        // separated even if they would not be accepted as an upload pair.
        GetSelectedUploadPair(Alive(state), design, live);
        bothMatched = EachOthers(design, live);
        if (bothMatched) {
            LineLocks lines(live, design, "CCmdHandler::UnmatchSelectedPair");
            m_Frame.SetWaitCursor(true);
            // The design side goes first, and live is used again only after the check that it
            // survived. The match is looked at once more because clearing one side may have
            // cleared the other.
            design->ClearMatch();
            // Dropping a created twin's match deletes the twin.
            if (IsNodeAlive(live) != nullptr && live->GetMatchedNode() != nullptr)
                live->ClearMatch();
            m_Frame.SetWaitCursor(false);
        }
    }
    // 1913 is for two selected nodes that are not matched with each other, 1914 for a selection
    // that lacks one. The pointers are only compared with null here, as the lock is already
    // released.
    if (!bothMatched)
        Box(1958, 0, Text(design != nullptr && live != nullptr ? 1913 : 1914), 0x40);
}

// ---------------------------------------------------------------- roots

void CUploadOperations::ResetRootUploadState(CSysXRoot* root, bool fields)
{
    // The local domain and its three containers are reset by calls of their own after the root.
    // The caller holds the locks and passes a root that is not null; fields is true only for the
    // upload root, whose match addresses are cleared too.
    root->RecurseUploadState(0);
    if (fields)
        root->ClearMatchAddress();
    CXDomain* router = root->GetLocalDomain();
    if (router == nullptr) {
        // The containers are reached through the local domain, so without it there is nothing
        // further to reset.
        ReportAssert(kModule, __LINE__);
        return;
    }
    router->RecurseUploadState(0);
    ResetState(router->GetConditionsContainer());
    ResetState(router->GetSchedulerContainer());
    ResetState(router->GetRoutingsContainer());
}

void CUploadOperations::ResetUploadState(bool ask, CSysXRoot* appRoot, CSysXRoot* uploadRoot)
{
    // The question is asked before the locks are taken and only if there is something to lose: an
    // upload root whose matched flag is set. Only answer 1 goes on to the reset.
    if (ask && uploadRoot != nullptr && IsUploadMatched()) {
        const TaskDialogSpec spec = LinkDialog(1915, 1916, TaskIcon::Information,
                                               {{Text(1953) + "\n" + Text(1917), 1}, {Text(1956) + "\n" + Text(1955), 2}}, 2);
        if (m_Frame.ShowTask(spec) != 1)
            return;
    }
    CCSLockGuard guard(&CXNode::GetGlobalLock(), "CCmdHandler::ResetUploadState");
    LineLocks lines(appRoot, uploadRoot, "CCmdHandler::ResetUploadState");
    // Each root is reset on its own, so one of them may be null. The matched flag is cleared
    // together with the upload root's states.
    if (uploadRoot != nullptr) {
        SetUploadMatched(false);
        ResetRootUploadState(uploadRoot, true);
    }
    if (appRoot != nullptr)
        ResetRootUploadState(appRoot, false);
}

void CUploadOperations::MatchRoots(CSysXRoot* appRoot, CSysXRoot* uploadRoot)
{
    if (uploadRoot == nullptr || appRoot == nullptr) {
        ReportAssert(kModule, __LINE__);
        return;
    }
    bool matched = false;
    {
        CCSLockGuard guard(&CXNode::GetGlobalLock(), "CCmdHandler::MatchRoots");
        LineLocks lines(appRoot, uploadRoot, "CCmdHandler::MatchRoots");
        matched = uploadRoot->MatchWith(appRoot, true, nullptr);
        // RestoreMatch builds on the match just made, so it runs under the same locks, before
        // another thread can change either tree. The repaint and the box wait until they are
        // released.
        if (matched) {
            m_Frame.SetWaitCursor(true);
            uploadRoot->RestoreMatch(appRoot);
            m_Frame.SetWaitCursor(false);
        }
    }
    if (matched)
        m_Frame.Repaint();
    else
        Box(1962, 1927, Text(1928), 0x30);
}

// ---------------------------------------------------------------- drag

void CUploadOperations::OnUpload(uint32_t liveRef, uint32_t designRef, bool modifierHeld)
{
    m_Frame.ClearDeviceTreeSelection();
    CExLock& global = CXNode::GetGlobalLock();
    // The boxes are shown with the lock let go, so that the model's threads
    // go on meanwhile; the nodes are looked up again after each.
    const auto resolve = [liveRef, designRef](CXNode*& live, CXNode*& design) {
        live = ObjectRefs::Resolve(liveRef);
        design = ObjectRefs::Resolve(designRef);
        return live != nullptr && design != nullptr;
    };
    CXNode* live = nullptr;
    CXNode* design = nullptr;
    std::string message;
    // The decision is made under the locks and stored here, then carried out after they are
    // released, because most outcomes open a box or call an operation that does its own locking.
    enum class Next { Nothing, Pair, One, AskParents, Refuse, Create, NotOnItsLine } next = Next::Nothing;
    uint32_t title = 1949;
    {
        CCSLockGuard guard(&global, "CCmdHandler::OnUpload");
        if (!resolve(live, design))
            return;
        LineLocks lines(live, design, "CCmdHandler::OnUpload");
        if (live->IsSameKindAs(design)) {
            // With the modifier the drag uploads the whole pair under the rules of 51705, and
            // answer 2 is refused like 0. Without it the rules of 51709 apply, and 2 leads to the
            // question about the parents.
            if (modifierHeld) {
                title = 1948;
                next = CheckUpload(51705, live, design, &message) == 1 ? Next::Pair : Next::Refuse;
            } else {
                switch (CheckUpload(51709, live, design, &message)) {
                case 1: next = Next::One; break;
                case 2: next = Next::AskParents; break;
                default: next = Next::Refuse; break;
                }
            }
        } else if (live->GetSubFamily() == kDaliLine && (design->IsControlDevice() || design->IsLoadDevice())) {
            // Nodes of different kinds are accepted only when a control or load device is dropped
            // on a live line of sub-family 7. A new node is created if the design parent is
            // matched with just that line; otherwise a box explains the refusal. Other
            // combinations stay at Nothing and end without a word.
            next = design->GetParent() != nullptr && design->GetParent()->GetMatchedNode() == live ? Next::Create
                                                                                                    : Next::NotOnItsLine;
        }
    }
    switch (next) {
    case Next::Nothing:
        return;
    case Next::Refuse:
        Box(title, 0, message, 0x40);
        return;
    case Next::Pair:
        // The casts give null if a root is missing or of another type, which UploadPair tests for.
        UploadPair(live, design, dynamic_cast<CSysXRoot*>(CXNode::GetAppRoot()),
                   dynamic_cast<CSysXRoot*>(CXNode::GetUploadRoot()));
        return;
    case Next::One:
        UploadOneNode(live, design);
        return;
    case Next::AskParents: {
        // message already holds the reason from CheckUpload; the question is added below it.
        message += "\n\n" + Text(1907);
        if (Box(1949, 0, message, 0x44) != TA_Yes)
            return;
        bool matched = false;
        {
            CCSLockGuard guard(&global, "CCmdHandler::OnUpload");
            if (!resolve(live, design))
                return;
            LineLocks lines(live, design, "CCmdHandler::OnUpload");
            // Only the parents and those above them are matched here. The two nodes follow in
            // UploadOneNode, outside this lock, because it may ask about differing ids.
            matched = MatchParents(live->GetParent(), design->GetParent());
        }
        if (matched)
            UploadOneNode(live, design);
        return;
    }
    case Next::NotOnItsLine:
        Box(1960, 0, Text(1908), 0x40);
        return;
    case Next::Create: {
        CCSLockGuard guard(&global, "CCmdHandler::OnUpload");
        if (!resolve(live, design))
            return;
        LineLocks lines(live, design, "CCmdHandler::OnUpload");
        // The new node is shown only if the creation succeeded and left a partner behind; the
        // locks are held until then so that the partner cannot vanish.
        if (design->UploadCreate(m_Frame.OwnerWindow()) && design->GetMatchedNode() != nullptr)
            m_Frame.ShowNodeInTree(design->GetMatchedNode(), true, false);
        return;
    }
    }
}

// ---------------------------------------------------------------- workers

bool CUploadOperations::IsWorkerRunning() const
{
    return m_bWorkerRunning.load();
}

void CUploadOperations::JoinWorker()
{
    // Not joinable before the first start or after an earlier join, so repeated calls do nothing.
    // The worker must not call this itself, as a thread cannot wait for its own end.
    if (m_Worker.joinable())
        m_Worker.join();
}

// Returns false if a worker is still running or the thread cannot be started; body has not run in
// either case. The test, the join and the store are separate steps, so calls belong on one thread.
// The join also matters for the assignment below: assigning to a std::thread that is still
// joinable terminates the program.
bool CUploadOperations::StartWorker(std::function<void()> body)
{
    if (m_bWorkerRunning.load())
        return false;
    // The last worker has ended its body: only its return is left to wait for.
    JoinWorker();
    m_bWorkerRunning.store(true);
    // Set before the thread runs, so that no test of the window lets a second
    // operation in before the worker has started.
    SetWorkerBits(true);
    try {
        // The platform's default stack: the body's calls reach deep into the model.
        m_Worker = std::thread([this, body = std::move(body)] {
            platform::NameThread(platform::CurrentThreadId(), kWorkerName);
            {
                // The inner scope puts the option bits back before the running flag drops. In the
                // other order a new StartWorker could set its bits and then lose them to the
                // worker that is just ending.
                WorkerBitsRestorer bits;
                body();
            }
            m_bWorkerRunning.store(false);
            // Comes after the flag, so the frame already finds the worker idle when it is told.
            m_Frame.WorkerFinished();
        });
    } catch (const std::system_error& error) {
        // Takes back both settings made above; otherwise the commands would stay disabled with no
        // thread to enable them again. m_Worker is still empty, since the assignment did not
        // happen.
        SetWorkerBits(false);
        m_bWorkerRunning.store(false);
        DIAG_LOG(DF_UI, DL_ERROR, 0, "UploadWorkerThread - StartThread failed with gle: %u",
                 static_cast<unsigned>(error.code().value()));
        return false;
    }
    return true;
}

bool CUploadOperations::StartCreateWorker(uint32_t designRef)
{
    // Only the reference number crosses to the thread, as the node may be gone before the body
    // runs.
    return StartWorker([this, designRef] { CreateSelectedNode(designRef); });
}

bool CUploadOperations::StartWholeDesignWorker(CSysXRoot* appRoot, CSysXRoot* uploadRoot)
{
    // Asked here, before the thread starts, and handed over as a value; it only chooses the text
    // of the question.
    const bool localNodeLive = m_Frame.IsLocalNodeLive();
    return StartWorker(
        [this, appRoot, uploadRoot, localNodeLive] { UploadWholeDesign(appRoot, uploadRoot, localNodeLive); });
}

void CUploadOperations::CreateSelectedNode(uint32_t designRef)
{
    CCSLockGuard guard(&CXNode::GetGlobalLock(), "UploadWorkerThread");
    CXNode* design = ObjectRefs::Resolve(designRef);
    if (design == nullptr)
        return;
    // The locks of the application root and the design node are held for the whole creation.
    LineLocks lines(CXNode::GetAppRoot(), design, "UploadWorkerThread");
    // A created node below level 4 is not selected in the tree.
    if (design->UploadCreate(m_Frame.OwnerWindow()) && design->GetLevel() >= 4 && design->GetMatchedNode() != nullptr)
        m_Frame.ShowNodeInTree(design->GetMatchedNode(), true, false);
}

// Runs on the worker thread: it asks, uploads the containers around the root's own upload in a
// fixed order, passes on the changes, resets the match states and reports. The global lock is
// taken in short scopes, so the local domain is fetched again in each instead of being kept.
void CUploadOperations::UploadWholeDesign(CSysXRoot* appRoot, CSysXRoot* uploadRoot, bool localNodeLive)
{
    const TaskDialogSpec question =
        LinkDialog(1961, localNodeLive ? 1918 : 1919, TaskIcon::Question,
                   {{Text(851) + "\n", 1000}, {Text(1247) + "\n" + Text(1925), 2}}, 2);
    const int32_t answer = m_Frame.ShowTask(question);
    m_Frame.Repaint();
    if (answer != 1000)
        return;
    CApplicationState& state = GetApplicationState();
    // Set until the last line. There is no return in between, so the paths with a missing root or
    // router clear it too.
    state.SetOptionBitsTo(kOptionUploadingDesign, true);
    if (uploadRoot == nullptr)
        ReportAssert(kModule, __LINE__);
    CExLock& global = CXNode::GetGlobalLock();
    bool routerLive = false;
    bool tooFewPresent = false;
    bool haveRouter = false;
    {
        CCSLockGuard guard(&global, "CCmdHandler::UploadWholeDesign");
        haveRouter = appRoot != nullptr && appRoot->GetLocalDomain() != nullptr;
    }
    if (!haveRouter) {
        ReportAssert(kModule, __LINE__);
    } else {
        // One stamp covers all uploads below and the notification of the changes; it goes back to
        // 0 only after the states are reset and the sequences recalculated.
        SetUploadTimeStamp(NowSeconds());
        const auto upload = [](CXParent* container, bool live) {
            if (container == nullptr)
                ReportAssert(kModule, __LINE__);
            else
                container->Upload(live);
        };
        {
            CCSLockGuard guard(&global, "CCmdHandler::UploadWholeDesign");
            upload(appRoot->GetLocalDomain()->GetConditionsContainer(), false);
        }
        // The root paces its routers and takes the locks for each itself.
        appRoot->Upload(appRoot->IsLive());
        CProgressInfo& progress = GetProgressInfo();
        // Noted after the root's upload, so that the end of the function stops only a progress of
        // this same type.
        const uint32_t progressType = progress.GetType();
        {
            CCSLockGuard guard(&global, "CCmdHandler::UploadWholeDesign");
            CXDomain* router = appRoot->GetLocalDomain();
            if (router != nullptr) {
                upload(router->GetSchedulerContainer(), false);
                CXParent* routings = router->GetRoutingsContainer();
                upload(routings, false);
                // The trigger maps are rebuilt after the routings are uploaded, so that they
                // include the new ones. A missing container makes the cast null and is skipped;
                // upload has already reported it.
                if (auto* events = dynamic_cast<CXEvents*>(routings))
                    events->RebuildTriggerMaps();
                CXParent* groups = router->GetGroupsContainer();
                // The null test protects only the IsLive call; upload still receives the null and
                // reports it.
                upload(groups, groups != nullptr && groups->IsLive());
            } else {
                ReportAssert(kModule, __LINE__);
            }
        }
        // The uploads mark what they changed; it goes to the routers now,
        // under the one time stamp, as every applied edit does.
        appRoot->NotifyChangesHaveBeenApplied(false);
        GetUserNotifications().Notify(kUploadedNotification, nullptr);
        // No question this time, as the user has already agreed to the whole upload. The states
        // are cleared only now because the uploads above work from them.
        ResetUploadState(false, appRoot, uploadRoot);
        {
            CCSLockGuard guard(&global, "CCmdHandler::UploadWholeDesign");
            appRoot->RecalculateSequences();
            CXDomain* router = appRoot->GetLocalDomain();
            // The facts for the final box are read under the lock into flags, as the box itself
            // opens without it.
            routerLive = router != nullptr && router->IsLive();
            tooFewPresent = appRoot->GetChildCount() > CSysXRoot::GetPresentRouterCount();
        }
        SetUploadTimeStamp(0);
        // The containers uploaded after the routers count into the root's
        // progress once it has ended; it ends with them, or it would stay busy.
        if (progress.IsBusy() && progress.GetType() == progressType)
            progress.Stop();
        // With a live local router, 3 children and 2 present routers the box appears; with 3 of
        // each, status 128 is cleared instead. It is also cleared when the local router is not
        // live, whatever the counts.
        if (routerLive && tooFewPresent) {
            Box(1961, 0, Joined({1926, 1947, 1951, 1946}, "\n\n"), 0x40);
        } else {
            CCSLockGuard guard(&global, "CCmdHandler::UploadWholeDesign");
            appRoot->ClearNodeStatus(128, 0);
        }
    }
    m_Frame.Repaint();
    state.SetOptionBitsTo(kOptionUploadingDesign, false);
}
