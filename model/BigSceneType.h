#pragma once
// The 32-bit scene/action word of the control logic: bits 0-7 the action code,
// bits 8-15 the scene code (below 0x80: block in bits 12-15 and scene in bits
// 8-11; 0x80 and above a special code), bits 16-31 the group (0 none, 0xFFFF
// all groups). A plain value held in host order; node fields and payloads
// keep it in network order.
//
// The comparisons that read group state and the texts that name groups and
// routing entries ask the groups and routing-entry containers through the
// queries installed below (the control logic installs them; tests install
// stand-ins); until installed a group has recalled nothing and has no name.
#include <cstdint>
#include <string>

class CXMsg;
class CXNode;

class BigSceneType {
public:
    static constexpr uint8_t kFirstSpecialScene = 0x80;
    static constexpr uint8_t kFirstInvalidAction = 0x80;
    static constexpr uint8_t kPresenceDetection = 4;
    static constexpr uint8_t kSceneRecall = 14;
    static constexpr uint8_t kConstantLight = 15;
    // The action SetByXMsg gives a message it does not express: it matches nothing.
    static constexpr uint8_t kUnexpressed = 123;
    static constexpr uint16_t kNoGroup = 0;
    static constexpr uint16_t kAllGroups = 0xFFFF;
    // Special scene codes.
    static constexpr uint8_t kSceneOff = 0x80;
    static constexpr uint8_t kSceneMinimum = 0x81;
    static constexpr uint8_t kSceneMaximum = 0x82;
    static constexpr uint8_t kScenePowerOn = 0x83;
    static constexpr uint8_t kSceneSystemFailure = 0x84;
    static constexpr uint8_t kScenePF = 0x85;
    static constexpr uint8_t kSceneLastLevel = 0x86;
    static constexpr uint8_t kScenePercentBase = 137; // 137..237: a direct level of (code - 137) percent

    constexpr explicit BigSceneType(uint32_t word = 0) : m_Word(word) {}
    // Group, the low four bits of block, scene through SetScene and action through SetAction.
    BigSceneType(uint16_t group, uint8_t block, uint8_t scene, uint8_t action);
    // From a system message; a message SetByXMsg refuses is reported and leaves the word 0.
    explicit BigSceneType(const CXMsg& msg);

    constexpr uint32_t Word() const { return m_Word; }
    constexpr uint8_t Action() const { return static_cast<uint8_t>(m_Word & 0xFF); }
    constexpr uint8_t SceneByte() const { return static_cast<uint8_t>((m_Word >> 8) & 0xFF); }
    constexpr uint16_t Group() const { return static_cast<uint16_t>(m_Word >> 16); }
    constexpr bool operator==(const BigSceneType& other) const { return m_Word == other.m_Word; }
    constexpr bool operator!=(const BigSceneType& other) const { return m_Word != other.m_Word; }

    // ---- Value operations --------------------------------------------------------
    void Set(uint16_t group, uint8_t block, uint8_t scene, uint8_t action);
    // An action of 0x80 or more is reported and stored all the same.
    void SetAction(uint8_t code);
    // A scene above 15 is reported and leaves the word unchanged.
    void SetScene(uint8_t scene);
    // Stores the group; whether it changed.
    bool SetGroup(uint16_t group);
    // Bits 8-15 as they stand.
    void SetSceneByte(uint8_t code) { m_Word = (m_Word & 0xFFFF00FFu) | (uint32_t{code} << 8); }
    uint8_t GetScene() const { return static_cast<uint8_t>((m_Word >> 8) & 0x0F); }
    // 0 for a special code, else bits 12-15.
    uint8_t GetBlock() const;
    bool IsSpecialScene() const { return SceneByte() >= 0x80 && SceneByte() <= 0x86; }
    bool IsSpecialOff() const { return SceneByte() == kSceneOff; }
    bool IsOrdinaryScene() const { return SceneByte() < kFirstSpecialScene; }
    // Actions 14 and 15: a block at or above GetNumBlocks is cleared.
    void ClampBlock();
    // blockCode is the new block times 16 (see the Part of the scene word).
    void ChangeBlock(uint8_t blockCode);

