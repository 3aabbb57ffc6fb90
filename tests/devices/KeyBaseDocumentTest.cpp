/*
 * Checks how a key's mode, functions, groups and conditions survive being written to JSON, read
 * back, imported from 4.2x data and uploaded to another router. SetUp builds a root with one
 * router whose groups, conditions, routings and DALI device hang below it; AddKey adds keys with
 * known function words, and the tests change words, call the key and compare words or documents.
 * Translators, group creators and lookups are process-wide hooks that a test installs and TearDown
 * takes away. A test that pairs nodes has to undo the pairs itself while the tree still exists.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "devices/Device.h"
#include "devices/KeyBase.h"
#include "devices/LumivexKey.h"
#include "foundation/Lang.h"
#include "foundation/tables/JsonKeyNames.h"
#include "model/BigSceneType.h"
#include "model/DiagnosticsRecord.h"
#include "model/InputTypeNames.h"
#include "model/Legacy42xNode.h"
#include "model/NodeData.h"
#include "products/NodeFactory.h"
#include "settings/JSONObject.h"
#include "startup/ProcessServices.h"
#include "system/XDomain.h"
#include "tests/support/DaliDeviceTestBed.h"
#include "tests/support/LogCapture.h"
#include "tests/support/StandInNodes.h"
#include "tests/support/TempFolder.h"

namespace {

using dalitest::DaliSubnetBranch;
using dalitest::TestDaliDE;

// Two condition words that are no condition ids: the function always runs or never runs. Documents
// hold them as the texts "Always" and "Never", not as router numbers.
constexpr uint32_t kAlways = 0xFFFFFFFF;
constexpr uint32_t kNever = 0xFFFFFFFE;

// Packs a function's action word: group in bits 16-31, block in 12-15, scene in 8-11, action in
// 0-7. ActionWord(7, 0, 3, 61) is 0x0007033D. Nothing is masked, so a block or scene above 15
// would run into the field above it.
uint32_t ActionWord(uint16_t group, uint8_t block, uint8_t scene, uint8_t action)
{
    return (uint32_t{group} << 16) | (uint32_t{block} << 12) | (uint32_t{scene} << 8) | action;
}

// One router with its logic containers, a DALI subnet, a control device and keys.
struct RouterBranch {
    // These pointers only borrow: the nodes belong to the tree under the root and are gone once it
    // is reset.
    CXDomain* router = nullptr;
    CXParent* groups = nullptr;
    CXParent* conditions = nullptr;
    CXParent* routings = nullptr;
    TestDaliDE* device = nullptr;
};

// Condition ids of the test routers and the numbers their routers keep them under.
const std::map<uint32_t, uint32_t> kConditionNumbers = {{2, 20}, {3, 10}, {4, 40}};

class KeyBaseDocumentTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Products have to be registered first, because AddRouter looks up product info by
        // sub-family.
        dalitest::RegisterDaliProducts();
        CaptureLog();
        setenv("ORLO_LOG_PATH", logs.path.c_str(), 1);
        root = std::make_unique<standin::CapturingRoot>();
        CXNode::SetAppRoot(root.get());
        // AddRouter adds to root, so root has to exist by now. Router 5 becomes the local domain;
        // a router added later by a test plays the live one.
        design = AddRouter(5);
        root->SetLocalDomain(design.router, false);
    }
    void TearDown() override
    {
        // The program's own lookup comes back for the tests that follow.
        InstallProcessServices();
        // The hooks outlive the fixture, so they are cleared for tests that install none.
        CKeyBase::SetEventsNodeTranslator(nullptr);
        SetForwardEntryQuery(nullptr);
        SetGroupCreator(nullptr);
        // The static root pointer is cleared before the tree is destroyed, so it is not left
        // pointing at a freed root.
        CXNode::SetAppRoot(nullptr);
        root.reset();
        unsetenv("ORLO_LOG_PATH");
    }

    RouterBranch AddRouter(uint32_t id)
    {
        RouterBranch branch;
        branch.router = new CXDomain(CProductId(standin::kRouterKind), id,
                                     GetNodeFactory().GetProductInfoBySubFamily(standin::kRouterKind));
        EXPECT_TRUE(root->AddSubNode(branch.router));
        branch.groups = Container(*branch.router, CXDomain::kGroupsId);
        branch.conditions = Container(*branch.router, CXDomain::kConditionsId);
        branch.routings = Container(*branch.router, CXDomain::kRoutingsId);
        // Ids and numbers differ (id 2 has number 20), so code that mixes them up fails the tests.
        for (const auto& [condition, number] : kConditionNumbers) {
            auto* node = new standin::StandInNode(standin::kBracketKind, condition);
            EXPECT_TRUE(branch.conditions->AddSubNode(node));
            node->SetRefNumber(number, false);
        }
        auto* subnet = new DaliSubnetBranch(3);
        EXPECT_TRUE(branch.router->AddSubNode(subnet));
        branch.device = new TestDaliDE(dalitest::kInputUnitKind, 5);
        EXPECT_TRUE(subnet->AddSubNode(branch.device));
        branch.device->SetDefaults(0);
        return branch;
    }
    static CXParent* Container(CXDomain& router, uint32_t id)
    {
        auto* container = new standin::Branch(id);
        EXPECT_TRUE(router.AddSubNode(container));
        return container;
    }
    // The destructor of a node tells its partner, so pairs are undone before the tree goes.
    static void Unpair(CXNode* a, CXNode* b)
    {
        // Null is allowed, since callers pass the result of GetChild, which may find nothing.
        if (a != nullptr)
            a->SetMatchedNode(nullptr);
        if (b != nullptr)
            b->SetMatchedNode(nullptr);
    }
    // A failed ASSERT leaves only this helper, not the calling test; the test then goes on without
    // the group.
    static void AddGroup(CXParent& groups, uint32_t group, const std::string& name)
    {
        auto* node = new standin::StandInNode(standin::kGroupKind, group);
        ASSERT_TRUE(groups.AddSubNode(node));
        node->SetName(name, false);
    }

    // A key of the device with the default functions, every condition always met.
    CLumivexKey* AddKey(const RouterBranch& branch, uint32_t id, uint32_t mode = CKeyBase::KM_SinglePress)
    {
        auto* key = new CLumivexKey(CProductId(CLumivexKey::kSubFamily), id,
                                    GetNodeFactory().GetProductInfoBySubFamily(CLumivexKey::kSubFamily));
        EXPECT_TRUE(branch.device->AddSubNode(key, 7));
        key->SetDefaults(0);
        key->SetKeyMode(mode, false);
        key->SetKeyData(CKeyBase::kConditionWord, kAlways, false);
        // Both sets get the same plain start: action 14, fade 200, value 0. Tests that expect a
        // member to be refused compare against these numbers, so a change here changes their
        // results.
        for (unsigned f = 0; f < CKeyBase::kFunctionCount; ++f) {
            SetFunction(*key, f, ActionWord(0, 0, 0, 14), 200, 0);
        }
        return key;
    }
    CLumivexKey* AddKey(uint32_t id, uint32_t mode = CKeyBase::KM_SinglePress) { return AddKey(design, id, mode); }

    // Writes the four words of function f; functions 0-2 are the main set, 3-5 the alternative
    // set. Tests also name the words by position: 0 action, 1 fade, 2 value, 3 condition.
    static void SetFunction(CKeyBase& key, unsigned f, uint32_t action, uint32_t fade, uint32_t value,
                            uint32_t condition = kAlways)
    {
        key.SetFunctionWord(f, CKeyBase::kActionWordOf, action, false);
        key.SetFunctionWord(f, CKeyBase::kFadeWordOf, fade, false);
        key.SetFunctionWord(f, CKeyBase::kValueWordOf, value, false);
        key.SetFunctionWord(f, CKeyBase::kConditionOf, condition, false);
    }

    // An empty selection writes the whole key; otherwise the numbers choose the members to write,
    // such as 296 for the mode.
    static rapidjson::Document Write(CKeyBase& key, const std::vector<uint32_t>& selection = {})
    {
        rapidjson::Document document;
        document.SetObject();
        key.Serialize(document, document.GetAllocator(), selection);
        return document;
    }
    static rapidjson::Document Parse(const std::string& text)
    {
        rapidjson::Document document;
        document.Parse(text.c_str());
        EXPECT_FALSE(document.HasParseError()) << text;
        return document;
    }
    // Compact JSON text, so two documents can be compared as strings, with the order of their
    // members counting too.
    static std::string Text(const rapidjson::Value& value)
    {
        rapidjson::StringBuffer buffer;
        rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
        value.Accept(writer);
        return buffer.GetString();
    }
    static std::vector<std::string> Members(const rapidjson::Value& object)
    {
        std::vector<std::string> names;
        for (auto it = object.MemberBegin(); it != object.MemberEnd(); ++it)
            names.emplace_back(it->name.GetString());
        return names;
    }
    static uint32_t Action(const CKeyBase& key, unsigned f) { return key.GetFunctionWord(f, 0) & 0xFF; }
    static uint32_t Group(const CKeyBase& key, unsigned f) { return key.GetFunctionWord(f, 0) >> 16; }

    // A Mode-0 key document whose "Press" function of the main set is the text.
    static std::string PressDocument(const std::string& press, const std::string& set = "")
    {
        // The set text, if there is one, goes before Press and gets its comma here, so callers
        // pass members without a trailing comma.
        return "{\"Mode\":\"Single Press\",\"Main Set\":{" + set + (set.empty() ? "" : ",") + "\"Press\":" + press +
               "}}";
    }

    TempFolder logs{"tessary-keydoc"};
    std::unique_ptr<standin::CapturingRoot> root;
    RouterBranch design;
};

// ---- The document ---------------------------------------------------------------------------

TEST_F(KeyBaseDocumentTest, AKeyWithEveryKindOfFunctionComesBackFromItsDocument)
{
    // Toggle Block names three functions per set, so all six functions get into the document; a
    // mode with fewer would leave some out and they would not come back.
    CLumivexKey* source = AddKey(1, CKeyBase::KM_ToggleBlock);
    source->SetKeyData(CKeyBase::kConditionWord, 2, false);
    SetFunction(*source, 0, ActionWord(7, 0, 3, 61), 150, 0);         // Maximum Scene
    // Proportions are stored as (percent + 100) * 256, here 90 * 256 = 0x5A00, and levels as
    // percent * 512, here 50 * 512 = 25600.
    SetFunction(*source, 1, ActionWord(7, 0, 0, 28), 250, 0x5A00, 3); // Direct Proportion -10 %
    SetFunction(*source, 2, ActionWord(7, 0, 9, 36), 0, 25600);       // Direct Level 50 %
    SetFunction(*source, 3, ActionWord(9, 2, 1, 43), 512, 0);         // Block Up: fade time and rate
    SetFunction(*source, 4, ActionWord(9, 2, 5, 14), 300, 0, kNever);
    SetFunction(*source, 5, ActionWord(9, 2, 0, 119), 200, 0, 4); // an action without a name
    const rapidjson::Document document = Write(*source);

    CLumivexKey* target = AddKey(2);
    target->Deserialize(document, false);

    EXPECT_EQ(target->GetKeyModeValue(), CKeyBase::KM_ToggleBlock);
    EXPECT_EQ(target->GetKeyData(CKeyBase::kConditionWord), 2u);
    for (unsigned f = 0; f < CKeyBase::kFunctionCount; ++f) {
        SCOPED_TRACE("function " + std::to_string(f));
        EXPECT_EQ(target->GetFunctionWord(f, 0), source->GetFunctionWord(f, 0));
        EXPECT_EQ(target->GetFunctionWord(f, 3), source->GetFunctionWord(f, 3));
    }
    // The fade words of functions 2 and 5 are not compared here; what the document holds of them
    // is covered by the text comparison at the end.
    for (const unsigned f : {0u, 1u, 3u, 4u})
        EXPECT_EQ(target->GetFunctionWord(f, 1), source->GetFunctionWord(f, 1)) << "fade word of function " << f;
    EXPECT_EQ(target->GetFunctionWord(1, 2), 0x5A00u);
    EXPECT_EQ(target->GetFunctionWord(2, 2), 25600u);
    // Writing the copy again shows what the word checks above leave out: both documents must have
    // the same text.
    rapidjson::Document again = Write(*target);
    rapidjson::Document first;
    first.CopyFrom(document, first.GetAllocator());
    again.RemoveMember("address"); // the keys' own addresses differ
    first.RemoveMember("address");
    EXPECT_EQ(Text(again), Text(first));
}

TEST_F(KeyBaseDocumentTest, ConditionsAreWrittenByTheRoutersNumbersAndReadBackToTheirIds)
{
    CLumivexKey* key = AddKey(1);
    key->SetKeyData(CKeyBase::kConditionWord, 2, false);
    key->SetFunctionWord(0, 3, 3, false);
    key->SetFunctionWord(3, 3, kNever, false);
    const rapidjson::Document document = Write(*key);
    // A document holds the router's number plus 1: condition 2 has number 20 and is written as 21,
    // condition 3 has number 10 and is written as 11.
    EXPECT_EQ(document["Use Main Set"].GetInt(), 21) << "condition 2 is number 20";
    EXPECT_EQ(document["Main Set"]["Press"]["Condition"].GetInt(), 11);
    EXPECT_STREQ(document["Alternative Set"]["Press"]["Condition"].GetString(), "Never");

    CLumivexKey* other = AddKey(2);
    // Reading takes the 1 off again: 41 is number 40, which is condition 4. 99 would be number 98,
    // which no condition of the router has.
    other->Deserialize(Parse("{\"Use Main Set\":41,\"Main Set\":{\"Press\":{\"Condition\":\"Never\"}},"
                             "\"Alternative Set\":{\"Press\":{\"Condition\":99}}}"),
                       false);
    EXPECT_EQ(other->GetKeyData(CKeyBase::kConditionWord), 4u) << "number 40 is condition 4";
    EXPECT_EQ(other->GetFunctionWord(0, 3), kNever);
    EXPECT_EQ(other->GetFunctionWord(3, 3), kAlways) << "a number the router lacks is always met";
    EXPECT_FALSE(LinesContaining("which the router lacks").empty());
}

TEST_F(KeyBaseDocumentTest, ASingleMemberSelectionWritesOnlyThatMember)
{
    CLumivexKey* key = AddKey(1);
    // 296 selects the mode, and the node's own members stay out as well.
    EXPECT_EQ(Members(Write(*key, {296})), (std::vector<std::string>{"Mode"}));

    const rapidjson::Document scenes = Write(*key, {302, 314});
    ASSERT_EQ(Members(scenes), (std::vector<std::string>{"Main Set", "Alternative Set"}));
    EXPECT_EQ(Members(scenes["Main Set"]), (std::vector<std::string>{"Press"}));
    EXPECT_EQ(Members(scenes["Main Set"]["Press"]), (std::vector<std::string>{"Scene", "Condition"}));
    EXPECT_EQ(Members(scenes["Alternative Set"]["Press"]), (std::vector<std::string>{"Scene"}))
        << "the alternative set's condition is member 315";

    EXPECT_EQ(Members(Write(*key, {315})), (std::vector<std::string>{"Alternative Set"}))
        << "a set that ends up empty is left out";

    const rapidjson::Document groups = Write(*key, {300});
    EXPECT_EQ(Members(groups), (std::vector<std::string>{"Main Set", "Alternative Set"}));
    EXPECT_EQ(Members(groups["Alternative Set"]), (std::vector<std::string>{"group"})) << "no empty function objects";
}

TEST_F(KeyBaseDocumentTest, ASinglePressKeyWritesBothSetsWithTheirPressFunction)
{
    CLumivexKey* key = AddKey(1);
    const rapidjson::Document document = Write(*key);
    std::vector<std::string> members = Members(document);
    // Guards the erase below: end() - 4 is only valid with at least four members.
    ASSERT_GE(members.size(), 4u);
    members.erase(members.begin(), members.end() - 4); // the node's own members come first
    EXPECT_EQ(members, (std::vector<std::string>{"Mode", "Use Main Set", "Main Set", "Alternative Set"}));
    EXPECT_STREQ(document["Mode"].GetString(), "Single Press");
    EXPECT_STREQ(document["Use Main Set"].GetString(), "Always");
    for (const char* set : {"Main Set", "Alternative Set"}) {
        SCOPED_TRACE(set);
        EXPECT_EQ(Members(document[set]), (std::vector<std::string>{"group", "Block", "Press"}));
        const rapidjson::Value& press = document[set]["Press"];
        EXPECT_STREQ(press["Function"]["Action"].GetString(), "Call Scene Fixed Light");
        EXPECT_FALSE(press["Function"].HasMember("Target Channels In"));
        // Scenes are counted from 1 in the document: scene byte 0 is written as 1.
        EXPECT_EQ(press["Scene"].GetUint(), 1u);
        EXPECT_STREQ(press["Condition"].GetString(), "Always");
    }
    // Writing the key also left lines in the trace file. The offset counts words, so the
    // alternative set, which starts with function 3, begins at 3 * 4 = 12.
    std::ifstream trace(logs / "Tarvon/log.txt");
    const std::string lines((std::istreambuf_iterator<char>(trace)), std::istreambuf_iterator<char>());
    EXPECT_NE(lines.find("KeyIndex: 303 - Offset: 0 - Action: 14\n"), std::string::npos) << lines;
    EXPECT_NE(lines.find("KeyIndex: 303 - Offset: 12 - Action: 14\n"), std::string::npos) << lines;
}

TEST_F(KeyBaseDocumentTest, EachModeNamesItsFunctionsAndTheLastThreeModesNone)
{
    const std::vector<std::vector<std::string>> names = {
        {"Press"},
        {"Short Press", "Long Press"},
        {"On Function1", "On Function2", "Off Function"},
        {"On Function1", "On Function2", "Off Function"},
        {"On Function1", "Off Function", "Continuous"},
        {"On Function1", "Off Function", "Continuous"},
        {"Short Press", "Continuous"},
        {"Opening Contact", "Closing Contact"},
        {"Slider"},
        {"Rising", "Falling"},
        {"Step", "Twist"},
        {"On Trigger"},
        {"Sensor"},
        {"Slider"},
        {},
        {},
        {},
    };
    CLumivexKey* key = AddKey(1);
    // The table is indexed by the mode without a check, so it needs an entry for each mode up to
    // kMaxMode, also for those without functions.
    for (uint32_t mode = 0; mode <= CKeyBase::kMaxMode; ++mode) {
        SCOPED_TRACE("mode " + std::to_string(mode));
        key->SetKeyMode(mode, false);
        const rapidjson::Document document = Write(*key);
        std::vector<std::string> expected{"group", "Block"};
        expected.insert(expected.end(), names[mode].begin(), names[mode].end());
        EXPECT_EQ(Members(document["Main Set"]), expected);
        EXPECT_EQ(Members(document["Alternative Set"]), expected);
    }
}

TEST_F(KeyBaseDocumentTest, EveryModeIsWrittenByItsInputTypeNameAndReadBack)
{
    CLumivexKey* key = AddKey(1);
    CLumivexKey* other = AddKey(2);
    for (uint32_t mode = 0; mode <= CKeyBase::kMaxMode; ++mode) {
        SCOPED_TRACE("mode " + std::to_string(mode));
        key->SetKeyMode(mode, false);
        const rapidjson::Document document = Write(*key, {296});
        EXPECT_STREQ(document["Mode"].GetString(), kInputTypeNames[mode]);
        // The reading key starts in another mode than the expected one, so a document that is
        // ignored does not pass.
        other->SetKeyMode(mode == 0 ? 1 : 0, false);
        other->Deserialize(document, false);
        EXPECT_EQ(other->GetKeyModeValue(), mode);
    }
}

TEST_F(KeyBaseDocumentTest, AModeNamedInTheLanguageInUseIsRead)
{
    // Text 191 names mode 9; a German file gives it a German text for a while.
    constexpr uint32_t kAnalogueInputText = 191;
    CLang& lang = GetLang();
    const std::string english = lang.GetText(kAnalogueInputText);
    ASSERT_FALSE(english.empty());
    // Writes a language file and reads it. After the title line, each line is one text, counted
    // from 0, so 191 blank lines put the text at number 191. The code of the language is set
    // before the file is read.
    auto readFile = [&](const std::string& code, const std::string& text) {
        const std::string path = logs / (code + ".LNG");
        std::ofstream file(path, std::ios::binary);
        file << "Title\r\n";
        for (uint32_t id = 0; id < kAnalogueInputText; ++id)
            file << "\r\n";
        file << text << "\r\n";
        file.close();
        lang.SetCurrentLanguageCode(code);
        return lang.ReadLanguageFile(path);
    };
    ASSERT_TRUE(readFile("de", "Analogeingang"));
    CLumivexKey* key = AddKey(1);
    key->Deserialize(Parse("{\"Mode\":\"Analogeingang\"}"), false);
    const uint32_t german = key->GetKeyModeValue();
    key->SetKeyMode(0, false);
    key->Deserialize(Parse("{\"Mode\":\"Analogue Input\"}"), false);
    const uint32_t byName = key->GetKeyModeValue();
    ASSERT_TRUE(readFile("en", english));
    EXPECT_EQ(lang.GetText(kAnalogueInputText), english);
    EXPECT_EQ(german, CKeyBase::KM_AnalogueInput) << "the text of the language in use";
    EXPECT_EQ(byName, CKeyBase::KM_AnalogueInput) << "the input type name in any language";
}

TEST_F(KeyBaseDocumentTest, TheOlderModeTextsAreTheLanguagesModeNames)
{
    // Documents of earlier versions hold these texts of the English file.
    const std::vector<std::string> names = {"Single Press",    "Timed Press",    "Toggle Block", "Toggle Solo",
                                            "Touch Dim Block", "Touch Dim Solo", "Modifier",     "Edge Mode",
                                            "Slider",          "Analogue Input", "Rotary",       "PIR",
                                            "Light Sensor",    "Input Unit"};
    // The position is the mode: text 1133 names mode 0 and text 1088 mode 13. Both lists need the
    // same length, since names sets the loop and ids is only indexed.
    const uint32_t ids[] = {1133, 1134, 1125, 1124, 1127, 1128, 1131, 1130, 1105, 191, 1104, 1132, 8, 1088};
    for (size_t mode = 0; mode < names.size(); ++mode)
        EXPECT_EQ(GetLang().GetText(ids[mode]), names[mode]) << "mode " << mode;
}

TEST_F(KeyBaseDocumentTest, AnUnknownModeTextGivesModeZeroWithALogLine)
{
    // Starting from Rotary makes the fall back to mode 0 visible, as AddKey would otherwise give
    // mode 0 anyway.
    CLumivexKey* key = AddKey(1, CKeyBase::KM_Rotary);
    key->Deserialize(Parse("{\"Mode\":\"Kaleidoscope\"}"), false);
    EXPECT_EQ(key->GetKeyModeValue(), CKeyBase::KM_SinglePress);
    EXPECT_FALSE(LinesContaining("unknown \"Mode\" 'Kaleidoscope'").empty());

    key->SetKeyMode(CKeyBase::KM_Rotary, false);
    key->Deserialize(Parse("{\"Mode\":\"\"}"), false);
    EXPECT_EQ(key->GetKeyModeValue(), CKeyBase::KM_SinglePress) << "an empty text matches no untranslated text";

    key->SetKeyMode(CKeyBase::KM_Rotary, false);
    // Wrong type and unknown text differ: a number leaves Rotary in place, an unknown text gives
    // mode 0.
    key->Deserialize(Parse("{\"Mode\":7}"), false);
    EXPECT_EQ(key->GetKeyModeValue(), CKeyBase::KM_Rotary) << "a mode that is no text leaves the mode";
    EXPECT_FALSE(LinesContaining("\"Mode\" of").empty());
}

TEST_F(KeyBaseDocumentTest, AScopedActionIsWrittenAsItsFamilyAndScope)
{
    CLumivexKey* key = AddKey(1);
    // Action 61 is split in the document into the family "Maximum" and the scope "Scene", and
    // reading has to join the two into 61 again.
    SetFunction(*key, 0, ActionWord(0, 0, 0, 61), 200, 0);
    const rapidjson::Document document = Write(*key);
    const rapidjson::Value& function = document["Main Set"]["Press"]["Function"];
    EXPECT_STREQ(function["Action"].GetString(), "Maximum");
    ASSERT_TRUE(function.HasMember("Target Channels In"));
    EXPECT_STREQ(function["Target Channels In"].GetString(), "Scene");

    SetFunction(*key, 0, ActionWord(0, 0, 0, 14), 200, 0);
    key->Deserialize(document, false);
    EXPECT_EQ(Action(*key, 0), 61u);
}

TEST_F(KeyBaseDocumentTest, FunctionMembersAreReadAsTheirActionsAllow)
{
    struct Case {
        const char* press;
        unsigned word; // the key data word of function 0 that is checked
        uint32_t expected;
        const char* why;
    };
    // Fade times are hundredths of a second (1 min 2.5 s is 6250), levels are percent * 512 (50
    // gives 25600), and proportions are (percent + 100) * 256 (-100 gives 0, -10 gives 90 * 256 =
    // 0x5A00). A refused fade, level or proportion leaves the word as the loop below set it.
    const Case cases[] = {
        {"{\"Function\":{\"Action\":\"Call Scene Fixed Light\",\"Target Channels In\":\"group\"}}", 0, 0,
         "action 14 has no scopes"},
        {"{\"Function\":{\"Action\":\"Direct Level\",\"Target Channels In\":\"Block\"}}", 0, 49, "the block variant"},
        {"{\"Function\":{}}", 0, 34, "a function without an action is not used"},
        {"{\"Function\":{\"Action\":\"No Such Action\"}}", 0, 0, "an unknown action"},
        {"{\"Function\":{\"Action\":121}}", 0, 121, "a code without a name, as it is written"},
        {"{\"Scene\":16}", 0, ActionWord(0, 0, 15, 14), "scene 16 is scene byte 15"},
        {"{\"Scene\":17}", 0, ActionWord(0, 0, 0, 14), "scene 17 is refused"},
        {"{\"Fade Time\":\"00:00:03\"}", 1, 300, "whole seconds get .00"},
        {"{\"Fade Time\":\"00:01:02.50\"}", 1, 6250, "a longer text is parsed as it stands"},
        {"{\"Fade Time\":\"soon\"}", 1, 200, "no duration"},
        {"{\"Function\":{\"Action\":\"Modifier Up\"},\"Fade Rate\":1024}", 1, 1024, ""},
        {"{\"Function\":{\"Action\":\"Modifier Up\"},\"Fade Rate\":\"fast\"}", 1, 200, "no rate"},
        {"{\"Function\":{\"Action\":\"Direct Level\"},\"Direct Level\":50}", 2, 25600, ""},
        {"{\"Function\":{\"Action\":\"Direct Level\"},\"Direct Level\":51201}", 2, 51201, "the last level, as it is written"},
        {"{\"Function\":{\"Action\":\"Direct Level\"},\"Direct Level\":400}", 2, 0, "neither a percentage nor a special level"},
        {"{\"Function\":{\"Action\":\"Direct Proportion Key Group\"},\"Direct Proportion\":-10}", 2, 0x5A00, ""},
        {"{\"Function\":{\"Action\":\"Direct Proportion Key Group\"},\"Direct Proportion\":-100}", 2, 0, ""},
        {"{\"Function\":{\"Action\":\"Direct Proportion Key Group\"},\"Direct Proportion\":150}", 2, 0, "150 + 100 is beyond 200"},
    };
    CLumivexKey* key = AddKey(1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.press);
        // Each case starts from the same words, so a refused member is seen as 200 for the fade or
        // 0 for the value.
        SetFunction(*key, 0, ActionWord(0, 0, 0, 14), 200, 0);
        key->Deserialize(Parse(PressDocument(c.press)), false);
        const uint32_t word = key->GetFunctionWord(0, c.word);
        // For word 0, an expected value below 256 is compared with the action byte alone; a larger
        // one, such as scene 16 as 0x0F0E, is compared as a whole word.
        EXPECT_EQ(c.word == 0 && c.expected < 256 ? word & 0xFF : word, c.expected) << c.why;
    }
}

TEST_F(KeyBaseDocumentTest, AMemberItsActionDoesNotUseIsLoggedAndLeavesTheWord)
{
    // Such a member is never written, so what it set would be lost on the
    // next export: the key's document would not give back the key.
    struct Case {
        const char* press;
        unsigned word; // the key data word of function 0 the member would set
    };
    const Case cases[] = {
        {"{\"Function\":{\"Action\":\"Maximum\",\"Target Channels In\":\"Scene\"},\"Direct Level\":50}", 2},
        {"{\"Function\":{\"Action\":\"Direct Level\"},\"Direct Proportion\":-10}", 2},
        {"{\"Function\":{\"Action\":\"Direct Proportion Key Group\"},\"Direct Level\":20}", 2},
        {"{\"Function\":{\"Action\":\"Call Scene Fixed Light\"},\"Fade Rate\":1024}", 1},
        {"{\"Function\":{},\"Fade Time\":\"00:00:03\"}", 1},
        {"{\"Direct Level\":50}", 2}, // the key's own action (14) stays
    };
    CLumivexKey* key = AddKey(1);
    uint32_t copyId = 2;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.press);
        // Without this, a log line from the case before could satisfy the check below.
        TestReader().Clear();
        SetFunction(*key, 0, ActionWord(0, 0, 0, 14), 200, 0);
        key->Deserialize(Parse(PressDocument(c.press)), false);
        EXPECT_EQ(key->GetFunctionWord(0, c.word), c.word == 1 ? 200u : 0u);
        EXPECT_FALSE(LinesContaining("does not belong to action").empty());
        // The copies stay on the device, so each needs its own id.
        CLumivexKey* copy = AddKey(copyId++);
        copy->Deserialize(Write(*key), false);
        // The copy starts with the same words as the key, so those that the document leaves out
        // match as well.
        for (unsigned n = 0; n < CKeyBase::kKeyDataWords; ++n)
            EXPECT_EQ(copy->GetKeyData(n), key->GetKeyData(n)) << "key data word " << n;
    }
}

TEST_F(KeyBaseDocumentTest, OnlyTheActionsOfTheirClassWriteLevelsProportionsAndFades)
{
    struct Case {
        uint8_t action;
        std::vector<std::string> members;
    };
    // Scene and condition are written for all of these actions; the fade and value members depend
    // on the action. Action 29 has both a fade time and a fade rate, 114 only a rate, 34 neither.
    const Case cases[] = {
        {14, {"Function", "Scene", "Fade Time", "Condition"}},
        {36, {"Function", "Scene", "Fade Time", "Direct Level", "Condition"}},
        {28, {"Function", "Scene", "Fade Time", "Direct Proportion", "Condition"}},
        {29, {"Function", "Scene", "Fade Time", "Fade Rate", "Condition"}},
        {114, {"Function", "Scene", "Fade Rate", "Condition"}},
        {34, {"Function", "Scene", "Condition"}},
    };
    CLumivexKey* key = AddKey(1);
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.action));
        // Fade and value are filled for each action, so a member is missing because of the action
        // and not because its word is 0.
        SetFunction(*key, 0, ActionWord(0, 0, 0, c.action), 250, 25600);
        const rapidjson::Document document = Write(*key);
        EXPECT_EQ(Members(document["Main Set"]["Press"]), c.members);
    }
    // The text is made while the document is still alive, as found points into it; a missing
    // member gives "(none)" and so a readable failure.
    auto member = [&](uint8_t action, uint32_t value, const char* name) {
        SetFunction(*key, 0, ActionWord(0, 0, 0, action), 250, value);
        const rapidjson::Document document = Write(*key);
        const rapidjson::Value* found = JSONObject::FindMemberValue(document["Main Set"]["Press"], name);
        return found != nullptr ? Text(*found) : std::string("(none)");
    };
    // 100 % is 100 * 512 = 51200, so 51201 is no percentage and is written as it stands.
    EXPECT_EQ(member(36, 51201, "Direct Level"), "51201");
    // 25700 / 512 is 50.2, and the document keeps whole percents: 50.
    EXPECT_EQ(member(36, 25700, "Direct Level"), "50");
    EXPECT_EQ(member(28, 0x5A00, "Direct Proportion"), "-10");
    EXPECT_EQ(member(14, 0, "Fade Time"), "\"00:00:02.50\"");
}

TEST_F(KeyBaseDocumentTest, SetGroupAndBlockAreReadWithinTheirRange)
{
    CLumivexKey* key = AddKey(1);
    key->Deserialize(Parse("{\"Main Set\":{\"group\":7,\"Block\":3},\"Alternative Set\":{\"group\":9,\"Block\":9}}"),
                     false);
    // Group and block belong to the set, so they reach all three of its functions, also the two
    // that Single Press does not name.
    for (unsigned f = 0; f < 3; ++f) {
        EXPECT_EQ(Group(*key, f), 7u);
        EXPECT_EQ((key->GetFunctionWord(f, 0) >> 12) & 0xF, 2u) << "Block 3 is block 2";
        EXPECT_EQ(Group(*key, 3 + f), 9u);
        EXPECT_EQ((key->GetFunctionWord(3 + f, 0) >> 12) & 0xF, 0u) << "Block 9 is beyond the eight blocks";
    }
    const rapidjson::Document document = Write(*key);
    EXPECT_EQ(document["Main Set"]["group"].GetUint(), 7u);
    EXPECT_EQ(document["Main Set"]["Block"].GetUint(), 3u);
}

TEST_F(KeyBaseDocumentTest, MembersOfTheWrongTypeAreLoggedAndChangeNothing)
{
    CLumivexKey* key = AddKey(1);
    SetFunction(*key, 0, ActionWord(0, 0, 4, 14), 200, 0, 3);
    const std::vector<uint32_t> before = {key->GetFunctionWord(0, 0), key->GetFunctionWord(0, 1),
                                          key->GetFunctionWord(0, 3), key->GetKeyData(CKeyBase::kConditionWord)};
    // The members here have JSON types they cannot take, such as a truth value for the condition,
    // a text for the group, a number for the fade time and a list for the function's condition.
    key->Deserialize(Parse("{\"Use Main Set\":true,\"Main Set\":{\"group\":\"seven\",\"Press\":{\"Function\":3,"
                           "\"Scene\":\"two\",\"Fade Time\":12,\"Condition\":[1]}},\"Alternative Set\":5}"),
                     false);
    const std::vector<uint32_t> after = {key->GetFunctionWord(0, 0), key->GetFunctionWord(0, 1),
                                         key->GetFunctionWord(0, 3), key->GetKeyData(CKeyBase::kConditionWord)};
    EXPECT_EQ(after, before);
    EXPECT_FALSE(LinesContaining("\"Use Main Set\" of").empty());
    EXPECT_FALSE(LinesContaining("\"Alternative Set\" of").empty());
}

// ---- 4.2x import ------------------------------------------------------------------------------

constexpr unsigned kLegacyKeyDataField = 2;
// An entry that is in the table but holds no group. 0xFFFF is something else: the tests use it as
// the index in a key word that names no group.
constexpr uint16_t kLegacyEmptyEntry = 0xFFFE;

// A legacy key record: field 2 holds the key data.
class LegacyKey : public C42xNode {
public:
    explicit LegacyKey(std::vector<uint32_t> words) : m_Words(std::move(words)) {}
    bool IsValid() const override { return true; }
    uint16_t GetChildCount() const override { return 0; }
    const C42xNode* GetChild(uint16_t) const override { return nullptr; }
    uint16_t GetFieldLength(unsigned n) const override
    {
        return n == kLegacyKeyDataField ? static_cast<uint16_t>(4 * m_Words.size()) : 0;
    }
    bool GetFieldData(unsigned n, uint16_t first, uint16_t last, uint8_t* out) const override
    {
        // Both first and last are included, so a good request fills last - first + 1 bytes. A
        // range past the end fails before anything is written to out.
        if (n != kLegacyKeyDataField || last >= GetFieldLength(n))
            return false;
        // The bytes go out highest first: word 0x0004000E becomes 00 04 00 0E.
        for (uint16_t i = first; i <= last; ++i)
            *out++ = static_cast<uint8_t>(m_Words[i / 4] >> (8 * (3 - i % 4)));
        return true;
    }
    bool GetProductNumber(uint8_t (&)[8]) const override { return false; }
    uint8_t GetVariant() const override { return 0; }
    uint32_t GetAddress() const override { return 1; }

private:
    std::vector<uint32_t> m_Words;
};

// The legacy router's group table: index 4 holds group number 11, index 5 "no group".
bool LegacyTable(const C42xNode*, uint32_t index, uint16_t& id)
{
    // The result says whether the index is in the table, not whether it has a group: index 5 gives
    // true with the empty mark, index 7 gives false.
    if (index == 4) {
        id = 11;
        return true;
    }
    if (index == 5) {
        id = kLegacyEmptyEntry;
        return true;
    }
    return false;
}

// Builds 28 words: six functions of four words, then the mode in word 24 and the key's condition
// in word 25. The upper half of an action word holds an index into the legacy table here, not a
// group. Scene f and fade 100 + f tell the functions apart.
std::vector<uint32_t> LegacyWords(uint16_t mainIndex, uint16_t alternativeIndex)
{
    std::vector<uint32_t> words(28, 0);
    for (unsigned f = 0; f < 6; ++f) {
        words[4 * f] = ActionWord(f < 3 ? mainIndex : alternativeIndex, 0, static_cast<uint8_t>(f), 14);
        words[4 * f + 1] = 100 + f;
        words[4 * f + 3] = kAlways;
    }
    words[24] = CKeyBase::KM_TimedPress;
    words[25] = kAlways;
    return words;
}

TEST_F(KeyBaseDocumentTest, ALegacyKeyTakesItsDataAndItsGroupsFromTheRoutersTable)
{
    struct Case {
        uint16_t main, alternative;
        bool table;
        uint32_t mainGroup, alternativeGroup;
        const char* why;
    };
    // The imported group is the table's number plus 1: index 4 holds 11 and gives group 12. No
    // index, a missing one, an empty entry or no table at all gives 0, which is no group.
    const Case cases[] = {
        {0xFFFF, 4, true, 0, 12, "no group, and index 4 of the table (number 11)"},
        {4, 7, true, 12, 0, "index 7 is missing from the table"},
        {5, 0xFFFF, true, 0, 0, "an entry without a group"},
        {4, 4, false, 0, 0, "without the table no index names a group"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        SetLegacyGroupIdLookup(c.table ? &LegacyTable : nullptr);
        // The position of the case gives the key ids 1 to 4; this needs c to be a reference into
        // cases, as a copy would have another address.
        CLumivexKey* key = AddKey(1 + static_cast<uint32_t>(&c - cases));
        const LegacyKey legacy(LegacyWords(c.main, c.alternative));
        key->ConvertFromV4(&legacy);
        EXPECT_EQ(key->GetKeyModeValue(), CKeyBase::KM_TimedPress);
        for (unsigned f = 0; f < 6; ++f) {
            // The lower half comes over unchanged; the upper half is checked by itself, as the
            // index is replaced there.
            EXPECT_EQ(key->GetFunctionWord(f, 0) & 0xFFFF, ActionWord(0, 0, static_cast<uint8_t>(f), 14));
            EXPECT_EQ(key->GetFunctionWord(f, 1), 100 + f);
            EXPECT_EQ(Group(*key, f), f < 3 ? c.mainGroup : c.alternativeGroup) << "function " << f;
        }
    }
}

// ---- Upload ---------------------------------------------------------------------------------

CXNode* CreateGroup(CXNode* groups, uint32_t group, bool /*markChanged*/)
{
    // The cast gives null for a node that is no container, and for null itself.
    auto* container = dynamic_cast<CXParent*>(groups);
    auto* node = new standin::StandInNode(standin::kGroupKind, group);
    if (container == nullptr || !container->AddSubNode(node)) {
        // A node the container did not take has no owner yet.
        delete node;
        return nullptr;
    }
    return node;
}

