/*
 * Pins down how the main window sorts command ids: which route handles an id, in what form it is
 * forwarded to the active pane, and which guards and special groups it belongs to. These are
 * static lookups on the id, so the tests are tables that probe range ends and their neighbours.
 * The last part starts a process in the shared progress info and checks who may abort it and what
 * is logged.
 */
#include "ui/shell/CommandRouting.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "foundation/Lang.h"
#include "settings/ProgressInfo.h"
#include "tests/support/LogCapture.h"

namespace {

using Route = CCommandRouting::Route;
using ForwardForm = CCommandRouting::ForwardForm;
using ForwardMessage = CCommandRouting::ForwardMessage;

TEST(CommandRouting, TheFirstMatchingRowHandlesTheCommand)
{
    struct Case {
        int32_t id;
        Route route;
    };
    // Where ranges nest, the narrower one must be matched first. 57616 to 57619 are recent files
    // although 57615 and 57620 on either side go to the dispatcher; matching the wide range first
    // would swallow them. In the same way 51404 to 51439 switch the language, while 51403 and
    // 51440 show a pane.
    const Case cases[] = {
        // Copy and paste go to the dispatcher before any range is looked at.
        {57634, Route::ProcessCmd}, {57637, Route::ProcessCmd},
        // The language ids lie inside the pane ids, which lie inside the dispatcher's.
        {51401, Route::None}, {51402, Route::ShowPane}, {51403, Route::ShowPane},
        {51404, Route::LanguageSwitch}, {51439, Route::LanguageSwitch}, {51440, Route::ShowPane},
        {51500, Route::ShowPane}, {51501, Route::ProcessCmd}, {51671, Route::ProcessCmd},
        {52881, Route::ProcessCmd}, {52882, Route::None},
        {40703, Route::None}, {40704, Route::InsertLogicContainer}, {40707, Route::InsertLogicContainer},
        {40708, Route::None}, {40959, Route::None}, {40960, Route::InsertByKind}, {40969, Route::InsertByKind},
        {40970, Route::None}, {41000, Route::InsertKind12}, {59999, Route::None},
        {60000, Route::InsertProduct}, {65535, Route::InsertProduct}, {65536, Route::None},
        // The recent files lie inside the dispatcher's 57000-58000.
        {56999, Route::None}, {57000, Route::ProcessCmd}, {57615, Route::ProcessCmd},
        {57616, Route::RecentFile}, {57619, Route::RecentFile}, {57620, Route::ProcessCmd},
        {57665, Route::ProcessCmd}, {58000, Route::ProcessCmd}, {58001, Route::None},
        {55002, Route::None}, {55003, Route::NodeHistoryPane}, {55499, Route::NodeHistoryPane},
        {55500, Route::ForwardToPane}, {56500, Route::ForwardToPane}, {56501, Route::None},
        {52883, Route::ApplyProperties}, {52884, Route::None}, {52885, Route::ForwardToPane},
        {52957, Route::None}, {59392, Route::ProcessCmd}, {59393, Route::None},
        {35001, Route::Customise}, {34597, Route::AbortProcess},
        {0, Route::None}, {-1, Route::None}, {34596, Route::None},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CCommandRouting::Lookup(c.id), c.route) << c.id;
}

TEST(CommandRouting, ForwardingToTheActivePane)
{
    struct Case {
        int32_t id;
        bool known;
        ForwardForm form;
        std::optional<ForwardMessage> message;
    };
    // In the range 55500 to 56500 the message is the range's first id plus an offset, so 56500
    // becomes 55500 with 1000. Ids forwarded singly keep their own number with 0. Whether the
    // dispatcher knows the id matters only outside these: 56501 arrives as a command message if
    // unknown and is not forwarded if known.
    const Case cases[] = {
        {55500, false, ForwardForm::ForwardCommandRange, ForwardMessage{55500, 0}},
        {55501, true, ForwardForm::ForwardCommandRange, ForwardMessage{55500, 1}},
        {56500, false, ForwardForm::ForwardCommandRange, ForwardMessage{55500, 1000}},
        {52885, false, ForwardForm::ForwardCommand, ForwardMessage{52885, 0}},
        // The dispatcher knows copy and paste, and still forwards them.
        {57634, true, ForwardForm::ForwardCommand, ForwardMessage{57634, 0}},
        {57637, true, ForwardForm::ForwardCommand, ForwardMessage{57637, 0}},
        {51516, true, ForwardForm::ForwardCommand, ForwardMessage{51516, 0}},
        {52957, true, ForwardForm::ForwardCommand, ForwardMessage{52957, 0}},
        // Anything else the dispatcher does not know arrives as a plain command.
        {51600, false, ForwardForm::CommandMessage, std::nullopt},
        {56501, false, ForwardForm::CommandMessage, std::nullopt},
        {55499, false, ForwardForm::CommandMessage, std::nullopt},
        {51501, true, ForwardForm::None, std::nullopt},
        {56501, true, ForwardForm::None, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CCommandRouting::Forwarding(c.id, c.known), c.form) << c.id;
        // The message follows from the id alone, without the known flag, and is empty for ids that
        // have no forward message.
        EXPECT_EQ(CCommandRouting::ForwardCommandMessage(c.id), c.message) << c.id;
    }
}

TEST(CommandRouting, CommandsWithoutEffectAndAssertionOnly)
{
    for (int32_t id : {51466, 51514, 51515, 51520, 51540, 51655, 51670, 51672, 51809, 51832, 52037})
        EXPECT_TRUE(CCommandRouting::IsWithoutEffect(id)) << id;
    // 51465 and 51870 are assertion-only, and that group is kept apart from the commands without
    // effect.
    for (int32_t id : {51465, 51467, 51513, 51516, 51671, 51870, 52036, 52038})
        EXPECT_FALSE(CCommandRouting::IsWithoutEffect(id)) << id;
    EXPECT_TRUE(CCommandRouting::IsAssertionOnly(51465));
    EXPECT_TRUE(CCommandRouting::IsAssertionOnly(51870));
    for (int32_t id : {51466, 51869, 51871})
        EXPECT_FALSE(CCommandRouting::IsAssertionOnly(id)) << id;
}

TEST(CommandRouting, NodeCommandsWithTheirRangeEnds)
{
    const int32_t nodeCommands[] = {40704, 40707, 40960, 40969, 41000, 60000, 65535, 51522, 51525, 51526,
                                    51601, 51604, 51801, 51865, 51871, 51875, 51881, 51913, 51914, 51915,
                                    51933, 51934, 51958, 51977, 52010, 52012, 52013, 52014, 52016, 52033,
                                    52036, 52038, 52041, 52043, 52044};
    for (int32_t id : nodeCommands)
        EXPECT_TRUE(CCommandRouting::IsNodeCommand(id)) << id;
    // These are mostly direct neighbours of the ids above, so a range that grows by one is
    // noticed: 51913 to 51915 are node commands, 51912 and 51916 are not. 52037 lies between two
    // node commands and is itself one without effect.
    const int32_t others[] = {40703, 40708, 40959, 40970, 41001, 59999, 51523, 51874, 51882, 51912, 51916,
                              51932, 51935, 51957, 51978, 52011, 52015, 52017, 52032, 52037, 52042, 52045};
    for (int32_t id : others)
        EXPECT_FALSE(CCommandRouting::IsNodeCommand(id)) << id;
}

TEST(CommandRouting, Guards)
{
    struct Case {
        int32_t id;
        bool property;
        bool viewEdit;
    };
    // No id here needs both guards. The property guard has gaps, at 51503 and 51910, so it cannot
    // be written as one range; 51507 to 51512 need the view edit guard instead.
    const Case cases[] = {
        {51501, true, false},  {51502, true, false},  {51503, false, false}, {51504, true, false},
        {51505, true, false},  {51506, true, false},  {51513, true, false},  {51909, true, false},
        {51911, true, false},  {51912, true, false},  {51910, false, false}, {51507, false, true},
        {51508, false, true},  {51509, false, true},  {51510, false, true},  {51511, false, true},
        {51512, false, true},  {51514, false, false}, {51928, false, false}, {57634, false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CCommandRouting::NeedsPropertyGuard(c.id), c.property) << c.id;
        EXPECT_EQ(CCommandRouting::NeedsViewEditGuard(c.id), c.viewEdit) << c.id;
    }
}

class CommandRoutingAbort : public ::testing::Test {
protected:
    // The progress info is shared by the whole process, so it is reset on both sides: a process
    // left running by another test must not reach these, nor one of these reach a later test.
    void SetUp() override { GetProgressInfo().Reset(); }
    void TearDown() override { GetProgressInfo().Reset(); }
};

TEST_F(CommandRoutingAbort, OnlyFromTheThirdUserModeUp)
{
    struct Case {
        uint32_t mode;
        bool aborts;
    };
    // The mode is compared by size, not tested for a bit: 0x3FFFFFF is refused one below the
    // limit, and 0x8000000 is allowed though the bit 0x4000000 is not set in it.
    const Case cases[] = {{0x1000000, false}, {0x2000000, false}, {0x3FFFFFF, false}, {0x4000000, true},
                          {0x8000000, true},  {0x10000000, true}};
    // 484 is both the process type started below and the number of the language text that names it
    // in the log line.
    const std::string line =
        "The '" + GetLang().GetTextA(484) + "' process has been manually aborted!";
    for (const Case& c : cases) {
        EXPECT_EQ(CCommandRouting::MayAbortProcess(c.mode), c.aborts) << std::hex << c.mode;
        // A refused abort leaves the process in PS_Start, so in the next case Start has to succeed
        // over a process that was never finished.
        ASSERT_TRUE(GetProgressInfo().Start(484));
        CaptureLog();
        EXPECT_EQ(CCommandRouting::AbortProcess(c.mode), c.aborts) << std::hex << c.mode;
        EXPECT_EQ(GetProgressInfo().GetState(), c.aborts ? PS_Finish : PS_Start) << std::hex << c.mode;
        // The type stays readable after the abort; only the state changes.
        EXPECT_EQ(GetProgressInfo().GetType(), 484u);
        size_t found = 0;
        for (const DiagnosticsMessage& entry : TestReader().Entries())
            if (entry.text.find(line) != std::string::npos) {
                ++found;
                EXPECT_EQ(entry.featureWord, 0u);
                EXPECT_EQ(entry.level, 2u);
            }
        // The count must be exactly one, so an abort logged twice fails as well. Capturing anew in
        // each case keeps the lines of earlier aborts out of it.
        EXPECT_EQ(found, c.aborts ? 1u : 0u) << std::hex << c.mode;
    }
}

} // namespace
