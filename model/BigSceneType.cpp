/*
 * Builds, compares and describes the word that packs group, scene code and action. SetByXMsg turns
 * a system message into such a word, and the comparisons test one word against another, asking
 * GetLastSceneInBlock for group state where an action alone does not tell the outcome. The text
 * functions name the parts from language texts and node names. Block counts and full descriptions
 * exist only in start-up mode 5, so the mode must be set before they are used. Group state,
 * routing names and the local node come through atomic function pointers, each with a fallback
 * while it is null.
 */
#include "model/BigSceneType.h"

#include <atomic>
#include <cstdio>

#include "foundation/CSLockGuard.h"
#include "foundation/Diagnostics.h"
#include "foundation/Lang.h"
#include "model/ApplicationState.h"
#include "model/SysXMessageWrapper.h"
#include "model/SysXMsg.h"
#include "model/SysXMsgTrace.h"
#include "model/XNode.h"

namespace {

constexpr const char* kModule = "BigSceneType";

// The only layout whose counts are defined: router mode.
constexpr int32_t kRouterLayoutMode = 5;
constexpr uint8_t kBlocksInRouterLayout = 8;

// Language texts.
constexpr uint32_t kTextRecallAction = 7;
constexpr uint32_t kTextAllGroups = 63;
constexpr uint32_t kTextNoGroup = 912;
constexpr uint32_t kTextNoGroupOtherLayout = 943;
constexpr uint32_t kTextGroupNumber = 941;
constexpr uint32_t kTextScene = 1622;
constexpr uint32_t kTextBlockFormat = 2065;
constexpr uint32_t kTextNoBlockLayout = 2067;
constexpr uint32_t kTextUnknownAction = 2529;

// Commands SetByXMsg expresses.
constexpr uint16_t kCmdDirectLevelLastTP = 0;
constexpr uint16_t kCmdCallSceneLastTP = 1;
constexpr uint16_t kCmdDirectProportionWithSceneMask = 11;
constexpr uint16_t kCmdDirectLevelSceneMask = 21;
constexpr uint16_t kCmdDirectProportion = 39;
constexpr uint16_t kCmdStoreSceneCurrentLevel = 41;
constexpr uint16_t kCmdModifyLevelWithSceneMask = 45;
constexpr uint16_t kCmdModifyLevel = 46;
constexpr uint16_t kCmdCallSceneLEDOnly = 56;

// Action codes the comparisons and texts name.
constexpr uint8_t kActionMaxGroup = 16;
constexpr uint8_t kActionMinGroup = 17;
constexpr uint8_t kActionOffGroup = 18;
constexpr uint8_t kActionStoreScene = 27;
constexpr uint8_t kActionProportionKeyGroup = 28;
constexpr uint8_t kActionModifierUp = 29;
constexpr uint8_t kActionModifierDown = 30;
constexpr uint8_t kActionNotUsed = 34;
constexpr uint8_t kActionDirectLevel = 36;
constexpr uint8_t kActionDirectLevelSlide = 37;
constexpr uint8_t kActionDirectLevelKeyScene = 50;
constexpr uint8_t kActionLedOnly = 56;
constexpr uint8_t kActionMaxBlock = 58;
constexpr uint8_t kActionMinBlock = 59;
constexpr uint8_t kActionOffBlock = 60;
constexpr uint8_t kActionMaxScene = 61;
constexpr uint8_t kActionMinScene = 62;
constexpr uint8_t kActionOffScene = 63;
constexpr uint8_t kActionTouchDim = 64;
constexpr uint8_t kActionLastLevelGroup = 67;

// A level in 1/512 percent.
constexpr uint32_t kFullLevel = 51200;

// The answer of a groups container that knows nothing of the group or block.
constexpr uint16_t kNothingRecalled = 0xFFFF;
constexpr uint16_t kLastSceneOfBlock = 15;

std::atomic<GroupLastSceneQuery> g_groupLastScene{nullptr};
std::atomic<RoutingEntryNameQuery> g_routingEntryName{nullptr};
std::atomic<ForwardEntryQuery> g_forwardEntry{nullptr};
std::atomic<LocalNodeQuery> g_localNode{nullptr};

bool InRouterLayout()
{
    return GetApplicationState().GetStartUpMode() == kRouterLayoutMode;
}

std::string Text(uint32_t id)
{
    return GetLang().GetTextA(id);
}

// Whether a text is a printf format of exactly one integer: a language file
// is outside input, and a "%s" in it must not read an argument that is not there.
bool IsIntegerFormat(const std::string& text)
{
    // Accepts flags, a width and one of d, i, u, x or X; a precision or length modifier reaches
    // the default case and is refused. "Block %u" and "%02d" pass, while "%ld", "%.1d" and "%u/%u"
    // fail.
    int conversions = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%')
            continue;
        // Steps onto the character after the percent sign. A doubled sign prints a plain percent
        // and takes no argument, so both are passed over: "100%% %u" counts one conversion.
        ++i;
        if (i < text.size() && text[i] == '%')
            continue;
        while (i < text.size() && (text[i] == '-' || text[i] == '+' || text[i] == ' ' || text[i] == '#' || text[i] == '0'))
            ++i;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9')
            ++i;
        // The text ended inside a conversion, so there is no specifier left to judge.
        if (i >= text.size())
            return false;
        switch (text[i]) {
        case 'd': case 'i': case 'u': case 'x': case 'X':
            ++conversions;
            break;
        default:
            return false;
        }
    }
    return conversions == 1;
}

