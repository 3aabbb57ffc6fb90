/*
 * Drives the model of the options dialog as its user would: build the grid for a user mode, edit
 * items as typed text, apply, and look at what reached the system options, the profiles, the logs
 * and the password store. The fixture supplies a root with real logs, fakes for the passwords, and
 * callbacks that record questions and warnings. Build reads the current settings into the items,
 * and Apply compares the items with them, so a test prepares its settings before it builds.
 * Options, profiles and notifications are shared by the process, which is why many tests set their
 * starting values themselves.
 */
#include "ui/shell/DlgOptionsModel.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "devices/EmergencyLogDE.h"
#include "devices/RootHistoryLog.h"
#include "foundation/Lang.h"
#include "model/ApplicationState.h"
#include "model/SystemOptions.h"
#include "settings/MachineProfile.h"
#include "settings/ProfileKeys.h"
#include "settings/UserNotification.h"
#include "settings/UserProfile.h"
#include "system/SysXRoot.h"
#include "tests/support/LogCapture.h"
#include "tests/support/StandInNodes.h"
#include "tests/support/TempFolder.h"
#include "tests/ui/shell/OptionsFakes.h"
#include "ui/properties/XTPPropertyGridItemBool.h"
#include "ui/properties/XTPPropertyGridItemEnum.h"
#include "ui/properties/XTPPropertyGridItemNumber.h"
#include "ui/shell/OptionKeys.h"

namespace {

// A root with its three logs that notes the log records it sends down its tree.
class OptionsRoot : public CSysXRoot {
public:
    OptionsRoot() : CSysXRoot(CProductId(standin::kRootKind), 0, nullptr) {}
    // Called here and not left to the base class, because the members and overrides of this class
    // are gone by the time a base destructor runs.
    ~OptionsRoot() override { KillThreadAndEvents(); }
    void RouteLogRecord(const void* record, uint32_t length) override
    {
        // The first 32-bit word of the record is its kind, so the pointer must lead to at least
        // four bytes. The length is kept as the mode: the Dali history sends its log mode in that
        // argument, for example {7, 2} for mode 2.
        routed.push_back({*static_cast<const uint32_t*>(record), length});
        CSysXRoot::RouteLogRecord(record, length);
    }
    struct Routed {
        uint32_t kind;
        uint32_t mode;
        bool operator==(const Routed&) const = default;
    };
    std::vector<Routed> routed;
};

// Gives the tests a live root and the means to build a model on it, and to read or edit items by
// the text number of their caption. Going by number keeps the tests independent of the language.
class DlgOptionsModelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        AttachTestReader();
        standin::RegisterStandInProducts();
        // Read before Install, so that TearDown can put the earlier maker back.
        oldMaker = GetRootLogMaker();
        CRootHistoryLog::Install();
        root = std::make_unique<OptionsRoot>();
        // As a root's start does.
        GetSystemOptions().LoadFromUserProfile();
    }
    void TearDown() override
    {
        // The root goes first, while the log maker it was built with is still in place.
        root.reset();
        SetRootLogMaker(oldMaker);
    }

    // A model built at the user mode, with the frame's time-out of 5 minutes.
    std::unique_ptr<CDlgOptionsModel> Build(uint32_t userMode, int focus = CDlgOptionsModel::kFocusAll)
    {
        // The callbacks hold the fixture and read its members when they are called. A test may
        // therefore set confirmCounts after building, but the model must not outlive the fixture.
        CDlgOptionsModel::Environment environment;
        environment.userMode = userMode;
        environment.appRoot = root.get();
        environment.passwordPrompt = &prompt;
        environment.frameTimeout = 5;
        environment.restartTimeout = [this](int32_t minutes) { restarts.push_back(minutes); };
        environment.confirmCounts = [this](int64_t sum) {
            countQuestions.push_back(sum);
            return confirmCounts;
        };
        environment.warnEmergencyLogging = [this] { ++emergencyWarnings; };
        auto model = std::make_unique<CDlgOptionsModel>(std::move(environment));
        model->Build(focus);
        return model;
    }

    // A function that returns a reference cannot use ASSERT. A missing caption is reported by
    // EXPECT_NE, and a shared dummy item then lets the test go on without a null pointer.
    static CXTPPropertyGridItem& Item(const CDlgOptionsModel& model, uint32_t caption)
    {
        CXTPPropertyGridItem* item = model.FindItem(caption);
        EXPECT_NE(item, nullptr) << caption;
        static CXTPPropertyGridItem none("none");
        return item != nullptr ? *item : none;
    }
    static bool BoolOf(const CDlgOptionsModel& model, uint32_t caption)
    {
        auto* item = dynamic_cast<CXTPPropertyGridItemBool*>(&Item(model, caption));
        EXPECT_NE(item, nullptr) << caption;
        return item != nullptr && item->GetBool();
    }
    // -1 means that the item is missing or of another type. No test expects this value.
    static int32_t ChoiceOf(const CDlgOptionsModel& model, uint32_t caption)
    {
        auto* item = dynamic_cast<CXTPPropertyGridItemEnum*>(&Item(model, caption));
        EXPECT_NE(item, nullptr) << caption;
        return item != nullptr ? item->GetEnum() : -1;
    }
    static int32_t NumberOf(const CDlgOptionsModel& model, uint32_t caption)
    {
        auto* item = dynamic_cast<CXTPPropertyGridItemNumber*>(&Item(model, caption));
        EXPECT_NE(item, nullptr) << caption;
        return item != nullptr ? item->GetNumber() : -1;
    }
    // The user types the text into the item, as the grid hands it over.
    static void Edit(const CDlgOptionsModel& model, uint32_t caption, const std::string& text)
    {
        EXPECT_TRUE(Item(model, caption).CommitEdit(text)) << caption << " took no " << text;
    }
    // The grid takes text, so the value is turned into the item's own word for true or false. An
    // ASSERT here leaves just this helper, and the calling test goes on.
    static void EditBool(const CDlgOptionsModel& model, uint32_t caption, bool value)
    {
        auto* item = dynamic_cast<CXTPPropertyGridItemBool*>(&Item(model, caption));
        ASSERT_NE(item, nullptr) << caption;
        Edit(model, caption, value ? item->GetTrueText() : item->GetFalseText());
    }
    static void EditChoice(const CDlgOptionsModel& model, uint32_t caption, int32_t value)
    {
        auto* item = dynamic_cast<CXTPPropertyGridItemEnum*>(&Item(model, caption));
        ASSERT_NE(item, nullptr) << caption;
        // Found by the value behind the choice, not by its place in the list, and then handed over
        // by its caption.
        const PropertyGridChoice* choice = item->FindChoiceByData(value);
        ASSERT_NE(choice, nullptr) << caption << " offers no " << value;
        Edit(model, caption, choice->caption);
    }
    // Goes through the key table and not through the grid, so the result tells which categories
    // exist but says nothing about their order.
    static std::vector<uint32_t> CategoryCaptions(const CDlgOptionsModel& model)
    {
        std::vector<uint32_t> shown;
        for (const COptionKeys::Category& category : COptionKeys::kCategories) {
            if (model.FindCategory(category.caption) != nullptr)
                shown.push_back(category.caption);
        }
        return shown;
    }

    RootLogMaker oldMaker = nullptr;
    std::unique_ptr<OptionsRoot> root;
    FakeAccessLevelCheck access;
    FakePasswordPrompt prompt;
    // Holds the minutes of the calls to restartTimeout. Empty means that the frame was left alone.
    std::vector<int32_t> restarts;
    std::vector<int64_t> countQuestions;
    bool confirmCounts = false;
    int emergencyWarnings = 0;
};