uint32_t TranslateCondition(CXNode* /*events*/, uint32_t id)
{
    // Condition 3 of the design router stands for condition 4 of the live one; other ids are the
    // same in both.
    return id == 3 ? 4 : id;
}

TEST_F(KeyBaseDocumentTest, TheLiveKeyTakesTheDesignKeysDataWithItsConditionsAndGroupsTranslated)
{
    SetGroupCreator(&CreateGroup);
    CKeyBase::SetEventsNodeTranslator(&TranslateCondition);
    AddGroup(*design.groups, 7, "Hall");
    AddGroup(*design.groups, 9, "Stairs");
    // The live router starts without groups, so a group found there later came with the upload.
    RouterBranch live = AddRouter(6);
    CLumivexKey* designKey = AddKey(1, CKeyBase::KM_TimedPress);
    designKey->SetKeyData(CKeyBase::kConditionWord, 3, false);
    SetFunction(*designKey, 0, ActionWord(7, 1, 2, 14), 300, 0, 3);
    SetFunction(*designKey, 1, ActionWord(0, 0, 4, 34), 200, 0, kNever);
    SetFunction(*designKey, 3, ActionWord(9, 0, 5, 14), 100, 0, 2);
    CLumivexKey* liveKey = AddKey(live, 1);

    EXPECT_TRUE(liveKey->UploadClassData(1)) << "without a design key nothing is done";
    EXPECT_EQ(liveKey->GetKeyModeValue(), CKeyBase::KM_SinglePress);

    liveKey->SetMatchedNode(designKey);
    EXPECT_TRUE(liveKey->UploadClassData(1));
    EXPECT_EQ(liveKey->GetKeyModeValue(), CKeyBase::KM_TimedPress);
    EXPECT_EQ(liveKey->GetKeyData(CKeyBase::kConditionWord), 4u) << "condition 3 is the live router's 4";
    EXPECT_EQ(liveKey->GetFunctionWord(0, 3), 4u);
    // Function conditions go through the translator as well, but Never is no id and is kept.
    EXPECT_EQ(liveKey->GetFunctionWord(1, 3), kNever);
    EXPECT_EQ(liveKey->GetFunctionWord(3, 3), 2u);
    EXPECT_EQ(liveKey->GetFunctionWord(0, 1), 300u);
    EXPECT_EQ(Group(*liveKey, 0), 7u);
    EXPECT_EQ(Group(*liveKey, 3), 9u) << "a key with a condition uses both sets";
    ASSERT_NE(live.groups->GetChild(7), nullptr);
    EXPECT_EQ(live.groups->GetChild(7)->GetName(), "Hall") << "the group came across by its name";
    EXPECT_EQ(live.groups->GetChild(7)->GetMatchedNode(), design.groups->GetChild(7));
    // The upload paired the groups too, so those pairs have to be undone along with the pair of
    // keys.
    Unpair(liveKey, designKey);
    Unpair(live.groups->GetChild(7), design.groups->GetChild(7));
    Unpair(live.groups->GetChild(9), design.groups->GetChild(9));
}