// A language text used as the format of one number; a text that is no such
// format is shown followed by a blank and the number.
std::string FormatTextWithNumber(uint32_t id, uint32_t number)
{
    const std::string format = Text(id);
    char buffer[256];
    if (IsIntegerFormat(format)) {
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
        // The number is the single argument for the single conversion IsIntegerFormat has found; a
        // result over 255 bytes is cut to fit the buffer.
        std::snprintf(buffer, sizeof buffer, format.c_str(), number);
#pragma GCC diagnostic pop
    } else {
        std::snprintf(buffer, sizeof buffer, "%s %u", format.c_str(), number);
    }
    return buffer;
}

struct ActionNameRow {
    uint8_t code;
    uint16_t textId;
};

// Searched from the front by GetActionName, so the order of rows does not matter while each code
// occurs once. The rows of codes 14 and 15 serve direct calls of GetActionName, since
// GetActionText answers those two before it looks here.
constexpr ActionNameRow kActionNameTexts[] = {
    {0, 25},     {1, 6},      {2, 14},     {3, 9},      {4, 18},     {5, 1111},   {6, 23},     {7, 5},
    {8, 13},     {9, 33},     {12, 2668},  {13, 2669},  {14, 2670},  {15, 2671},  {16, 1096},  {17, 1097},
    {18, 1102},  {27, 1119},  {29, 1099},  {30, 1098},  {34, 1101},  {36, 1062},  {37, 1062},  {39, 1112},
    {64, 1126},  {71, 31},    {72, 30},    {73, 1061},  {74, 1055},  {75, 1058},  {76, 1060},  {77, 1059},
    {80, 26},    {81, 34},    {82, 2071},  {84, 15},    {85, 4},     {86, 17},    {96, 2105},  {97, 2106},
    {98, 2161},  {105, 2623}, {106, 3032}, {107, 3033}, {108, 3035}, {109, 3036}, {110, 3038}, {111, 3039},
    {112, 3041}, {113, 3042},
};

} // namespace

// ---- Value operations ------------------------------------------------------------------

BigSceneType::BigSceneType(uint16_t group, uint8_t block, uint8_t scene, uint8_t action) : m_Word(0)
{
    Set(group, block, scene, action);
}