TEST_F(DlgOptionsModelTest, AFreshProfileShowsTheDefaults)
{
    const auto model = Build(kUserLevelHighest);
    for (const auto& [caption, on] : std::vector<std::pair<uint32_t, bool>>{
             {1349, false}, {1330, false}, {1788, false}, {589, true}, {1351, true}, {3183, true}, {3181, true}})
        EXPECT_EQ(BoolOf(*model, caption), on) << caption;
    for (const uint32_t logMode : {1343u, 1352u, 1346u})
        EXPECT_EQ(ChoiceOf(*model, logMode), 1) << logMode;
    EXPECT_EQ(ChoiceOf(*model, 2846), 1);
    // The three default limits add up to 5100, the largest sum that Apply takes without a
    // question.
    EXPECT_EQ(NumberOf(*model, 2963), 4000);
    EXPECT_EQ(NumberOf(*model, 2964), 1000);
    EXPECT_EQ(NumberOf(*model, 2965), 100);
    EXPECT_EQ(NumberOf(*model, 2578), 500);
    // Equals the frameTimeout that the fixture's Build passes in.
    EXPECT_EQ(NumberOf(*model, 2923), 5);
    EXPECT_EQ(ChoiceOf(*model, 1329), 1);
    EXPECT_EQ(Item(*model, 1350).GetValue(), GetUserProfile().GetDefaultRepositoryPath());
    EXPECT_EQ(Item(*model, 1333).GetValue(), "");
    // Nothing is changed yet, so nothing shows as changed.
    for (const auto& category : model->GetCategories())
        for (const auto& item : category->GetChildren())
            EXPECT_FALSE(item->IsValueChanged()) << item->GetCaption();
}

