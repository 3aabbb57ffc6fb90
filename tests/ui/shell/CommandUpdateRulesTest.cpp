/*
 * Exercises the command update rules as a plain function of state: each test fills a
 * CommandUpdateState, passes it with a command id to CCommandUpdateRules::Update, and checks the
 * CommandUpdate that comes back. Much of that result is optional, and an unset value means the
 * rules leave the command alone, so the tests keep "unset" and "false" apart. Route is checked
 * separately, by id alone. Most tests are tables of cases, with expected values lined up by index
 * with the user modes or with consecutive command ids.
 */
#include "ui/shell/CommandUpdateRules.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

using Handler = CCommandUpdateRules::Handler;

// One bit per mode, bit 24 up to bit 28, in rising order. The five-element tables below are
// indexed in step with this array, so reordering it would shift every expected column.
constexpr uint32_t kModes[] = {0x1000000, 0x2000000, 0x4000000, 0x8000000, 0x10000000};

// Everything but the mode keeps its default, so the tests count on a default state that is
// offline, idle and without an application root.
CommandUpdateState Offline(uint32_t mode)
{
    CommandUpdateState s;
    s.userMode = mode;
    return s;
}

CommandUpdateState Online(uint32_t mode)
{
    CommandUpdateState s = Offline(mode);
    s.online = true;
    return s;
}

// An unset result means the update does not mention the control, which differs from hiding it. If
// the control is listed twice, the last entry wins, as it would if the list were applied in order.
std::optional<bool> Shown(const CommandUpdate& u, int32_t control)
{
    std::optional<bool> shown;
    for (const auto& [id, visible] : u.controlsShown)
        if (id == control)
            shown = visible;
    return shown;
}

TEST(CommandUpdateRules, RoutingTakesTheFirstMatchingRow)
{
    struct Case {
        int32_t id;
        Handler handler;
    };
    // Most ids sit on the edge of a range: 40968 is still Insert while 40969 is None, 51500 is
    // View while 51501 is General, and 57632 is RecentFile while 57633 is None.
    const Case cases[] = {
        {57634, Handler::General}, {57637, Handler::General}, {51402, Handler::View},   {51500, Handler::View},
        {51501, Handler::General}, {52881, Handler::General}, {52882, Handler::None},   {40192, Handler::Insert},
        {40968, Handler::Insert},  {40969, Handler::None},    {57616, Handler::RecentFile}, {51401, Handler::None},
        {57632, Handler::RecentFile}, {57633, Handler::None},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CCommandUpdateRules::Route(c.id), c.handler) << c.id;
}

// Per user mode, with an application root and nothing else going on: which
// commands the rules enable (nullopt: the framework's default).
struct ModeCase {
    int32_t id;
    std::optional<bool> enabled[5]; // by user mode, lowest first
    bool online;
};

TEST(CommandUpdateRules, EnablingByUserMode)
{
    const std::optional<bool> T = true, F = false, D = std::nullopt;
    // 51502 shows why D and F are separate: below the highest mode it is left to the framework
    // offline but explicitly disabled online. 51501 and 51887 depend on the connection and not on
    // the mode.
    const ModeCase cases[] = {
        {51909, {F, F, F, F, T}, false},  {51911, {F, F, F, F, T}, false}, {51912, {F, F, F, F, T}, true},
        {51502, {D, D, D, D, T}, false},  {51502, {F, F, F, F, T}, true},  {51501, {T, T, T, T, T}, false},
        {51501, {F, F, F, F, F}, true},   {51887, {T, T, T, T, T}, false}, {51887, {F, F, F, F, F}, true},
        {51505, {D, D, D, D, D}, false},  {51893, {T, T, T, T, T}, false},
    };
    for (const ModeCase& c : cases) {
        for (int m = 0; m < 5; ++m) {
            CommandUpdateState s = c.online ? Online(kModes[m]) : Offline(kModes[m]);
            // Without a root, 51909 is disabled even in the highest mode, as
            // SaveNeedsAChangedRootAndNoBusyOrUpload checks, so the mode's effect would not show.
            s.hasApplicationRoot = true;
            // Both sides are optionals, so an explicit false where the table has D fails too.
            EXPECT_EQ(CCommandUpdateRules::Update(c.id, s).enabled, c.enabled[m])
                << c.id << " mode " << std::hex << kModes[m] << " online " << c.online;
        }
    }
}