TEST_F(KeyBaseDocumentTest, AnAlwaysMetDesignKeyBringsOnlyItsMainSetsGroupsAcross)
{
    SetGroupCreator(&CreateGroup);
    AddGroup(*design.groups, 7, "Hall");
    AddGroup(*design.groups, 9, "Stairs");
    RouterBranch live = AddRouter(6);
    // AddKey leaves the key's condition at Always, so the alternative set with group 9 is not in
    // use.
    CLumivexKey* designKey = AddKey(1);
    SetFunction(*designKey, 0, ActionWord(7, 0, 0, 14), 200, 0);
    SetFunction(*designKey, 3, ActionWord(9, 0, 0, 14), 200, 0);
    CLumivexKey* liveKey = AddKey(live, 1);
    liveKey->SetMatchedNode(designKey);
    liveKey->UploadClassData(0);
    EXPECT_EQ(Group(*liveKey, 0), 7u);
    EXPECT_EQ(Group(*liveKey, 3), 0u) << "the copied group number is given up";
    EXPECT_EQ(live.groups->GetChild(9), nullptr);
    Unpair(liveKey, designKey);
    Unpair(live.groups->GetChild(7), design.groups->GetChild(7));
}

TEST_F(KeyBaseDocumentTest, TheLiveKeyLeavesItsOwnGroupsBeforeTheDesignsDataReplacesThem)
{
    SetGroupCreator(&CreateGroup);
    AddGroup(*design.groups, 5, "Old");
    AddGroup(*design.groups, 7, "Hall");
    RouterBranch live = AddRouter(6);
    CLumivexKey* designKey = AddKey(1);
    SetFunction(*designKey, 0, ActionWord(7, 0, 0, 14), 200, 0);
    CLumivexKey* liveKey = AddKey(live, 1);
    // The group is found in the design router, the local domain, as the live router has no group
    // 5; the memberships below are checked there too.
    liveKey->SetInputGroup(5, 0, false);
    CXNode* old = design.groups->GetChild(5);
    // Without this membership the later check that it is gone would pass for nothing.
    ASSERT_TRUE(old->Associated(liveKey));

    liveKey->SetMatchedNode(designKey);
    liveKey->UploadClassData(0);
    EXPECT_EQ(Group(*liveKey, 0), 7u);
    EXPECT_FALSE(old->Associated(liveKey)) << "group 5 would keep a member that no longer names it";
    EXPECT_TRUE(design.groups->GetChild(7)->Associated(liveKey));
    Unpair(liveKey, designKey);
    Unpair(live.groups->GetChild(7), design.groups->GetChild(7));
}