BigSceneType::BigSceneType(const CXMsg& msg) : m_Word(0)
{
    // SetByXMsg stores the group before some of its refusals, so a refused message can leave a
    // half-filled word; clearing it keeps that group from being taken for a real one.
    if (!SetByXMsg(msg)) {
        ReportAssert(kModule, __LINE__);
        m_Word = 0;
    }
}

void BigSceneType::Set(uint16_t group, uint8_t block, uint8_t scene, uint8_t action)
{
    // No range check of the block: a block of 8 or more makes a special code.
    m_Word = (static_cast<uint32_t>(group) << 16) | (static_cast<uint32_t>(block & 0x0F) << 12) | (m_Word & 0x0FFFu);
    // The low 12 bits were kept above, so the old scene stands when SetScene refuses one over 15.
    // Group 5, block 2, scene 3 and action 14 give the word 0x0005230E.
    SetScene(scene);
    SetAction(action);
}

void BigSceneType::SetAction(uint8_t code)
{
    // Key actions use codes the names do not cover; the report marks the
    // caller, the code is kept all the same.
    if (code >= kFirstInvalidAction)
        ReportAssert(kModule, __LINE__);
    m_Word = (m_Word & ~0xFFu) | code;
}

void BigSceneType::SetScene(uint8_t scene)
{
    if (scene > 15) {
        ReportAssert(kModule, __LINE__);
        return;
    }
    m_Word = (m_Word & ~0x0F00u) | (static_cast<uint32_t>(scene) << 8);
}

bool BigSceneType::SetGroup(uint16_t group)
{
    const bool changed = Group() != group;
    m_Word = (m_Word & 0xFFFFu) | (static_cast<uint32_t>(group) << 16);
    return changed;
}

uint8_t BigSceneType::GetBlock() const
{
    // In a special code the upper four bits are part of the code: 0x82 is the maximum, not scene 2
    // of block 8.
    return SceneByte() >= kFirstSpecialScene ? 0 : static_cast<uint8_t>(SceneByte() >> 4);
}

// Reads bits 12-15 directly, because GetBlock gives 0 for a special code and would hide a block of
// 8 or more. With 8 blocks, scene byte 0x93 becomes 0x03 and the scene bits stay. Outside router
// mode GetNumBlocks gives 0, so the block is cleared whatever it was.
void BigSceneType::ClampBlock()
{
    if (Action() != kSceneRecall && Action() != kConstantLight)
        return;
    if (((m_Word >> 12) & 0x0F) >= GetNumBlocks())
        m_Word &= ~0xF000u;
}

// Unused and direct level actions first become a recall and then share its case: scene 5 with
// blockCode 0x20 gives 0x25. SetAction touches only the low byte, so the scene can still be read
// afterwards. The low four bits of blockCode must be 0, or the sum changes the scene too.
void BigSceneType::ChangeBlock(uint8_t blockCode)
{
    switch (Action()) {
    case kActionNotUsed:
    case kActionDirectLevel:
    case kActionDirectLevelSlide:
        SetAction(kSceneRecall);
        [[fallthrough]];
    case kSceneRecall:
        SetSceneByte(static_cast<uint8_t>(blockCode + GetScene()));
        break;
    // The modifiers get the block code alone; scene bits held before are dropped.
    case kActionModifierUp:
    case kActionModifierDown:
        SetSceneByte(blockCode);
        break;
    default:
        break;
    }
}

uint8_t BigSceneType::GetNumBlocks()
{
    if (!InRouterLayout()) {
        ReportAssert(kModule, __LINE__);
        return 0;
    }
    return kBlocksInRouterLayout;
}

uint8_t BigSceneType::GetSpecialCodeBase()
{
    if (!InRouterLayout()) {
        ReportAssert(kModule, __LINE__);
        return 0;
    }
    return kFirstSpecialScene;
}

// ---- Model-reading operations -------------------------------------------------------------