// The state is built up in three steps for each mode: without a selected node there is no
// decision, with a node that is not a line the answer is false in every mode, and with a line the
// mode decides.
TEST(CommandUpdateRules, SendCommandNeedsADaliLineAndMode0x8000000OrHigher)
{
    const bool expected[] = {false, false, false, true, true};
    for (int m = 0; m < 5; ++m) {
        CommandUpdateState s = Offline(kModes[m]);
        EXPECT_FALSE(CCommandUpdateRules::Update(51522, s).enabled.has_value()) << "no selected node: unchanged";
        s.activePaneHasSelectedNode = true;
        EXPECT_EQ(CCommandUpdateRules::Update(51522, s).enabled, false);
        s.selectedNodeIsDaliLine = true;
        EXPECT_EQ(CCommandUpdateRules::Update(51522, s).enabled, expected[m]) << std::hex << kModes[m];
    }
}

TEST(CommandUpdateRules, UserModeMarksTogglesAndIcons)
{
    const int32_t icons[] = {51928, 51929, 51930, 51931, 51932};
    // Index 2 is mode 0x4000000, so 51471 appears from there on, and 51476 one mode later, at
    // 0x8000000.
    const bool proShown[] = {false, false, true, true, true};
    const bool brenikShown[] = {false, false, false, true, true};
    for (int m = 0; m < 5; ++m) {
        const CommandUpdateState s = Offline(kModes[m]);
        EXPECT_EQ(CCommandUpdateRules::Update(51470, s).currentItemCommand, icons[m]);
        EXPECT_EQ(Shown(CCommandUpdateRules::Update(51471, s), 51471), proShown[m]);
        EXPECT_EQ(Shown(CCommandUpdateRules::Update(51476, s), 51476), brenikShown[m]);
        EXPECT_EQ(CCommandUpdateRules::Update(51859, s).checked, m != 0);
    }
    // Two mode bits set at once equal none of the five values; the expected icon is the one for
    // 0x1000000, not the one for 0x2000000.
    EXPECT_EQ(CCommandUpdateRules::Update(51470, Offline(0x3000000)).currentItemCommand, 51928);
}

TEST(CommandUpdateRules, SaveNeedsAChangedRootAndNoBusyOrUpload)
{
    struct Case {
        bool root;
        uint32_t flags;
        uint32_t options;
        bool busy;
        bool enabled;
    };
    // The second row is the one that enables saving. Each other row differs from it in exactly one
    // field, so a failure points at a single condition.
    const Case cases[] = {
        {false, 0x400000, 0, false, false}, {true, 0x400000, 0, false, true},
        {true, 0, 0, false, false},         {true, 0x400000, 0x80000, false, false},
        {true, 0x400000, 0x40000, false, false}, {true, 0x400000, 0, true, false},
    };
    for (const Case& c : cases) {
        CommandUpdateState s = Offline(0x10000000);
        s.hasApplicationRoot = c.root;
        s.applicationRootNodeFlags = c.flags;
        s.applicationOptions = c.options;
        s.busy = c.busy;
        EXPECT_EQ(CCommandUpdateRules::Update(51504, s).enabled, c.enabled)
            << c.root << " " << std::hex << c.flags << " " << c.options << " " << c.busy;
        s.hasUploadRoot = c.root;
        s.uploadRootNodeFlags = c.flags;
        // The same row is now tried on the upload root. Clearing the application root makes sure
        // that 51702 gets its answer from the upload fields.
        s.hasApplicationRoot = false;
        // The busy row sets an expectation for 51504 alone; nothing is checked here for 51702
        // while busy.
        if (!c.busy) {
            EXPECT_EQ(CCommandUpdateRules::Update(51702, s).enabled, c.enabled);
        }
    }
    EXPECT_EQ(CCommandUpdateRules::Update(51909, Offline(0x10000000)).enabled, false) << "no root";
}