TEST_F(DlgOptionsModelTest, TheUserModeDecidesTheCategoriesAndThePasswords)
{
    // Captions in shown must exist and be visible. Those in absent must not exist at all, which is
    // a stronger demand than being hidden.
    struct Case {
        uint32_t userMode;
        std::vector<uint32_t> categories;
        std::vector<int32_t> passwords;
        std::set<uint32_t> shown;
        std::set<uint32_t> absent;
    };
    const std::vector<uint32_t> all = {1347, 1332, 1353, 942, 2933, 1331, 1344,
                                       1334, 3157, 2841, 3110, 1328, 2007, 2954};
    // A mode keeps what the one before it has and adds to it. 0x4000000 adds category 2933 and
    // password 5, 0x8000000 adds 3110 and password 3, and the highest mode adds 2954 and password
    // 4. Password 5 comes before 3 and 4, so the levels on offer are not a plain range from 1
    // upwards.
    const Case cases[] = {
        {0x2000000,
         {1347, 1332, 1353, 942, 1331, 1344, 1334, 3157, 2841, 1328, 2007},
         {1, 2},
         {2923, 589, 1329},
         {1746, 3109, 3029, 2962, 1345}},
        {0x4000000,
         {1347, 1332, 1353, 942, 2933, 1331, 1344, 1334, 3157, 2841, 1328, 2007},
         {1, 2, 5},
         {1746, 2923, 3109, 3030, 2963},
         {2962, 1345}},
        {0x8000000,
         {1347, 1332, 1353, 942, 2933, 1331, 1344, 1334, 3157, 2841, 3110, 1328, 2007},
         {1, 2, 3, 5},
         {2962, 3124, 3128},
         {1345}},
        {kUserLevelHighest, all, {1, 2, 3, 4, 5}, {3029, 2962, 1345, 2955, 3101}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.userMode);
        const auto model = Build(c.userMode);
        EXPECT_EQ(CategoryCaptions(*model), c.categories);
        std::vector<int32_t> passwords;
        for (int32_t level = 1; level <= 5; ++level) {
            if (model->FindPassword(level) != nullptr)
                passwords.push_back(level);
        }
        EXPECT_EQ(passwords, c.passwords);
        for (const uint32_t caption : c.shown) {
            ASSERT_NE(model->FindItem(caption), nullptr) << caption;
            EXPECT_FALSE(model->FindItem(caption)->IsHidden()) << caption;
        }
        for (const uint32_t caption : c.absent)
            EXPECT_EQ(model->FindItem(caption), nullptr) << caption;
        // The categories come in the table's order.
        std::vector<uint32_t> order;
        // CategoryCaptions follows the table and cannot show a wrong order. This loop walks the
        // grid's own list and identifies a category by comparing pointers.
        for (const auto& category : model->GetCategories())
            for (const uint32_t caption : all)
                if (model->FindCategory(caption) == category.get())
                    order.push_back(caption);
        EXPECT_EQ(order, c.categories);
    }
    // Below the highest mode the bit of 3029 is there but hidden, and reads false even when set.
    GetSystemOptions().SetBits(COptionKeys::kMorePreferences, 15, 1, 1);
    // Item 3029 goes through three states: absent at 0x2000000, hidden at 0x4000000 and visible at
    // the highest mode.
    const auto model = Build(0x4000000);
    EXPECT_TRUE(Item(*model, 3029).IsHidden());
    EXPECT_FALSE(BoolOf(*model, 3029));
    EXPECT_TRUE(BoolOf(*Build(kUserLevelHighest), 3029));
}

TEST_F(DlgOptionsModelTest, WithoutAnApplicationRootTheGridIsEmpty)
{
    CDlgOptionsModel::Environment environment;
    // The highest mode holds back no category, so an empty grid can be due to nothing but the
    // missing root.
    environment.userMode = kUserLevelHighest;
    CDlgOptionsModel model(environment);
    model.Build(CDlgOptionsModel::kFocusAll);
    EXPECT_TRUE(model.GetCategories().empty());
}