bool BigSceneType::SetByXMsg(const CXMsg& msg)
{
    uint32_t operation = 0;
    // Read before the group but tested after it, so a message without an operation can still leave
    // its group in the word.
    const bool hasOperation = msg.TryGetOperation(operation);

    if (InRouterLayout()) {
        // Router mode expresses group messages only; a refusal at this point leaves the word
        // untouched.
        if (!msg.IsGroupMessage())
            return false;
        SetGroup(static_cast<uint16_t>(msg.GetGroup()));
    } else if (msg.IsGroupMessage()) {
        SetGroup(static_cast<uint16_t>(msg.GetGroup()));
    } else {
        // Outside router mode a device's own messages stand for a group of its address.
        uint32_t start = 0;
        uint32_t end = 0;
        if (msg.GetDeviceAddress(start, end))
            SetGroup(static_cast<uint16_t>(start));
        else
            ReportAssert(kModule, __LINE__);
    }

    if (!hasOperation) {
        ReportAssert(kModule, __LINE__);
        return false;
    }
    const uint16_t command = static_cast<uint16_t>(operation >> 16);
    const uint16_t parameter = static_cast<uint16_t>(operation & 0xFFFF);
    switch (command) {
    case kCmdDirectLevelLastTP:
        SetAction(kActionDirectLevel);
        // Only zero or non-zero is kept of the level, which is what IsSameBlockRecall later tests
        // for a direct level.
        SetSceneByte(parameter != 0 ? 1 : 0);
        return true;
    case kCmdCallSceneLastTP:
        SetAction(kSceneRecall);
        SetSceneByte(static_cast<uint8_t>(parameter));
        return true;
    // Only parameter 0 is expressed. The scene byte is not written and keeps what the word held
    // before, which is 0 in a word built by the message constructor.
    case kCmdDirectProportionWithSceneMask:
        if (parameter != 0)
            return false;
        SetAction(kSceneRecall);
        return true;
    case kCmdDirectLevelSceneMask: {
        uint32_t data = 0;
        if (!msg.GetOperationData(data)) {
            ReportAssert(kModule, __LINE__);
            return false;
        }
        SetAction(kActionDirectLevelKeyScene);
        // The scene byte is the top byte of the operation data: 0x23000000 gives 0x23, which is
        // block 2, scene 3.
        SetSceneByte(static_cast<uint8_t>(data >> 24));
        return true;
    }
    // Writes neither action nor scene, like the two modify commands below, so a reused word keeps
    // its earlier ones.
    case kCmdDirectProportion:
        return parameter == 0;
    case kCmdStoreSceneCurrentLevel:
        SetAction(kActionStoreScene);
        SetSceneByte(static_cast<uint8_t>(parameter));
        return true;
    case kCmdModifyLevelWithSceneMask:
    case kCmdModifyLevel:
        return true;
    case kCmdCallSceneLEDOnly:
        SetAction(kActionLedOnly);
        SetSceneByte(static_cast<uint8_t>(parameter));
        return true;
    default:
        // Not an error for the caller: the word matches nothing.
        SetAction(kUnexpressed);
        if (DiagShouldLog(DF_INFO, DL_ERROR))
            DiagLogMsg(DF_INFO, DL_ERROR, 0, msg, "SetByXMsg cannot handle opType.b.Cmd: %u", command);
        return true;
    }
}

uint16_t BigSceneType::GetLastSceneInBlock(CXNode* groups) const
{
    // Tested before the container, so a word without a group may be asked with a null one and no
    // report is made.
    if (Group() == kNoGroup)
        return kLastSceneOfBlock;
    if (groups == nullptr) {
        ReportAssert(kModule, __LINE__);
        return 0xFFFF;
    }
    const GroupLastSceneQuery query = g_groupLastScene.load(std::memory_order_acquire);
    uint16_t last = query != nullptr ? query(groups, Group(), GetBlock()) : kNothingRecalled;
    // A missing query, an unknown group and a group that has recalled nothing all end as scene 15
    // of the block.
    if (last == kNothingRecalled)
        last = kLastSceneOfBlock;
    // A special code belongs to no block and passes unchanged. An ordinary scene is moved into the
    // word's block to be comparable with a scene byte: last scene 3 in block 2 gives 2 * 16 + 3 =
    // 35, which is 0x23.
    if (last > 127)
        return last;
    if (SceneByte() < kFirstSpecialScene)
        last = static_cast<uint16_t>(last + GetBlock() * 16);
    return last;
}