TEST(CommandUpdateRules, AnUploadDisablesFileAndConnectionCommandsButNotTheModeMarks)
{
    // Highest mode, a root and the changed flag 0x400000 are all present. EnablingByUserMode has
    // 51502 enabled online in this mode, so its false below comes from the upload.
    CommandUpdateState s = Online(0x10000000);
    s.hasApplicationRoot = true;
    s.applicationRootNodeFlags = 0x400000;
    s.applicationOptions = CCommandUpdateRules::kOptionUploading;
    for (int32_t id : {51501, 51502, 51504, 51505, 51506, 51513, 51511, 51512})
        EXPECT_EQ(CCommandUpdateRules::Update(id, s).enabled, false) << id;
    // LiveModeAndFlagMarks expects this mark to be set online with mode 0 and flag 0; during an
    // upload it is expected clear.
    EXPECT_EQ(CCommandUpdateRules::Update(51511, s).checked, false);
    EXPECT_EQ(CCommandUpdateRules::Update(51507, s).enabled, true);
    EXPECT_EQ(CCommandUpdateRules::Update(51507, s).checked, true);
    EXPECT_EQ(CCommandUpdateRules::Update(51509, s).checked, true);
}

TEST(CommandUpdateRules, LiveModeAndFlagMarks)
{
    struct Case {
        bool online;
        int32_t mode;
        int32_t flag;
        // Element i belongs to command 51507 + i. Online, 51507 and 51508 carry opposite marks, as
        // do 51509 and 51510, while 51511 and 51512 are both marked in the row of zeros and
        // unmarked in the row of ones.
        std::optional<bool> checked[6]; // 51507 .. 51512
        std::optional<bool> enabled[6];
    };
    const std::optional<bool> T = true, F = false, D = std::nullopt;
    const Case cases[] = {
        {true, 0, 0, {T, F, T, F, T, T}, {T, T, D, D, D, T}},
        {true, 1, 1, {F, T, F, T, F, F}, {T, T, D, D, D, T}},
        {false, 0, 0, {F, F, F, F, D, D}, {F, F, F, F, D, D}},
    };
    for (const Case& c : cases) {
        CommandUpdateState s = c.online ? Online(0x1000000) : Offline(0x1000000);
        s.liveApplicationMode = c.mode;
        s.liveOperationFlag = c.flag;
        for (int i = 0; i < 6; ++i) {
            const CommandUpdate u = CCommandUpdateRules::Update(51507 + i, s);
            EXPECT_EQ(u.checked, c.checked[i]) << 51507 + i << " online " << c.online << " mode " << c.mode;
            EXPECT_EQ(u.enabled, c.enabled[i]) << 51507 + i << " online " << c.online << " mode " << c.mode;
        }
        // Offline these two must be hidden explicitly, although their mark and enabled state are
        // left unset.
        EXPECT_EQ(Shown(CCommandUpdateRules::Update(51511, s), 51511), c.online);
        EXPECT_EQ(Shown(CCommandUpdateRules::Update(51512, s), 51512), c.online);
    }
}

TEST(CommandUpdateRules, NotificationButtonsFollowTheHighestSeverity)
{
    struct Case {
        int severity;
        bool b73, b74, b75;
    };
    // One button is shown per severity: 0 and 2 share 51473, 3 gives 51474 and 4 gives 51475. The
    // other two must be reported as hidden, not merely left out.
    for (const Case c : {Case{0, true, false, false}, Case{2, true, false, false}, Case{3, false, true, false},
                         Case{4, false, false, true}}) {
        CommandUpdateState s = Offline(0x1000000);
        s.highestNotificationSeverity = c.severity;
        const CommandUpdate u = CCommandUpdateRules::Update(51505, s);
        EXPECT_EQ(Shown(u, 51473), c.b73) << c.severity;
        EXPECT_EQ(Shown(u, 51474), c.b74) << c.severity;
        EXPECT_EQ(Shown(u, 51475), c.b75) << c.severity;
    }
    // The buttons travel with the update of 51505; an update for 51501 must not mention them.
    EXPECT_FALSE(Shown(CCommandUpdateRules::Update(51501, Offline(0x1000000)), 51473).has_value());
}

TEST(CommandUpdateRules, InsertCommandsAreDisabledOnlyWhileBusy)
{
    CommandUpdateState s = Offline(0x1000000);
    // 40500 lies inside the Insert range, whose two ends are tried below while busy. 40969 is one
    // past the end and stays undecided even then.
    EXPECT_FALSE(CCommandUpdateRules::Update(40500, s).enabled.has_value());
    s.busy = true;
    EXPECT_EQ(CCommandUpdateRules::Update(40192, s).enabled, false);
    EXPECT_EQ(CCommandUpdateRules::Update(40968, s).enabled, false);
    EXPECT_FALSE(CCommandUpdateRules::Update(40969, s).enabled.has_value());
}