TEST_F(DlgOptionsModelTest, TheFocusDecidesWhatIsExpanded)
{
    // Opening everything concerns the categories. Of the items below them 1348 and 1335 open,
    // while 2847 and 604 stay closed.
    const auto all = Build(kUserLevelHighest, CDlgOptionsModel::kFocusAll);
    for (const auto& category : all->GetCategories())
        EXPECT_TRUE(category->IsExpanded()) << category->GetCaption();
    EXPECT_TRUE(Item(*all, 1348).IsExpanded());
    EXPECT_TRUE(Item(*all, 1335).IsExpanded());
    EXPECT_FALSE(Item(*all, 2847).IsExpanded());
    EXPECT_FALSE(Item(*all, 604).IsExpanded());

    // A narrower focus opens one category and closes the others. It also reverses two items: 2847
    // opens and 1348 closes.
    const auto notifications = Build(kUserLevelHighest, CDlgOptionsModel::kFocusNotifications);
    for (const auto& category : notifications->GetCategories())
        EXPECT_EQ(category->IsExpanded(), category.get() == notifications->FindCategory(2841))
            << category->GetCaption();
    EXPECT_TRUE(Item(*notifications, 2847).IsExpanded());
    EXPECT_FALSE(Item(*notifications, 1348).IsExpanded());

    const auto files = Build(kUserLevelHighest, CDlgOptionsModel::kFocusFileTransfer);
    for (const auto& category : files->GetCategories())
        EXPECT_EQ(category->IsExpanded(), category.get() == files->FindCategory(3110)) << category->GetCaption();
}

TEST_F(DlgOptionsModelTest, AValueChangedAndChangedBackAppliesNothing)
{
    GetUserProfile().SetString("Connect To System", "North");
    const auto model = Build(kUserLevelHighest);
    // Noted before bit 11 is set below, so the expected word has to add that bit again.
    const uint32_t words[] = {GetSystemOptions().GetPreferences(), GetSystemOptions().GetMorePreferences(),
                              GetSystemOptions().GetExperimentalOptions()};
    // In memory only: written, the words would reach the profile.
    GetSystemOptions().SetBits(COptionKeys::kMorePreferences, 11, 1, 1);
    const uint32_t storedMore = GetUserProfile().GetUInt("More Preferences", 0);

    // The second value of a pair must be what the item showed when the model was built. A change
    // is judged by comparing values, not by whether an edit took place, and the pairs try this for
    // bool, text, choice and number items.
    EditBool(*model, 1349, true);
    EditBool(*model, 1349, false);
    Edit(*model, 1333, "South");
    Edit(*model, 1333, "North");
    EditChoice(*model, 1343, 2);
    EditChoice(*model, 1343, 1);
    Edit(*model, 2963, "4500");
    Edit(*model, 2963, "4000");
    EditBool(*model, 2955, true);
    EditBool(*model, 2955, false);
    ASSERT_TRUE(model->Apply());

    EXPECT_EQ(GetSystemOptions().GetPreferences(), words[0]);
    // 0x800 is bit 11. It must still be in memory, and the next check but one shows that it was
    // not stored.
    EXPECT_EQ(GetSystemOptions().GetMorePreferences(), words[1] | 0x800);
    EXPECT_EQ(GetSystemOptions().GetExperimentalOptions(), words[2]);
    EXPECT_EQ(GetUserProfile().GetUInt("More Preferences", 0), storedMore);
    EXPECT_EQ(GetUserProfile().GetString("Connect To System", ""), "North");
    EXPECT_TRUE(countQuestions.empty());
    EXPECT_TRUE(root->routed.empty());
}