// ---- Conditions renumbered and deleted ---------------------------------------------------------------

TEST_F(KeyBaseDocumentTest, ARenumberedConditionChangesEveryReferenceToIt)
{
    CLumivexKey* key = AddKey(1);
    key->SetKeyData(CKeyBase::kConditionWord, 3, false);
    key->SetFunctionWord(0, 3, 3, false);
    key->SetFunctionWord(4, 3, 3, false);
    key->SetFunctionWord(5, 3, 2, false);
    // Empties the record of sent data, so what is found after the call comes from the call.
    root->sent.clear();
    key->ModifySynchedConditionRef(3, 4);
    EXPECT_FALSE(key->IsModified()) << "the changes are sent at once";
    EXPECT_FALSE(root->sent.empty());
    EXPECT_EQ(key->GetKeyData(CKeyBase::kConditionWord), 4u);
    EXPECT_EQ(key->GetFunctionWord(0, 3), 4u);
    EXPECT_EQ(key->GetFunctionWord(4, 3), 4u);
    EXPECT_EQ(key->GetFunctionWord(5, 3), 2u);
    EXPECT_EQ(key->GetFunctionWord(1, 3), kAlways);

    key->ModifySynchedConditionRef(4, 4);
    EXPECT_EQ(key->GetKeyData(CKeyBase::kConditionWord), 4u);

    key->RemoveConditionRef(4, true);
    // A reference to a removed condition becomes Always, for the key as well as for its functions.
    EXPECT_EQ(key->GetKeyData(CKeyBase::kConditionWord), kAlways);
    EXPECT_EQ(key->GetFunctionWord(0, 3), kAlways);
    EXPECT_EQ(key->GetFunctionWord(4, 3), kAlways);
    EXPECT_EQ(key->GetFunctionWord(5, 3), 2u);
}