    // Layout counts: 8, 128 and 128 in layout mode 5 (the start-up mode word);
    // elsewhere the first two report and give 0.
    static uint8_t GetNumBlocks();
    static uint8_t GetSpecialCodeBase();
    static uint8_t GetFirstSpecialCode() { return 128; }

    // ---- Model-reading operations --------------------------------------------------
    // Fills the word from a system message; false (word as far as written) when
    // it carries no scene word.
    bool SetByXMsg(const CXMsg& msg);
    // The scene code the group last recalled in the word's block, against a
    // groups container (0xFFFF with a report when none is given).
    uint16_t GetLastSceneInBlock(CXNode* groups) const;
    bool MatchesAction(uint8_t action, uint32_t value, CXNode* groups) const;
    bool IsSameBlockRecall(const BigSceneType& received) const;
    bool AffectsSameBlock(const BigSceneType& received) const;
    bool MatchesSceneOf(const BigSceneType& received, CXNode* groups) const;

    // ---- Texts (UTF-8) -------------------------------------------------------------
    std::string GetActionText() const;
    // The text of a group number; node (the local node when null) names its router's groups.
    static std::string GetGroupDescription(uint16_t group, const CXNode* node);
    std::string GetGroupDescription(const CXNode* node = nullptr) const { return GetGroupDescription(Group(), node); }
    std::string GetSceneDescription() const;
    std::string GetDescription(const CXNode* node = nullptr) const;
    std::string GetRoutedDescription(uint32_t mode, const CXNode* node) const;
    std::string GetGroupBlockDescription(const CXNode* node = nullptr) const;
    // The block text of GetGroupBlockDescription for a 1-based block number
    // (the language format; a text that is no format of one number is
    // followed by a blank and the number).
    static std::string GetBlockText(uint32_t blockNumber);
    void Trace(uint32_t feature, const char* prefix, const char* suffix) const;

private:
    uint32_t m_Word;
};

// The display name of an action code (a language text); unknown codes are
// logged and get the text for an unknown action.
std::string GetActionName(uint32_t code);
// The scene code of a row of the scene-level table.
uint32_t SceneRowToSceneCode(uint32_t row);
// True for 0..0xFFFE; otherwise logged ("ValidateGroupNumber - Invalid Group %d") and false.
bool ValidateGroupNumber(uint32_t group);

// ---- Queries the control logic installs ---------------------------------------------
// The groups container's last scene of a group's block (0xFFFF: no such group
// or nothing recalled). Until installed every answer is 0xFFFF.
using GroupLastSceneQuery = uint16_t (*)(CXNode* groups, uint16_t group, uint8_t block);
void SetGroupLastSceneQuery(GroupLastSceneQuery query);
// The name of the routing entry whose trigger is the word, in the routing-entry
// container of the local router of the node's system (with the options-bit-20
// filter); false when there is none.
using RoutingEntryNameQuery = bool (*)(const CXNode& node, uint32_t trigger, std::string& name);
void SetRoutingEntryNameQuery(RoutingEntryNameQuery query);
// The forward-event routing entry of a word in a routing-entry container
// (exact, or with loose the first of the same group and action); null when none.
using ForwardEntryQuery = CXNode* (*)(CXNode* events, uint32_t word, bool loose);
void SetForwardEntryQuery(ForwardEntryQuery query);
CXNode* FindForwardEntry(CXNode* events, uint32_t word, bool loose);
// The local node (the root's local router), which names groups when no node is
// given; the system installs it. Null until then.
using LocalNodeQuery = CXNode* (*)();
void SetLocalNodeQuery(LocalNodeQuery query);
LocalNodeQuery GetLocalNodeQuery();
CXNode* GetLocalNodeOrNull();