TEST_F(DlgOptionsModelTest, OnlyTheChangedOptionWordsAreWritten)
{
    struct Case {
        const char* name;
        uint32_t caption;
        int word;
        uint32_t bit;
    };
    // One item for each of the three option words, with the bit that it stands for.
    const Case cases[] = {
        {"preferences", 1349, COptionKeys::kPreferences, 11},
        {"more preferences", 3183, COptionKeys::kMorePreferences, 17},
        {"experimental options", 3045, COptionKeys::kExperimentalOptions, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Drops the flips of bit 27 that an earlier case left in memory. A word which that case
        // wrote keeps its flip in the profile, so the stored words are read anew as well.
        GetSystemOptions().LoadFromUserProfile();
        uint32_t stored[COptionKeys::kEditedWordCount];
        for (int word = 0; word < COptionKeys::kEditedWordCount; ++word) {
            stored[word] = GetUserProfile().GetUInt(COptionKeys::kWordEntries[word], 0);
            // Bits that no item names, changed in memory only: a written word would carry them.
            GetSystemOptions().SetBits(word, 27, 1, GetSystemOptions().GetBits(word, 27) ^ 1u);
        }
        const auto model = Build(kUserLevelHighest);
        const bool was = BoolOf(*model, c.caption);
        EditBool(*model, c.caption, !was);
        ASSERT_TRUE(model->Apply());
        EXPECT_EQ(GetSystemOptions().GetBits(c.word, c.bit), was ? 0u : 1u);
        for (int word = 0; word < COptionKeys::kEditedWordCount; ++word) {
            const uint32_t now = GetUserProfile().GetUInt(COptionKeys::kWordEntries[word], 0);
            // The edited word must match the one in memory, flipped bit 27 included. The other
            // words must read as they did before Apply.
            EXPECT_EQ(now, word == c.word ? GetSystemOptions().GetWord(word) : stored[word])
                << COptionKeys::kWordEntries[word];
        }
    }
}

TEST_F(DlgOptionsModelTest, TheCountCheckComesBeforeAnythingIsApplied)
{
    struct Case {
        int32_t events, schedules, conditions;
        bool answer;
        bool asked;
        bool applied;
    };
    // The sum decides, not a single limit: 6000 + 0 + 0 is over 5100 and is asked about too.
    const Case cases[] = {
        {4000, 1000, 100, false, false, true}, // 5100: no question
        {4000, 1000, 101, false, true, false}, // 5101, No: nothing at all
        {4000, 1000, 101, true, true, true},   // 5101, Yes
        {6000, 0, 0, true, true, true},
    };
    // The limits are the process's own: later tests find them as they were, or
    // at their defaults when they were not written yet.
    struct SavedLimits {
        // These are the entry names as stored, letter for letter. Another spelling would save and
        // restore a different entry.
        const char* keys[3] = {"Max events", "Max schdules", "Max conditions"};
        uint32_t values[3] = {};
        SavedLimits()
        {
            for (int i = 0; i < 3; ++i) {
                // The key table supplies the default for an entry that was never written, so that
                // restoring does not leave a 0 in its place.
                const ProfileKey* key = FindProfileKey(ProfileId::kMachine, keys[i]);
                values[i] = GetMachineProfile().GetUInt(keys[i], key != nullptr ? key->defaultNumber : 0);
            }
        }
        // As a destructor this also runs when the test is left early.
        ~SavedLimits()
        {
            for (int i = 0; i < 3; ++i)
                GetMachineProfile().SetUInt(keys[i], values[i], false);
        }
    } savedLimits;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.events + c.schedules + c.conditions) + (c.answer ? " yes" : " no"));
        // 3000, 500 and 50 occur in none of the cases, so the checks can tell an applied limit
        // from an untouched one.
        GetMachineProfile().SetUInt("Max events", 3000, false);
        GetMachineProfile().SetUInt("Max schdules", 500, false);
        GetMachineProfile().SetUInt("Max conditions", 50, false);
        GetUserProfile().SetString("Connect To System", "");
        GetUserProfile().SetString("Language Files Path", "");
        GetUserProfile().SetUInt("Preferences", SystemOptions::kDefaultPreferences, false);
        // Loaded after the entry was set, so the options in memory and in the profile start out
        // equal.
        GetSystemOptions().LoadFromUserProfile();
        countQuestions.clear();
        confirmCounts = c.answer;
        const uint32_t preferences = GetSystemOptions().GetPreferences();
        const uint32_t stored = GetUserProfile().GetUInt("Preferences", 0);

        const auto model = Build(kUserLevelHighest);
        // Items of the steps before the count check and after it.
        EditBool(*model, 1349, true);
        Edit(*model, 1333, "North");
        EditBool(*model, 589, false);
        Edit(*model, 2963, std::to_string(c.events));
        Edit(*model, 2964, std::to_string(c.schedules));
        Edit(*model, 2965, std::to_string(c.conditions));
        Edit(*model, 2008, "/languages");
        EXPECT_EQ(model->Apply(), c.applied);

        EXPECT_EQ(countQuestions.size(), c.asked ? 1u : 0u);
        // EXPECT_EQ does not stop the test, and front() on an empty vector is undefined, so the
        // list is checked again.
        if (c.asked && !countQuestions.empty()) {
            EXPECT_EQ(countQuestions.front(), c.events + c.schedules + c.conditions);
        }
        const auto limit = [](const char* entry) { return static_cast<int32_t>(GetMachineProfile().GetUInt(entry, 0)); };
        if (c.applied) {
            EXPECT_EQ(limit("Max events"), c.events);
            EXPECT_EQ(limit("Max schdules"), c.schedules);
            EXPECT_EQ(limit("Max conditions"), c.conditions);
            EXPECT_EQ(GetUserProfile().GetString("Connect To System", ""), "North");
            EXPECT_EQ(GetUserProfile().GetString("Language Files Path", ""), "/languages");
            EXPECT_NE(GetSystemOptions().GetPreferences(), preferences);
            // The changed word must be in the profile as well as in memory.
            EXPECT_EQ(GetUserProfile().GetUInt("Preferences", 0), GetSystemOptions().GetPreferences());
        } else {
            EXPECT_EQ(limit("Max events"), 3000);
            EXPECT_EQ(limit("Max schdules"), 500);
            EXPECT_EQ(limit("Max conditions"), 50);
            EXPECT_EQ(GetUserProfile().GetString("Connect To System", ""), "");
            EXPECT_EQ(GetUserProfile().GetString("Language Files Path", ""), "");
            // A refusal must leave both the word in memory and the stored one alone, including the
            // items that come before the count check.
            EXPECT_EQ(GetSystemOptions().GetPreferences(), preferences);
            EXPECT_EQ(GetUserProfile().GetUInt("Preferences", 0), stored);
        }
    }
}