bool BigSceneType::MatchesAction(uint8_t action, uint32_t value, CXNode* groups) const
{
    if (action >= kFirstInvalidAction)
        ReportAssert(kModule, __LINE__);
    // The scene code the action leaves behind; the group is asked only for actions that leave one.
    uint64_t expected = 0;
    switch (action) {
    case kActionMaxGroup:
    case kActionMaxBlock:
    case kActionMaxScene:
        expected = kSceneMaximum;
        break;
    case kActionMinGroup:
    case kActionMinBlock:
    case kActionMinScene:
        expected = kSceneMinimum;
        break;
    case kActionOffGroup:
    case kActionOffBlock:
    case kActionOffScene:
        expected = kSceneOff;
        break;
    // Levels 0, 1 and 51200 have special codes of their own; others in range become whole
    // percents, rounded down. Level 25600 gives 137 + 50 = 187, and level 511 gives 137. Above the
    // range the sum is made in 64 bits, since in 32 bits 4294967287 + 137 would wrap to 128, the
    // code for off.
    case kActionDirectLevel:
        if (value == 0)
            expected = kSceneOff;
        else if (value == 1)
            expected = kSceneMinimum;
        else if (value == kFullLevel)
            expected = kSceneMaximum;
        else if (value < kFullLevel)
            expected = kScenePercentBase + value / 512;
        else
            expected = uint64_t{kScenePercentBase} + value; // wide: a large value must not wrap onto a scene
        break;
    case kActionLastLevelGroup:
        expected = kSceneLastLevel;
        break;
    default:
        return false;
    }
    return GetLastSceneInBlock(groups) == expected;
}

// The word's own action picks the rule, so swapping the two words can change the answer. A direct
// level matches only with scene byte 0. A recall needs scene 12 to 15, and its block is compared
// only when the received word is a recall as well.
bool BigSceneType::IsSameBlockRecall(const BigSceneType& received) const
{
    if (Group() != received.Group())
        return false;
    if (Action() == kActionDirectLevel)
        return SceneByte() == 0;
    if (Action() == kSceneRecall) {
        if (received.Action() == kSceneRecall && GetBlock() != received.GetBlock())
            return false;
        return GetScene() >= 12;
    }
    return false;
}

bool BigSceneType::AffectsSameBlock(const BigSceneType& received) const
{
    if (Group() != received.Group())
        return false;
    // These actions reach the whole group, so the block is ignored. For the rest, GetBlock gives 0
    // for a special code, which therefore counts as the same block as an ordinary scene in block
    // 0.
    switch (Action()) {
    case kActionMaxGroup:
    case kActionMinGroup:
    case kActionOffGroup:
    case kActionProportionKeyGroup:
    case kActionDirectLevel:
        return true;
    default:
        return GetBlock() == received.GetBlock();
    }
}

bool BigSceneType::MatchesSceneOf(const BigSceneType& received, CXNode* groups) const
{
    // Decided before the groups are compared, so these four actions match a received word of
    // another group too.
    switch (Action()) {
    case kActionDirectLevel:
    case kActionDirectLevelSlide:
    case kActionTouchDim:
    case kActionLastLevelGroup:
        return true;
    default:
        break;
    }
    if (Group() != received.Group())
        return false;
    switch (received.Action()) {
    case kActionMaxBlock:
    case kActionMinBlock:
    case kActionOffBlock:
        // A block action names no scene, so the groups container is asked what the received word's
        // group last recalled. The 0xFFFF given for a null container cannot equal a scene byte.
        return received.GetLastSceneInBlock(groups) == SceneByte();
    // A scene action carries its code in the received word, so the container is not needed.
    case kActionMaxScene:
    case kActionMinScene:
    case kActionOffScene:
        return received.SceneByte() == SceneByte();
    default:
        return false;
    }
}