TEST(CommandUpdateRules, RecentFilesWaitWhileOnlineOrBusy)
{
    struct Case {
        const char* what;
        bool online;
        bool busy;
        bool waits;
    };
    const Case cases[] = {
        {"offline and idle: the entries keep their names", false, false, false},
        {"online", true, false, true},
        {"a long operation runs", false, true, true},
        {"both", true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CommandUpdateState s = Offline(0x1000000);
        s.online = c.online;
        s.busy = c.busy;
        for (const int32_t id : {57616, 57619}) {
            const CommandUpdate u = CCommandUpdateRules::Update(id, s);
            if (c.waits) {
                EXPECT_EQ(u.enabled, false) << id;
                EXPECT_EQ(u.textId, 789) << id;
            } else {
                // With neither value set, the entry keeps the file name it already shows; text 789
                // would replace it.
                EXPECT_FALSE(u.enabled.has_value()) << id;
                EXPECT_FALSE(u.textId.has_value()) << id;
            }
        }
    }
}

TEST(CommandUpdateRules, EmergencyResultsAndFilterCommands)
{
    CommandUpdateState s = Online(0x1000000);
    // A log alone is not enough: 51524 also needs new results, and being busy overrides both.
    s.emergencyTestLogExists = true;
    EXPECT_EQ(CCommandUpdateRules::Update(51524, s).enabled, false);
    s.emergencyTestNewResults = true;
    EXPECT_EQ(CCommandUpdateRules::Update(51524, s).enabled, true);
    s.busy = true;
    EXPECT_EQ(CCommandUpdateRules::Update(51524, s).enabled, false);

    CommandUpdateState f = Offline(0x1000000);
    // 3 sets the two lowest bits, so 51632 and 51633 are marked and 51634 is not. The mark does
    // not depend on the command being enabled, as 51632 is disabled here.
    f.viewFilterBits = 3;
    EXPECT_EQ(CCommandUpdateRules::Update(51632, f).enabled, false);
    EXPECT_EQ(CCommandUpdateRules::Update(51632, f).checked, true);
    EXPECT_EQ(CCommandUpdateRules::Update(51633, f).checked, true);
    EXPECT_EQ(CCommandUpdateRules::Update(51634, f).checked, false);
    EXPECT_FALSE(CCommandUpdateRules::Update(51640, f).checked.has_value());
    f.sceneTableExists = true;
    f.sceneTableDisplayOption = true;
    EXPECT_EQ(CCommandUpdateRules::Update(51640, f).checked, true);
}

TEST(CommandUpdateRules, ViewCommandsCarryTheirTextAndPaneTitle)
{
    const CommandUpdateState s = Offline(0x1000000);
    CommandUpdate u = CCommandUpdateRules::Update(51440, s);
    EXPECT_EQ(u.textId, 1978);
    // Stops the test before the indexing below could read past an empty vector.
    ASSERT_EQ(u.paneTitles.size(), 1u);
    EXPECT_EQ(u.paneTitles[0], std::make_pair(51440, 995));

    u = CCommandUpdateRules::Update(51443, s);
    EXPECT_EQ(u.textId, 1991);
    EXPECT_TRUE(u.paneTitles.empty());

    u = CCommandUpdateRules::Update(51453, s);
    EXPECT_EQ(u.textId, 2618) << "Reports, not a second Identify";
    // This command titles two panes; the second pair names 51458, not the command that was asked
    // about.
    ASSERT_EQ(u.paneTitles.size(), 2u);
    EXPECT_EQ(u.paneTitles[1], std::make_pair(51458, 991));

    EXPECT_EQ(CCommandUpdateRules::Update(51447, s).enabled, false);
    EXPECT_EQ(CCommandUpdateRules::Update(51447, Online(0x1000000)).enabled, true);
    EXPECT_EQ(CCommandUpdateRules::Update(51474, s).paneTitles[0], std::make_pair(51474, 2841));

    // With no language command in the state the icon is 51404; once one is set, the icon follows
    // it.
    EXPECT_EQ(CCommandUpdateRules::Update(51403, s).currentItemCommand, 51404);
    CommandUpdateState lang = s;
    lang.currentLanguageCommand = 51407;
    EXPECT_EQ(CCommandUpdateRules::Update(51403, lang).currentItemCommand, 51407);
}

} // namespace