TEST_F(DlgOptionsModelTest, ANewRepositoryPathHandsEveryLogModeOverAgain)
{
    TempFolder repository{"options-repository"};
    auto* emergency = dynamic_cast<CEmergencyLogDE*>(root->GetEmergencyLog()->GetNode());
    ASSERT_NE(emergency, nullptr);
    // The modes are set to 2 before the model is built, so the grid's choices already show 2 and
    // are not edited. What is handed over later can then be due to the new path alone.
    GetSystemOptions().SetEventLogMode(2);
    GetSystemOptions().SetWorkgroupHistoryMode(2);
    GetSystemOptions().SetDaliHistoryMode(2);
    emergency->SetLogFolder(2);

    // Without a new path, unchanged choices hand nothing over.
    ASSERT_TRUE(Build(kUserLevelHighest)->Apply());
    EXPECT_TRUE(root->routed.empty());

    const auto model = Build(kUserLevelHighest);
    Edit(*model, 1350, repository.path);
    ASSERT_TRUE(model->Apply());
    EXPECT_EQ(GetUserProfile().GetString("Repository Path", ""), repository.path);
    // Each log in mode 2 made its folder (repository / node / log title) under the new path.
    std::set<std::string> folders;
    // Two levels deep, repository and then node. The full paths are kept, so equal log titles
    // under different nodes would count separately.
    for (const auto& node : std::filesystem::directory_iterator(repository.Path()))
        for (const auto& log : std::filesystem::directory_iterator(node.path()))
            folders.insert(log.path().string());
    EXPECT_EQ(folders.size(), 3u);
    // The Dali history has no folder among the three. Its mode goes down the tree as a record of
    // kind 7, and exactly once.
    EXPECT_EQ(root->routed, (std::vector<OptionsRoot::Routed>{{7, 2}}));
    // Every emergency event is logged to file: no warning.
    EXPECT_EQ(emergencyWarnings, 0);
    EXPECT_EQ(GetUserProfile().GetUInt("Emergency Log Enablement", 0), 2u);
}

TEST_F(DlgOptionsModelTest, TheLogChoicesReachTheirLogsAndTheEmergencyWarning)
{
    // The casts are checked before use, so a root with logs of another type fails here and not on
    // a null pointer.
    auto* emergency = dynamic_cast<CEmergencyLogDE*>(root->GetEmergencyLog()->GetNode());
    auto* events = dynamic_cast<CLogDE*>(root->GetSceneEventLog()->GetNode());
    auto* history = dynamic_cast<CLogDE*>(root->FindHistoryLog());
    ASSERT_NE(emergency, nullptr);
    ASSERT_NE(events, nullptr);
    ASSERT_NE(history, nullptr);
    const auto model = Build(kUserLevelHighest);
    // Mode 0 differs from the default choice of 1, so the three edits count as changes.
    EditChoice(*model, 1343, 0);
    EditChoice(*model, 1352, 0);
    EditChoice(*model, 1346, 0);
    EditBool(*model, 605, false);
    ASSERT_TRUE(model->Apply());
    EXPECT_EQ(events->GetLoggingMode(), 0u);
    EXPECT_EQ(history->GetLoggingMode(), 0u);
    EXPECT_EQ(GetSystemOptions().GetEventLogMode(), 0u);
    EXPECT_EQ(GetSystemOptions().GetWorkgroupHistoryMode(), 0u);
    EXPECT_EQ(GetSystemOptions().GetDaliHistoryMode(), 0u);
    EXPECT_EQ(root->routed, (std::vector<OptionsRoot::Routed>{{7, 0}}));
    EXPECT_FALSE(emergency->GetLogFailures());
    // The fallbacks are the opposite of the expected values, 1 where 0 is expected and 0 where 1
    // is, so a missing entry cannot pass.
    EXPECT_EQ(GetUserProfile().GetUInt("Emergency Log Failures", 1), 0u);
    EXPECT_EQ(GetUserProfile().GetUInt("Emergency Log Starts", 0), 1u);
    // Apply warns once, however many log choices changed with it. The test with the new repository
    // path logs every emergency event and expects no warning.
    EXPECT_EQ(emergencyWarnings, 1);
    // The log words went to the profile.
    EXPECT_EQ(GetUserProfile().GetUInt("Preferences", 0), GetSystemOptions().GetPreferences());
    EXPECT_EQ(GetUserProfile().GetUInt("More Preferences", 0), GetSystemOptions().GetMorePreferences());
}