// ---- Checks -----------------------------------------------------------------------------------

TEST_F(KeyBaseDocumentTest, LightSensorsSharingAGroupAreBothReported)
{
    // All six functions get the same group and action, so it does not matter which of them the
    // check reads.
    auto sensor = [this](uint32_t id, uint16_t group, uint8_t action = 42) {
        CLumivexKey* key = AddKey(id, CKeyBase::KM_LightSensor);
        for (unsigned f = 0; f < 6; ++f)
            SetFunction(*key, f, ActionWord(group, 0, 0, action), 200, 0);
        return key;
    };
    CLumivexKey* first = sensor(1, 7);
    CLumivexKey* second = sensor(2, 7);
    CLumivexKey* alone = sensor(3, 8);
    CLumivexKey* other = sensor(4, 8, 14);
    const std::vector<CLumivexKey*> keys = {first, second, alone, other};
    std::vector<uint32_t> counters;
    std::vector<DiagnosticsRecord> records;
    // Two passes over all keys: the first counts the sensors per group, the second compares with
    // the counts. In one pass the first key would see a count of 1 and go unreported.
    for (CLumivexKey* key : keys)
        key->GetDiagnosticsData(records, 0x40000, counters);
    ASSERT_GT(counters.size(), 8u);
    EXPECT_EQ(counters[7], 2u);
    EXPECT_EQ(counters[8], 1u) << "a key of another action does not count";
    for (CLumivexKey* key : keys)
        key->GetDiagnosticsData(records, 0x4, counters);
    std::vector<CXNode*> reported;
    for (const DiagnosticsRecord& record : records) {
        if (record.failedChecks & 0x4)
            reported.push_back(record.node);
    }
    EXPECT_EQ(reported, (std::vector<CXNode*>{first, second}));
}