// ---- Texts ------------------------------------------------------------------------------------

std::string GetActionName(uint32_t code)
{
    for (const ActionNameRow& row : kActionNameTexts) {
        if (row.code == code)
            return Text(row.textId);
    }
    // Codes without a row end here, among them 50, 56 and 123, which SetByXMsg itself can store.
    DIAG_LOG(DF_INFO, DL_WARNING, 0, "GetActionName - Unknown Action %u", code);
    return Text(kTextUnknownAction);
}

std::string BigSceneType::GetActionText() const
{
    if (Action() == kSceneRecall || Action() == kConstantLight)
        return Text(kTextRecallAction);
    return GetActionName(Action());
}

std::string BigSceneType::GetGroupDescription(uint16_t group, const CXNode* node)
{
    if (group == kNoGroup)
        return Text(InRouterLayout() ? kTextNoGroup : kTextNoGroupOtherLayout);
    if (group == kAllGroups)
        return Text(kTextAllGroups);

    // A null node falls back to the local node; when that is null as well, the group is described
    // by its number below.
    if (node == nullptr)
        node = GetLocalNodeOrNull();
    if (node != nullptr) {
        CXNode* router = node->GetRouterNode();
        CXNode* groups = router != nullptr ? router->GetChild(SysXPseudoSubnetGroups) : nullptr;
        if (groups == nullptr) {
            ReportAssert(kModule, __LINE__);
        } else {
            // Held across both the lookup and the name: the returned string is built before the
            // guard is released, so groupNode is not used outside the lock.
            CCSLockGuard guard(groups->GetLock(), "BigSceneType::GetGroupDescription");
            if (const CXNode* groupNode = groups->GetChild(group))
                return groupNode->GetName(0);
        }
    }
    char buffer[256];
    std::snprintf(buffer, sizeof buffer, "%s %u", Text(kTextGroupNumber).c_str(), static_cast<unsigned>(group));
    return buffer;
}

std::string BigSceneType::GetSceneDescription() const
{
    const uint8_t code = SceneByte();
    if (code < kFirstSpecialScene) {
        char buffer[256];
        // Block and scene are stored from 0 but shown from 1, so scene byte 0x23 reads as 3.4
        // after the scene text.
        std::snprintf(buffer, sizeof buffer, "%s %u.%u", Text(kTextScene).c_str(), GetBlock() + 1u, GetScene() + 1u);
        return buffer;
    }
    switch (code) {
    case kSceneOff:
        return Text(1102);
    case kSceneMinimum:
    case kScenePF:
        return Text(1097);
    case kSceneMaximum:
        return Text(1096);
    case kScenePowerOn:
        return Text(1621);
    case kSceneSystemFailure:
        return Text(1623);
    case kSceneLastLevel:
        return Text(1259);
    // Codes from 0x87 up end here, the percent codes from 137 on included.
    default:
        return "Invalid Default Scene Block";
    }
}

std::string BigSceneType::GetDescription(const CXNode* node) const
{
    // Without the router layout the block count is undefined, so the description is empty rather
    // than misleading.
    if (!InRouterLayout())
        return std::string();
    return GetGroupDescription(node) + " " + GetSceneDescription();
}

std::string BigSceneType::GetRoutedDescription(uint32_t mode, const CXNode* node) const
{
    // The routing name is sought only for an ordinary scene with a node, in a mode other than 2. A
    // missing query or entry falls through to the plain description.
    if (mode != 2 && SceneByte() < kFirstSpecialScene && node != nullptr) {
        const RoutingEntryNameQuery query = g_routingEntryName.load(std::memory_order_acquire);
        std::string name;
        if (query != nullptr && query(*node, m_Word, name))
            return name;
    }
    return GetDescription(node);
}