TEST_F(DlgOptionsModelTest, TheEmailAddressIsStoredWithoutBlanksAtItsEnds)
{
    // Blank, tab, line feed, carriage return, vertical tab and form feed go from both ends, while
    // the blank inside "a b" stays. In the second text the escape ends with the f, so the a
    // belongs to the address. Text made of blanks alone becomes empty.
    const std::pair<const char*, const char*> cases[] = {
        {"  \tname@example.org \r\n", "name@example.org"},
        {"\v\fa b@example.org\t", "a b@example.org"},
        {"plain@example.org", "plain@example.org"},
        {" \t ", ""},
    };
    for (const auto& [typed, stored] : cases) {
        // The stored address differs from every expected result, so the item counts as changed in
        // each case, also in the one that ends up empty.
        GetUserProfile().SetString("Error reporting user email", "old@example.org");
        const auto model = Build(kUserLevelLowest);
        Edit(*model, 1336, typed);
        ASSERT_TRUE(model->Apply());
        EXPECT_EQ(GetUserProfile().GetString("Error reporting user email", ""), stored) << typed;
    }
}

TEST_F(DlgOptionsModelTest, NotificationTypesWithoutACaptionOfTheirOwnNeverToggle)
{
    const auto model = Build(kUserLevelLowest);
    CUserNotification& notifications = GetUserNotifications();
    constexpr uint32_t kShownType = 6;
    constexpr uint32_t kHiddenType = 8;
    const bool shownBefore = notifications.IsTypeEnabled(kShownType);
    const bool hiddenBefore = notifications.IsTypeEnabled(kHiddenType);
    // A type without its own caption has a hidden item and not a missing one, so every type number
    // leads to an item.
    for (uint32_t type = 0; type < CUserNotification::kTypeCount; ++type) {
        ASSERT_NE(model->GetNotificationType(type), nullptr) << type;
        EXPECT_EQ(model->GetNotificationType(type)->IsHidden(),
                  COptionKeys::kNotificationTypeCaptions[type] == COptionKeys::kHiddenTypeCaption)
            << type;
    }
    auto* shown = dynamic_cast<CXTPPropertyGridItemBool*>(model->GetNotificationType(kShownType));
    auto* hidden = dynamic_cast<CXTPPropertyGridItemBool*>(model->GetNotificationType(kHiddenType));
    ASSERT_NE(shown, nullptr);
    ASSERT_NE(hidden, nullptr);
    // Set directly and not through CommitEdit, because a hidden item cannot be edited in the grid.
    shown->SetBool(!shownBefore);
    // Even a hidden item whose value was changed behind the grid's back.
    hidden->SetBool(!hiddenBefore);
    ASSERT_TRUE(model->Apply());
    EXPECT_EQ(notifications.IsTypeEnabled(kShownType), !shownBefore);
    // The hidden item's value did change, so Apply cannot go by the value alone. It has to leave
    // such types out.
    EXPECT_EQ(notifications.IsTypeEnabled(kHiddenType), hiddenBefore);
}

TEST_F(DlgOptionsModelTest, NotificationTypesSharingAMessageFormatAreCaptionedByName)
{
    // These types' texts are the formats of their notifications.
    struct Case {
        uint32_t type;
        uint32_t text;
        std::string caption;
    };
    const Case cases[] = {
        {39, 3152, "The Light over Time curve must be a whole number of days long in absolute mode"},
        {41, 3163, "Groups whose routers list differing cluster members"},
        {42, 3285, "Group check finished: problems found."},
        {43, 3284, "Group repair finished: problems found and repaired."},
    };
    const auto model = Build(kUserLevelLowest);
    for (const Case& c : cases) {
        // Makes sure that the table still pairs this type with this text. The next check makes
        // sure that the text still holds a placeholder, as otherwise the caption would prove
        // nothing.
        ASSERT_EQ(COptionKeys::kNotificationTypeCaptions[c.type], c.text);
        EXPECT_NE(GetLang().GetText(c.text).find('%'), std::string::npos) << c.text << " is no format any more";
        ASSERT_NE(model->GetNotificationType(c.type), nullptr) << c.type;
        EXPECT_EQ(model->GetNotificationType(c.type)->GetCaption(), c.caption) << c.type;
    }
    // No caption may show a percent sign, hidden items included.
    for (uint32_t type = 0; type < CUserNotification::kTypeCount; ++type) {
        const CXTPPropertyGridItem* item = model->GetNotificationType(type);
        ASSERT_NE(item, nullptr) << type;
        EXPECT_EQ(item->GetCaption().find('%'), std::string::npos) << item->GetCaption();
    }

    // What is no placeholder stays.
    const std::pair<std::string, std::string> texts[] = {
        {"100%% sure", "100% sure"},
        {"50% done", "50% done"},
        {"Line %u: %s", "Line"},
        {"%-8lu waiting", "Waiting"},
        {"Sent %u, kept %u", "Sent, kept"},
    };
    // "Line %u: %s" loses both placeholders and then the colon and blanks left at its end. In
    // "%-8lu waiting" the flag, width and length belong to the placeholder, and the new first
    // letter is made a capital. In "Sent %u, kept %u" the blank before the comma goes too. "50%
    // done" stays whole, although printf would read "% d" as a number with a blank flag.
    for (const auto& [format, name] : texts)
        EXPECT_EQ(CDlgOptionsModel::WithoutPlaceholders(format), name) << format;
}