TEST_F(KeyBaseDocumentTest, AGroupAndPollingInputIsUniqueWhenNoOtherLiveKeyHasBoth)
{
    auto input = [this](uint32_t id, uint16_t group, uint16_t polling) {
        CLumivexKey* key = AddKey(id, CKeyBase::KM_EdgeMode);
        for (unsigned f = 0; f < 6; ++f)
            SetFunction(*key, f, ActionWord(group, 0, 0, 14), 200, 0);
        // The polling input sits in the upper half of the mode word, so the mode has to be written
        // again together with it or it would be lost.
        key->SetKeyData(CKeyBase::kModeWord, (uint32_t{polling} << 16) | CKeyBase::KM_EdgeMode, false);
        return key;
    };
    CLumivexKey* a = input(1, 7, 2);
    CLumivexKey* b = input(2, 7, 2);
    CLumivexKey* c = input(3, 7, 3);
    CLumivexKey* d = input(4, 8, 2);
    std::vector<CXNode*> keys = {a, b, c, d};
    EXPECT_FALSE(CKeyBase::IsGroupAndPollingInputUnique(keys, a));
    EXPECT_FALSE(CKeyBase::IsGroupAndPollingInputUnique(keys, b));
    EXPECT_TRUE(CKeyBase::IsGroupAndPollingInputUnique(keys, c)) << "another polling input";
    EXPECT_TRUE(CKeyBase::IsGroupAndPollingInputUnique(keys, d)) << "another group";
    EXPECT_TRUE(CKeyBase::IsGroupAndPollingInputUnique(keys, nullptr));

    // The deleted key b stays in the list, so the check has to notice by the key itself that it
    // was deleted.
    design.device->DeleteChildUsingIndex(b->GetID(), 0);
    EXPECT_TRUE(CKeyBase::IsGroupAndPollingInputUnique(keys, a)) << "a deleted key no longer counts";
}