std::string BigSceneType::GetBlockText(uint32_t blockNumber)
{
    return FormatTextWithNumber(kTextBlockFormat, blockNumber);
}

std::string BigSceneType::GetGroupBlockDescription(const CXNode* node) const
{
    if (!InRouterLayout()) {
        ReportAssert(kModule, __LINE__);
        return Text(kTextNoBlockLayout);
    }
    return GetGroupDescription(node) + " " + GetBlockText(GetBlock() + 1u);
}

void BigSceneType::Trace(uint32_t feature, const char* prefix, const char* suffix) const
{
    // Tested first because the texts below cost language lookups and possibly a lock on the groups
    // container.
    if (!DiagShouldLog(feature, DL_DETAIL))
        return;
    DiagLog(feature, DL_DETAIL, 0, "%s%s (%s) %08X %s", prefix != nullptr ? prefix : "", GetDescription().c_str(),
            GetActionName(Action()).c_str(), m_Word, suffix != nullptr ? suffix : "\n");
}

// ---- Free functions ----------------------------------------------------------------------------

uint32_t SceneRowToSceneCode(uint32_t row)
{
    // Rows 0 to 15 are the scenes themselves and pass unchanged, as does a row above 20. Rows 16
    // to 20 follow an order different from that of the codes: row 16 gives 0x84 and row 20 gives
    // 0x80.
    switch (row) {
    case 16:
        return BigSceneType::kSceneSystemFailure;
    case 17:
        return BigSceneType::kScenePowerOn;
    case 18:
        return BigSceneType::kSceneMinimum;
    case 19:
        return BigSceneType::kSceneMaximum;
    case 20:
        return BigSceneType::kSceneOff;
    default:
        return row;
    }
}

bool ValidateGroupNumber(uint32_t group)
{
    // Group 0, meaning none, passes, while 0xFFFF, meaning all groups, is refused: callers must
    // handle that value before asking. The log prints the number as signed, so 0xFFFFFFFF appears
    // as -1.
    if (group <= 0xFFFE)
        return true;
    DIAG_LOG(DF_GROUPS, DL_ERROR, 0, "ValidateGroupNumber - Invalid Group %d", static_cast<int>(group));
    return false;
}

// ---- Queries -------------------------------------------------------------------------------------

void SetGroupLastSceneQuery(GroupLastSceneQuery query)
{
    // The release store pairs with the acquire load in GetLastSceneInBlock, so whatever was
    // written before installing the query is visible to the thread that calls it. The other
    // setters work the same way.
    g_groupLastScene.store(query, std::memory_order_release);
}

void SetRoutingEntryNameQuery(RoutingEntryNameQuery query)
{
    g_routingEntryName.store(query, std::memory_order_release);
}

void SetForwardEntryQuery(ForwardEntryQuery query)
{
    g_forwardEntry.store(query, std::memory_order_release);
}

CXNode* FindForwardEntry(CXNode* events, uint32_t word, bool loose)
{
    const ForwardEntryQuery query = g_forwardEntry.load(std::memory_order_acquire);
    // A null container is answered here, so an installed query is not called with one.
    return query != nullptr && events != nullptr ? query(events, word, loose) : nullptr;
}

void SetLocalNodeQuery(LocalNodeQuery query)
{
    g_localNode.store(query, std::memory_order_release);
}

LocalNodeQuery GetLocalNodeQuery()
{
    return g_localNode.load(std::memory_order_acquire);
}

CXNode* GetLocalNodeOrNull()
{
    const LocalNodeQuery query = g_localNode.load(std::memory_order_acquire);
    return query != nullptr ? query() : nullptr;
}