TEST_F(DlgOptionsModelTest, PasswordsComeFromTheStoreAndChangedOnesGoBackInLevelOrder)
{
    // Level 2 is in the store with an empty text, while levels 3 and 4 are not in it at all.
    access.passwords = {{1, "6F6E65"}, {2, ""}, {5, "6F43CC6AD39D0623CE"}};
    const auto model = Build(kUserLevelHighest);
    ASSERT_NE(model->FindPassword(1), nullptr);
    EXPECT_EQ(model->FindPassword(1)->GetValue(), "6F6E65");
    // The mask has eight stars for a value of six characters, so it does not give the length away.
    EXPECT_EQ(model->FindPassword(1)->GetDisplayValue(), "********");
    // A level the store cannot give shows an empty text.
    EXPECT_EQ(model->FindPassword(3)->GetValue(), "");

    // The prompt lets levels 2 and 5 through and gives both the same new text.
    prompt.grants = {2, 5};
    prompt.answer = "74776F";
    // OnRequestEdit returns false both when the prompt supplied a new value and when the level was
    // refused, so the result does not tell the two apart.
    EXPECT_FALSE(model->FindPassword(5)->OnRequestEdit());
    EXPECT_FALSE(model->FindPassword(2)->OnRequestEdit());
    // Level 1 is refused: nothing asked, nothing changed.
    EXPECT_FALSE(model->FindPassword(1)->OnRequestEdit());
    EXPECT_EQ(prompt.asked, (std::vector<int32_t>{5, 2}));
    // The new texts wait in the items until Apply. They were asked for in the order 5, 2 but are
    // stored in the order 2, 5.
    EXPECT_TRUE(access.stored.empty());
    ASSERT_TRUE(model->Apply());
    EXPECT_EQ(access.stored, (std::vector<std::pair<int32_t, std::string>>{{2, "74776F"}, {5, "74776F"}}));
}

TEST_F(DlgOptionsModelTest, TheTimeOutGoesToTheProfileAndTheFrame)
{
    // A negative number becomes 0. Without that, the unsigned profile entry would hold 4294967293
    // for -3.
    const std::pair<const char*, int32_t> cases[] = {{"12", 12}, {"0", 0}, {"-3", 0}};
    for (const auto& [typed, minutes] : cases) {
        restarts.clear();
        const auto model = Build(kUserLevelLowest);
        Edit(*model, 2923, typed);
        ASSERT_TRUE(model->Apply());
        // Exactly one call per Apply, with the corrected minutes and not the typed ones.
        EXPECT_EQ(restarts, (std::vector<int32_t>{minutes})) << typed;
        // The fallback of 99 tells a stored 0 from a missing entry.
        EXPECT_EQ(GetUserProfile().GetUInt("User mode timeout", 99), static_cast<uint32_t>(minutes)) << typed;
    }
    // Unchanged, the frame's time-out is left alone.
    restarts.clear();
    ASSERT_TRUE(Build(kUserLevelLowest)->Apply());
    EXPECT_TRUE(restarts.empty());
}

TEST_F(DlgOptionsModelTest, TheDeveloperModeTogglesItsBitOfTheEnabledOptions)
{
    const uint32_t before = GetMachineProfile().GetUInt("Enabled Options", 0) & 0xFF;
    // Of the modes in the category test, 0x4000000 is the first that has item 1746.
    const auto model = Build(0x4000000);
    const bool was = BoolOf(*model, 1746);
    EditBool(*model, 1746, !was);
    ASSERT_TRUE(model->Apply());
    // Developer mode is bit 2, and the other bits of the low byte must stay: 0x03 becomes 0x07,
    // and 0x07 becomes 0x03. The XOR works whichever state the machine profile starts in.
    EXPECT_EQ(GetMachineProfile().GetUInt("Enabled Options", 0) & 0xFF, before ^ 0x4u);
    EXPECT_EQ(IsDeveloperModeEnabled(), !was);
}

} // namespace