// ---- Device panels ------------------------------------------------------------------------------

uint32_t g_askedWord = 0;
// The query is a plain function without captures, so its answer and the word it was asked for go
// through globals.
CXNode* g_entry = nullptr;
CXNode* ForwardEntry(CXNode* /*events*/, uint32_t word, bool loose)
{
    // Only a loose query is recorded; a strict one would leave 0 and fail the comparison.
    g_askedWord = loose ? word : 0;
    return g_entry;
}

TEST_F(KeyBaseDocumentTest, TheRoutingEntryOfAKeyIsTheForwardEntryOfItsActiveFunctionsGroupAndBlock)
{
    SetForwardEntryQuery(&ForwardEntry);
    auto* entry = new standin::StandInNode(standin::kRoutingEntryKind, 1);
    ASSERT_TRUE(design.routings->AddSubNode(entry));
    g_entry = entry;
    CLumivexKey* key = AddKey(1);
    // The question keeps group 5 and block 2, drops scene 7 and puts the asked action 64 in place
    // of 14, which gives 0x00052040.
    SetFunction(*key, 0, ActionWord(5, 2, 7, 14), 200, 0);
    // 0x8000 makes the block field 8, one past the blocks 0-7, which is what the test calls a word
    // without a block.
    SetFunction(*key, 3, ActionWord(6, 0, 3, 14) | 0x8000, 200, 0);

    CXNode* events = nullptr;
    CXNode* found = nullptr;
    g_askedWord = 0;
    key->FindRoutingEntry(64, events, found);
    EXPECT_EQ(events, design.routings);
    EXPECT_EQ(found, entry);
    EXPECT_EQ(g_askedWord, ActionWord(5, 2, 0, 64)) << "group and block of function 0, scene 0";

    // Never as the key's condition makes the alternative set the active one, so function 3 is
    // asked.
    key->SetKeyData(CKeyBase::kConditionWord, kNever, false);
    key->FindRoutingEntry(64, events, found);
    EXPECT_EQ(g_askedWord, ActionWord(6, 0, 0, 64)) << "the alternative set; a word without a block is block 0";

    SetFunction(*key, 3, ActionWord(0, 0, 3, 14), 200, 0);
    // Set back, since the word of the call before is still there; events and found are left
    // filled, so the null checks show that the call clears them.
    g_askedWord = 0;
    key->FindRoutingEntry(64, events, found);
    EXPECT_EQ(events, nullptr);
    EXPECT_EQ(found, nullptr);
    EXPECT_EQ(g_askedWord, 0u) << "a function without a group asks nothing";
}

} // namespace
