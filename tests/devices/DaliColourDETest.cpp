/*
 * Drives the DALI colour load on a test bed: gear replies, levels, scene stores and field writes
 * go in, and the colour point, the colour field, the write marks, the log and the messages for the
 * line are compared. Much rests on the layout of field 6, which is 18 colour items of 8 bytes
 * followed by big-endian words from offset 144 on. The reported features and channel count decide
 * which colours the load takes, so cases that depend on them feed those replies first. Asserts and
 * log lines are counted in a shared capture, which is cleared just before the step under test
 * where an exact count matters.
 */
#include "devices/DaliColourDE.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "devices/DaliGenericDE.h"
#include "model/ApplicationState.h"
#include "model/NodeData.h"
#include "model/SysXMessageNames.h"
#include "model/SysXMessageWrapper.h"
#include "model/records/BrenikNetMsg.h"
#include "tests/support/DaliColourTestBed.h"
#include "tests/support/LogCapture.h"
#include "tests/support/StandInNodes.h"

using colourtest::ColourTestBed;

namespace {

// Passed as the scene argument of a direct level that comes from no scene. It lies outside the
// indexes that have a colour item, so no item can be picked by mistake.
constexpr uint16_t kNoScene = 0xFFFF;

ColourValue XY(double x, double y)
{
    ColourValue colour;
    colour.SetXY(x, y);
    return colour;
}

// Mirek is a million divided by the kelvin value, so a larger number is a warmer light: 370 is
// about 2700 K and 154 about 6500 K, the warm and the cool colour of these cases.
ColourValue Mirek(uint16_t mirek)
{
    ColourValue colour;
    colour.SetMirek(mirek);
    return colour;
}

// Gives each case a fresh bed with one colour load. The bed owns the load, and the start-up mode,
// which outlives the bed, is put back after the case.
class DaliColourDETest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Capturing starts before the bed is built, so the log of the construction is caught too.
        // Cases that count lines clear it first.
        CaptureLog();
        bed = std::make_unique<ColourTestBed>();
        colour = bed->colour;
    }
    void TearDown() override
    {
        // The start-up mode belongs to the application state and not to the bed. Without this line
        // a case that sets mode 5 would change the outcome of the cases that run after it.
        GetApplicationState().SetStartUpMode(savedMode);
        bed.reset();
    }

    // Read when the fixture object is constructed, which is before SetUp runs, so it holds the
    // mode from before the bed exists.
    int32_t savedMode = GetApplicationState().GetStartUpMode();
    std::unique_ptr<ColourTestBed> bed;
    // Borrowed from the bed and valid only until the bed is reset.
    CDaliColourDE* colour = nullptr;
};

// ---- Colour maths ----------------------------------------------------------------------------

TEST(DaliColourMaths, KelvinAndMirekAtTheLimits)
{
    // The expected kelvin is not always the plain quotient. 1000000 / 154 is about 6494 but shows
    // as 6500, and 1000000 / 370 is about 2703 but shows as 2700, while 600 gives 1666 with the
    // fraction cut off. 1 mirek would be 1000000 K and is held at 50000, the value that 20 mirek
    // reaches exactly.
    struct ToKelvin {
        uint16_t mirek;
        uint32_t kelvin;
    };
    // 0 and 0xFFFF are "not set" and show as 0, never as a temperature.
    for (const ToKelvin c : {ToKelvin{0, 0}, ToKelvin{0xFFFF, 0}, ToKelvin{1, 50000}, ToKelvin{20, 50000},
                             ToKelvin{154, 6500}, ToKelvin{370, 2700}, ToKelvin{600, 1666}})
        EXPECT_EQ(CDaliColourDE::ColourTemperatureToKelvin(c.mirek), c.kelvin) << c.mirek;

    // A conversion that is not taken returns false and must leave the caller's variable alone; the
    // mirek column counts only for the rows that are taken.
    struct ToMirek {
        uint32_t kelvin;
        bool taken;
        uint16_t mirek;
    };
    // The limits follow from rounding 1000000 / kelvin into a 16-bit word in which 0 is reserved.
    // 16 K gives 62500, which fits, and 2000001 K gives just under 0.5, which would round down to
    // 0.
    const ToMirek cases[] = {
        {0, false, 0},            // not set: refused, and nothing divides by it
        {1000000, true, 1},       // the coolest word there is
        {2000001, false, 0},      // would round to 0, which reads as not set
        {2700, true, 370},
        {6500, true, 154},        // 153.8 rounds up
        {16, true, 62500},
        {15, false, 0},           // 66667 does not fit the word
        {std::numeric_limits<uint32_t>::max(), false, 0},
    };
    for (const ToMirek& c : cases) {
        // A start value that no row yields, so a refused conversion that still wrote its output
        // would show.
        uint16_t mirek = 0xABCD;
        EXPECT_EQ(CDaliColourDE::KelvinToColourTemperature(c.kelvin, mirek), c.taken) << c.kelvin;
        EXPECT_EQ(mirek, c.taken ? c.mirek : 0xABCD) << c.kelvin;
    }
}

// Indexes 0 to 15 map to the item of the same number. The two special indexes are crossed: 131
// uses item 17 and 132 uses item 16. The neighbours 16, 129 and 133 check that no range around
// them is taken in.
TEST(DaliColourMaths, SceneIndexesWithAColourItem)
{
    struct Case {
        uint32_t index;
        bool has;
        unsigned item;
    };
    for (const Case c : {Case{0, true, 0}, Case{3, true, 3}, Case{15, true, 15}, Case{16, false, 0},
                         Case{127, false, 0}, Case{129, false, 0}, Case{131, true, 17}, Case{132, true, 16},
                         Case{133, false, 0}, Case{kNoScene, false, 0}}) {
        // The item is compared only where one exists, so a refused index is free to leave anything
        // here.
        unsigned item = 99;
        EXPECT_EQ(CDaliColourDE::ColourItemOfScene(c.index, item), c.has) << c.index;
        if (c.has) {
            EXPECT_EQ(item, c.item) << c.index;
        }
    }
}

// Which of xy, colour temperature and primaries each colour type supports, as
// the gear's colour type features tell.
TEST_F(DaliColourDETest, ColourTypeFeaturesDecideWhatTheLoadSupports)
{
    struct Case {
        const char* what;
        uint16_t features;
        uint16_t channels;
        bool xy;
        bool temperature;
        uint32_t primaryBits;
        uint8_t defaultType;
        uint8_t type;
        bool asserts;
        const char* system;
    };
    // Bit 0 of the features is xy and bit 1 is colour temperature, while primaries are reported by
    // bits that stay in place: 0x0402 gives 0x0400. The value 255 also sets bits 2 to 7, and these
    // count as no primary. The default type is 4 only in the rows with neither xy nor temperature.
    // The type is 1 in the rows with temperature and at most two channels, and 2 in the others.
    const Case cases[] = {
        {"tunable white", 0x02, 2, false, true, 0, 0, 1, false, "Tunable White"},
        {"tunable white and xy on 2 channels", 0x03, 2, true, true, 0, 0, 1, false,
         "Colour Temperature and XY Colour"},
        {"tunable white and xy on 3 channels", 0x03, 3, true, true, 0, 0, 2, false,
         "Colour Temperature and XY Colour"},
        {"xy on 3 channels", 0x01, 3, true, false, 0, 0, 2, false, "XY Colour"},
        {"xy on 2 channels", 0x01, 2, true, false, 0, 0, 2, true, "XY Colour (2 channels)"},
        {"primary N", 0x0C00, 4, false, false, 0x0C00, 4, 2, false, "N Primary, RGBWAF Colour"},
        {"temperature and primaries", 0x0402, 3, false, true, 0x0400, 0, 2, false,
         "Colour Temperature, N Primary"},
        {"nothing reported", 0x0000, 0, false, false, 0, 4, 2, false, "RGBWAF Colour"},
        {"the default before a read", 255, 0, true, true, 0, 0, 1, false, "Colour Temperature and XY Colour"},
    };
    for (const Case& c : cases) {
        colour->QueryReplyResult(0x0008F9, c.features);
        colour->QueryReplyResult(0x5208FA, c.channels);
        // Between the two replies the load holds the new features with the channel count of the
        // row before. Whatever that mix logs is dropped here, so the count below belongs to the
        // getters alone.
        TestReader().Clear();
        EXPECT_EQ(colour->GetColourTypeFeatures(), c.features) << c.what;
        EXPECT_EQ(colour->SupportsColourXY(), c.xy) << c.what;
        EXPECT_EQ(colour->SupportsColourTemperature(), c.temperature) << c.what;
        EXPECT_EQ(colour->GetColourPrimaryBits(), c.primaryBits) << c.what;
        EXPECT_EQ(colour->GetDefaultColourType(), c.defaultType) << c.what;
        EXPECT_EQ(colour->GetColourChannelCount(), c.channels) << c.what;
        EXPECT_EQ(colour->GetColourType(), c.type) << c.what;
        // Counts what the getters above raised, once in total for the row with xy on 2 channels.
        // The system text is asked for afterwards and is not part of the count.
        EXPECT_EQ(standin::AssertsIn("DaliColourDE.cpp"), c.asserts ? 1u : 0u) << c.what;
        EXPECT_EQ(colour->GetColourSystemText(), c.system) << c.what;
    }
}

// ---- The gear's colour replies ---------------------------------------------------------------

TEST_F(DaliColourDETest, EachColourReplyIsStoredInItsFieldAndSent)
{
    // The top byte of a query is the DTR0 value that selects the item, so 0x5208FA is query 0x08FA
    // with DTR0 82.
    struct Case {
        uint32_t query;
        uint16_t offset; // in field 6
    };
    // Sorted by offset, the rows fill every word from 144 to 180 without a gap, so two queries
    // that shared a slot would show up as a difference.
    const Case cases[] = {
        {0x0008F7, 146}, {0x0008F9, 144}, {0x4008FA, 156}, {0x4108FA, 158}, {0x4308FA, 160}, {0x4408FA, 162},
        {0x4608FA, 164}, {0x4708FA, 166}, {0x4908FA, 168}, {0x4A08FA, 170}, {0x4C08FA, 172}, {0x4D08FA, 174},
        {0x4F08FA, 176}, {0x5008FA, 178}, {0x5208FA, 180}, {0x8008FA, 148}, {0x8108FA, 150}, {0x8208FA, 152},
        {0x8308FA, 154},
    };
    for (const Case& c : cases) {
        // The whole field is compared and not just the word, which proves that a reply leaves the
        // bytes around its slot alone.
        const std::vector<uint8_t> before = bed->ColourField();
        bed->Sent().clear();
        // Each row gets a value of its own. Offset 146 gives 0x1292, so the bytes 0x12 and 0x92
        // must appear at 146 and 147, and swapped bytes or slots cannot pass.
        const uint16_t value = static_cast<uint16_t>(0x1200 + c.offset);
        EXPECT_EQ(colour->QueryReplyResult(c.query, value), 0u) << std::hex << c.query;
        std::vector<uint8_t> expected = before;
        expected[c.offset] = static_cast<uint8_t>(value >> 8);
        expected[c.offset + 1u] = static_cast<uint8_t>(value);
        EXPECT_EQ(bed->ColourField(), expected) << std::hex << c.query;
        ASSERT_EQ(bed->Sent().size(), 1u) << std::hex << c.query;
        EXPECT_EQ(bed->Sent()[0].destinations, 4u);

        // The same value again changes nothing, and nothing is sent.
        bed->Sent().clear();
        // Sending depends on a change of the stored bytes and not on the arrival of a reply, so
        // polling the gear repeatedly causes no traffic.
        colour->QueryReplyResult(c.query, value);
        EXPECT_TRUE(bed->Sent().empty()) << std::hex << c.query;
    }
    // The level of a primary (DTR0 66) is no stored value: it goes to the load.
    const std::vector<uint8_t> before = bed->ColourField();
    // Cleared so that the line looked for below can only come from this reply.
    TestReader().Clear();
    colour->QueryReplyResult(0x4208FA, 0x55);
    EXPECT_EQ(bed->ColourField(), before);
    EXPECT_FALSE(LinesContaining("What is QueryReplyResult").empty());
}

// ---- The colour on the level paths -----------------------------------------------------------

TEST_F(DaliColourDETest, SceneCallsOfTheFirstBlockApplyTheSceneColour)
{
    // The colour is stored without sending, so the colour point can only move through the scene
    // call that follows.
    const ColourValue warm = Mirek(370);
    colour->SetSceneLevelLow(3, 25600, &warm, false);
    bed->CallScene(3);
    ColourValue point;
    colour->GetColourPoint(point);
    EXPECT_EQ(point.GetWord(), warm.GetWord());
    ASSERT_FALSE(bed->subnet->modifiers.empty());

    // Scene 40 has no colour item: the colour point stays.
    colour->SetSceneLevelLow(40, 12800, nullptr, false);
    bed->CallScene(40);
    colour->GetColourPoint(point);
    EXPECT_EQ(point.GetWord(), warm.GetWord());

    // A scene without a colour of its own leaves the lamp's colour as it is.
    colour->SetSceneLevelLow(4, 25600, nullptr, false);
    bed->CallScene(4);
    colour->GetColourPoint(point);
    EXPECT_EQ(point.GetWord(), warm.GetWord());
}

TEST_F(DaliColourDETest, ADirectLevelWithAColourMovesTheColourPoint)
{
    standin::NodeEventRecorder recorder;
    // The recorder is a local of this case while the load lives on until TearDown, so it has to be
    // detached before the case ends.
    colour->AttachObserver(&recorder);
    const ColourValue cool = Mirek(154);
    bed->DirectLevel(25600, &cool);
    ColourValue point;
    colour->GetColourPoint(point);
    EXPECT_EQ(point.GetWord(), cool.GetWord());
    EXPECT_EQ(recorder.Count(CDevice::kNotifyColour), 1u);
    // The line gets the level with the colour, as a colour temperature.
    ASSERT_FALSE(bed->subnet->modifiers.empty());
    const DaliMessage& sent = bed->subnet->modifiers.back().message;
    uint32_t words[2];
    // The 8-byte colour travels in the message as two 32-bit words with its memory layout
    // unchanged. Copying the bytes gives the expected words without reading the object through a
    // pointer of another type.
    std::memcpy(words, &cool, sizeof words);
    EXPECT_EQ(sent.colour1, words[0]);
    EXPECT_EQ(sent.colour2, words[1]);
    EXPECT_EQ(sent.mode, 2u);

    // The same colour again is no change; a level without colour keeps the point.
    bed->DirectLevel(12800, &cool);
    // A null colour means that the level says nothing about colour, which is different from a
    // colour that is present and empty.
    bed->DirectLevel(6400, nullptr);
    colour->GetColourPoint(point);
    EXPECT_EQ(point.GetWord(), cool.GetWord());
    // Still the one notification of the first level: observers hear of a change of the point, not
    // of each level.
    EXPECT_EQ(recorder.Count(CDevice::kNotifyColour), 1u);

    // "Ignore" is no colour to go to.
    ColourValue ignore;
    // This colour is really handed over, unlike the null above, so the load itself has to
    // recognise the ignore kind and keep its point.
    ignore.SetWord(kColourIgnore);
    colour->NativeDirectLevel(6400, ignore, 0, 1, kNoScene);
    colour->GetColourPoint(point);
    EXPECT_EQ(point.GetWord(), cool.GetWord());
    colour->DetachObserver(&recorder);
}

TEST_F(DaliColourDETest, AnXYColourOnTwoChannelGearIsIgnored)
{
    // Features 0x03 offer both xy and temperature, and the channel count decides: with 2 channels
    // the load is of type 1, with 3 it is of type 2.
    colour->QueryReplyResult(0x0008F9, 0x03);
    colour->QueryReplyResult(0x5208FA, 2);
    // A temperature is accepted on this gear and gives the colour point a known value that the
    // refused xy must not replace.
    const ColourValue cool = Mirek(154);
    colour->NativeDirectLevel(25600, cool, 0, 1, kNoScene);
    // The log and the recorded messages are both emptied, because the checks below count exactly
    // one ignored command and one message.
    TestReader().Clear();
    bed->subnet->modifiers.clear();

    colour->NativeDirectLevel(12800, XY(0.3, 0.3), 0, 1, kNoScene);
    ColourValue point;
    colour->GetColourPoint(point);
    EXPECT_EQ(point.GetWord(), cool.GetWord());
    EXPECT_EQ(LinesContaining("Colour XY Command Ignored").size(), 1u);
    // The level goes on to the line without a colour kind.
    ASSERT_EQ(bed->subnet->modifiers.size(), 1u);
    // The low byte of the first word is the colour kind. A zero there means that the level goes
    // out alone.
    EXPECT_EQ(bed->subnet->modifiers[0].message.colour1 & 0xFF, 0u);
    // The mode changes along with the dropped colour: a message that carried a colour temperature
    // had mode 2.
    EXPECT_EQ(bed->subnet->modifiers[0].message.mode, 5u);

    // On three channels the same point is taken.
    colour->QueryReplyResult(0x5208FA, 3);
    colour->NativeDirectLevel(25600, XY(0.3, 0.3), 0, 1, kNoScene);
    colour->GetColourPoint(point);
    EXPECT_EQ(point.GetKind(), kColourXY);
}

TEST_F(DaliColourDETest, StoringAColourWritesTheSceneColourItem)
{
    struct Case {
        uint32_t index;
        // The expected item, repeated here as plain numbers so that this case does not lean on
        // ColourItemOfScene.
        int item; // -1: none
    };
    const ColourValue warm = Mirek(370);
    for (const Case c : {Case{0, 0}, Case{15, 15}, Case{131, 17}, Case{132, 16}, Case{16, -1}, Case{130, -1}}) {
        const std::vector<uint8_t> before = bed->ColourField();
        colour->SetSceneLevelLow(c.index, 25600, &warm, false);
        std::vector<uint8_t> expected = before;
        // Items lie 8 bytes apart from the start of the field. Item 17 fills bytes 136 to 143 and
        // so ends right before the first reply word at 144. For an index without an item the field
        // must stay as it was.
        if (c.item >= 0)
            std::memcpy(expected.data() + 8 * c.item, &warm, 8);
        EXPECT_EQ(bed->ColourField(), expected) << c.index;
        ColourValue scene;
        uint16_t level = 0;
        colour->GetSceneLevel(level, c.index, scene);
        // Reading back an index without an item yields the word 0 even though a colour was passed
        // to the store.
        EXPECT_EQ(scene.GetWord(), c.item >= 0 ? warm.GetWord() : 0u) << c.index;
    }
    // An empty colour changes no item.
    const std::vector<uint8_t> before = bed->ColourField();
    const ColourValue none;
    // Here a colour is given but empty. It must not erase an item, so clearing a scene's colour is
    // not possible this way.
    colour->SetSceneLevelLow(5, 25600, &none, false);
    EXPECT_EQ(bed->ColourField(), before);

    // There are 18 items: the 19th is neither read nor written.
    TestReader().Clear();
    // Valid items are 0 to 17, so 18 is the first one past the end, where an unchecked access
    // would reach the features word at 144.
    EXPECT_FALSE(colour->SetColourItem(18, warm, false));
    EXPECT_EQ(colour->GetColourItem(18).GetWord(), 0u);
    EXPECT_EQ(bed->ColourField(), before);
    // The refused write and the refused read leave one assert in the source file and one in the
    // header, which is why both names are asked for.
    EXPECT_EQ(standin::AssertsIn("DaliColourDE.cpp"), 1u);
    EXPECT_EQ(standin::AssertsIn("DaliColourDE.h"), 1u);
}

TEST_F(DaliColourDETest, AStoreSceneMessageCarriesItsColourIntoTheScene)
{
    const ColourValue cool = Mirek(154);
    // A new scene ignores the device and has no colour: the store forces both.
    bed->StoreScene(6 | 0x8000 | 0x4000, 30000, &cool);
    EXPECT_EQ(colour->GetColourItem(6).GetWord(), cool.GetWord());
    ColourValue scene;
    // The scene number is the second lowest byte of the message word: 0xFFFF06FF is scene 6. The
    // level is the return value and the colour comes back through the argument.
    EXPECT_EQ(colour->ProcessSceneMessage(0xFFFF06FF, scene), 30000);
    EXPECT_EQ(scene.GetWord(), cool.GetWord());
    colour->GetSceneColour(scene, 0xFFFF06FF);
    EXPECT_EQ(scene.GetWord(), cool.GetWord());
    // The variable still holds the colour of scene 6 at this point, so the 0 shows that the call
    // overwrites its output for a scene without an item.
    colour->GetSceneColour(scene, 0xFFFF28FF); // scene 40
    EXPECT_EQ(scene.GetWord(), 0u);

    // Storing the current level stores the colour point with it.
    const ColourValue warm = Mirek(370);
    // Sets both the level and the colour point; the store below takes them from the load and is
    // given no colour itself.
    bed->DirectLevel(20000, &warm);
    bed->StoreCurrent(131 | 0x8000 | 0x4000);
    EXPECT_EQ(colour->GetColourItem(CDaliColourDE::kPowerOnColourItem).GetWord(), warm.GetWord());

    // The scene the line gets carries the colour too.
    uint8_t arc = 0;
    ColourValue dali;
    EXPECT_TRUE(colour->GetDaliSceneValue(6, arc, dali));
    EXPECT_EQ(dali.GetWord(), cool.GetWord());
}

TEST_F(DaliColourDETest, AChangedColourItemIsWrittenToTheGearOnce)
{
    // In this mode the load marks its own changes for writing to the gear, so it has to be set
    // before the store.
    GetApplicationState().SetStartUpMode(0);
    const ColourValue warm = Mirek(370);
    colour->SetSceneLevelLow(2, 25600, &warm, true);
    EXPECT_TRUE(colour->IsColourWriteNeeded(2));
    // The mark on the item tells what to write and the work bit tells that there is something to
    // do. Both have to be set for the write to come about.
    EXPECT_NE(colour->GetPendingWork() & CDaliColourDE::kWorkWriteImage, 0u);
    EXPECT_FALSE(LinesContaining("SceneNeedstoBeWritten - ColourIndex:2").empty());
    EXPECT_TRUE(colour->CompareMaps());

    // The write operation asks once.
    EXPECT_TRUE(colour->IsConfigByteChanged(2));
    // The question has taken the mark off, so a caller that gets true is the one that has to write
    // the item; nobody else will be told.
    EXPECT_FALSE(colour->IsColourWriteNeeded(2));

    // The same colour again, or a store without send, asks for nothing.
    colour->SetSceneLevelLow(2, 25600, &warm, true);
    // Item 3 does change here, but the last argument asks for no sending, so it gets no mark.
    colour->SetSceneLevelLow(3, 25600, &warm, false);
    EXPECT_FALSE(colour->IsAnyColourWriteNeeded());

    // Outside start-up mode 0 the router writes the gear.
    GetApplicationState().SetStartUpMode(5);
    // Item 4 was empty until now, so this is a real change with sending asked for, and only the
    // mode keeps the mark away.
    colour->SetSceneLevelLow(4, 25600, &warm, true);
    EXPECT_FALSE(colour->IsColourWriteNeeded(4));
}

TEST_F(DaliColourDETest, AFieldWriteMarksChangedItemsAndTemperatures)
{
    // Starting from the present contents makes item 7 and one temperature word the only
    // differences that the write can find.
    std::vector<uint8_t> field = bed->ColourField();
    const ColourValue warm = Mirek(370);
    std::memcpy(field.data() + 8 * 7, &warm, 8);
    // 0x0172 is 370, high byte first, in the slot that the gear's reply 0x8208FA fills.
    field[152] = 0x01;
    field[153] = 0x72;
    NodeData* data = colour->GetNodeData();
    const uint16_t first = data->GetFieldOffset(6);
    SetFieldResult result;
    // The range is given in offsets of the node's whole data block, with the last byte included:
    // 184 bytes end at first + 183.
    colour->SetField(result, 6, field.data(), true, first, static_cast<uint16_t>(first + field.size() - 1));
    EXPECT_TRUE(colour->IsColourWriteNeeded(7));
    EXPECT_FALSE(colour->IsColourWriteNeeded(6));
    // Bit 1 belongs to the word at 152, although that is the third of the four words from 148 on.
    // The bits do not follow the order in the field.
    EXPECT_EQ(colour->GetColourTemperatureChanges(), 0x2u);
    EXPECT_NE(colour->GetPendingWork() & CDaliColourDE::kWorkWriteImage, 0u);
}

TEST_F(DaliColourDETest, ThePendingSceneKeepsItsColour)
{
    standin::NodeEventRecorder recorder;
    colour->AttachObserver(&recorder);
    EXPECT_FALSE(colour->HasPendingScene());
    const ColourValue warm = Mirek(370);

    // A colour alone is pending work for the scene.
    EXPECT_TRUE(colour->SetPendingScene(CDevice::kNoPendingScene, warm));
    // No level has been set yet, so the colour by itself must be enough to make the scene pending.
    EXPECT_TRUE(colour->HasPendingScene());
    EXPECT_EQ(recorder.Count(CDevice::kNotifyColour), 1u);
    // False reports that nothing changed, and the observer count stays at 1 accordingly.
    EXPECT_FALSE(colour->SetPendingScene(CDevice::kNoPendingScene, warm));
    EXPECT_EQ(recorder.Count(CDevice::kNotifyColour), 1u);

    colour->SetPendingScene(20000, warm);
    uint16_t level = 0;
    ColourValue pending;
    colour->GetPendingScene(level, pending);
    EXPECT_EQ(level, 20000);
    EXPECT_EQ(pending.GetWord(), warm.GetWord());

    // Storing the pending scene stores its colour with the level.
    bed->StoreFromPending(9);
    EXPECT_EQ(colour->GetColourItem(9).GetWord(), warm.GetWord());
    // The store uses up the pending scene. Level and colour go together, so the colour read back
    // below is empty and cannot slip into a later store.
    EXPECT_FALSE(colour->HasPendingScene());
    colour->GetPendingScene(level, pending);
    EXPECT_EQ(pending.GetWord(), 0u);
    colour->DetachObserver(&recorder);
}

// ---- Defaults ------------------------------------------------------------------------------------

TEST_F(DaliColourDETest, DefaultsClearTheColoursAndTakeTheProductsGamut)
{
    const std::vector<uint8_t> field = bed->ColourField();
    for (unsigned item = 0; item < CDaliColourDE::kColourItems; ++item)
        EXPECT_EQ(colour->GetColourItem(item).GetKind(), kColourIgnore) << item;
    EXPECT_EQ(colour->GetColourTypeFeatures(), 255);
    EXPECT_EQ(colour->GetGearFeatures(), 0);

    // The state above is that of a load without product data; this call brings in the channel
    // count, the primaries and the temperature limits of the product.
    colour->SetE2Defaults();
    EXPECT_EQ(colour->GetColourChannelCount(), 3u);
    uint16_t x = 0, y = 0;
    ASSERT_TRUE(colour->GetPrimary(1, x, y));
    // Coordinates are stored as 16-bit fractions of 65536 with the rest cut off: 0.25 gives 16384
    // and 0.6 gives 39321 from 39321.6.
    EXPECT_EQ(x, static_cast<uint16_t>(0.25 * 65536));
    EXPECT_EQ(y, static_cast<uint16_t>(0.6 * 65536));
    // 153.5 and 370.5 mirek round half away from zero.
    EXPECT_EQ(colour->GetColourTemperature(CDaliColourDE::kCoolest), 154);
    EXPECT_EQ(colour->GetColourTemperature(CDaliColourDE::kPhysicalCoolest), 154);
    EXPECT_EQ(colour->GetColourTemperature(CDaliColourDE::kWarmest), 371);
    EXPECT_EQ(colour->GetColourTemperature(CDaliColourDE::kPhysicalWarmest), 371);
}

TEST(DaliColourDEProduct, SevenPrimariesAreReportedAndNotStored)
{
    // A plain test without the fixture, so it has to start the log capture itself before it builds
    // its own bed.
    CaptureLog();
    std::vector<ColourPoint> primaries;
    // The field has room for six primaries, the twelve coordinate words from 156 to 178. A seventh
    // would run into the channel count at 180.
    for (int i = 0; i < 7; ++i)
        primaries.emplace_back(0.1 * (i + 1), 0.1);
    // NaN stands for a limit that the product leaves out. It must be recognised before rounding,
    // since converting NaN to an integer has no defined result.
    ColourTestBed bed(colourtest::ColourProduct(primaries, std::numeric_limits<double>::quiet_NaN(), 400.0));
    TestReader().Clear();
    bed.colour->SetE2Defaults();
    EXPECT_EQ(standin::AssertsIn("DaliColourDE.cpp"), 1u);
    // Too many primaries are dropped as a whole and not cut down to six, so no channel is recorded
    // either.
    EXPECT_EQ(bed.colour->GetColourChannelCount(), 0u);
    // A temperature the product does not give is not set.
    EXPECT_EQ(bed.colour->GetColourTemperature(CDaliColourDE::kCoolest), 0);
    EXPECT_EQ(bed.colour->GetColourTemperature(CDaliColourDE::kWarmest), 400);
}

// ---- Status and protocol answers -----------------------------------------------------------

TEST_F(DaliColourDETest, StatusBitsFlagChannelsTheGearCannotHave)
{
    struct Case {
        uint16_t features;
        uint16_t channels;
        uint32_t bits;
        bool statusBit26;
    };
    // Seven channels exceed six primaries and set bit 0x4000 alone. Four channels on gear with
    // temperature only set bit 0x4000 and also the node status bit. The same four channels are
    // fine once xy is supported as well.
    for (const Case c : {Case{0x03, 3, 0, false}, Case{0x01, 7, 0x4000, false}, Case{0x02, 4, 0x4000, true},
                         Case{0x03, 4, 0, false}}) {
        // The node status bit stays with the load between rows, so without clearing it the third
        // row would make the fourth one fail.
        colour->ClearNodeStatus(CDaliColourDE::kStatusChannelMismatch, 2);
        colour->QueryReplyResult(0x0008F9, c.features);
        colour->QueryReplyResult(0x5208FA, c.channels);
        EXPECT_EQ(colour->GetStatusBits(), c.bits) << c.channels;
        EXPECT_EQ((colour->GetNodeStatus() & CDaliColourDE::kStatusChannelMismatch) != 0, c.statusBit26)
            << c.channels;
    }
    // A device that is not live reports nothing.
    colour->Online(false);
    EXPECT_EQ(colour->GetStatusBits(), 0u);
}

TEST_F(DaliColourDETest, ColourQueriesOfTheTextProtocol)
{
    const ColourValue cool = Mirek(154);
    colour->NativeDirectLevel(25600, cool, 0, 1, kNoScene);
    colour->QueryReplyResult(0x5208FA, 5);

    BrenikNetMsg loadColour(157);
    uint8_t eight[8] = {};
    // The length goes in as the size of the caller's buffer and comes back as the size of the
    // reply.
    uint32_t length = sizeof eight;
    EXPECT_TRUE(colour->ServiceBrenikNetQuery(loadColour, eight, length));
    EXPECT_EQ(length, 8u);
    EXPECT_EQ(std::memcmp(eight, &cool, 8), 0);

    BrenikNetMsg sceneInfo(168);
    std::array<uint8_t, 184> field{};
    // This reply is the whole colour field, so the buffer must have exactly its 184 bytes.
    length = field.size();
    EXPECT_TRUE(colour->ServiceBrenikNetQuery(sceneInfo, field.data(), length));
    EXPECT_EQ(std::vector<uint8_t>(field.begin(), field.end()), bed->ColourField());

    BrenikNetMsg primaries(260);
    uint32_t word = 0;
    length = sizeof word;
    // The count comes back as a 32-bit word in the machine's own byte order, which is why it can
    // be read straight into a variable.
    EXPECT_TRUE(colour->ServiceBrenikNetQuery(primaries, reinterpret_cast<uint8_t*>(&word), length));
    EXPECT_EQ(word, 5u);
    EXPECT_FALSE(LinesContaining("SAV_QueryLoadPrimaries ReplySize: 4, Primaries: 5").empty());

    // A reply of the wrong size is a caller's fault: reported, error 12.
    TestReader().Clear();
    BrenikNetMsg wrong(168);
    length = 8;
    EXPECT_FALSE(colour->ServiceBrenikNetQuery(wrong, eight, length));
    EXPECT_EQ(wrong.GetErrorCode(), 12u);
    EXPECT_EQ(standin::AssertsIn("DaliColourDE.cpp"), 1u);
}

TEST_F(DaliColourDETest, DeviceTypeOfTheTextProtocol)
{
    // Gear without a catalogue GTIN is generic DALI colour gear.
    ASSERT_EQ(colour->GetGTIN(), 0u);
    EXPECT_EQ(colour->GetBrenikNetDeviceType(), 2049u);
    // A catalogue product answers with its GTIN digits.
    colour->SetGTIN(1234567890123ull);
    EXPECT_EQ(colour->GetBrenikNetDeviceType(), 0x78912302u);
}

// ---- Matching --------------------------------------------------------------------------------

// The match copy brings this load's configuration to the other colour load,
// but the other keeps the colour field of its own gear.
TEST_F(DaliColourDETest, MatchingKeepsTheOtherColourLoadsColourField)
{
    std::unique_ptr<CXNode> otherNode(colourtest::CreateRegisteredColourLoad(4));
    auto* other = dynamic_cast<CDaliColourDE*>(otherNode.get());
    ASSERT_NE(other, nullptr);
    ASSERT_EQ(other->GetNodeData()->GetFieldLength(CDaliColourDE::kColourField), 184u);

    // The two loads get different values everywhere, one outside the colour field and two inside
    // it, so a copied byte and a kept one can be told apart.
    ASSERT_TRUE(colour->SetDataByte(43, 0x21, false));
    ASSERT_TRUE(colour->SetColourItem(2, XY(0.3, 0.4), false));
    ASSERT_TRUE(colour->SetColourTemperature(CDaliColourDE::kCoolest, 160, false));
    ASSERT_TRUE(other->SetDataByte(43, 0x05, false));
    ASSERT_TRUE(other->SetColourItem(2, Mirek(250), false));
    ASSERT_TRUE(other->SetColourTemperature(CDaliColourDE::kCoolest, 200, false));
    const auto* otherData = other->GetNodeData();
    // A copy of the bytes, taken before the match: the pointer leads into the live block and would
    // show the contents after it.
    const std::vector<uint8_t> otherField(otherData->GetFieldData(CDaliColourDE::kColourField),
                                          otherData->GetFieldData(CDaliColourDE::kColourField) + 184);

    CXNode& asNode = *colour; // the node core's slot
    // Called through the base class, so the colour load's own version is reached only by virtual
    // dispatch, the way the node core calls it.
    asNode.CopyMatchStateEx(other, 0);
    EXPECT_EQ(other->GetDataByte(43), 0x21) << "the node core's copy ran";
    EXPECT_EQ(std::vector<uint8_t>(otherData->GetFieldData(CDaliColourDE::kColourField),
                                   otherData->GetFieldData(CDaliColourDE::kColourField) + 184),
              otherField);
    EXPECT_EQ(other->GetColourTemperature(CDaliColourDE::kCoolest), 200u);
    EXPECT_EQ(colour->GetColourTemperature(CDaliColourDE::kCoolest), 160u) << "the source is left alone";
    EXPECT_EQ(standin::AssertsIn("DaliColourDE"), 0u);
}

// Onto a load without colour field the copy is the node core's, unchanged.
TEST_F(DaliColourDETest, MatchingAPlainLoadIsTheNodeCoresCopy)
{
    colour->SetName("Stair light", false);
    ASSERT_TRUE(colour->SetDataByte(43, 0x21, false));
    // Two targets built alike. One is filled through the colour load's version and the other
    // through the node core's copy, so any byte the colour code handles differently shows up.
    CDaliGenericDE viaColour(colourtest::kColourSubFamily, 6, bed->product.get());
    CDaliGenericDE viaCore(colourtest::kColourSubFamily, 6, bed->product.get());
    colour->CopyMatchStateEx(&viaColour, 0);
    colour->CopyMatchState(&viaCore, 0);
    const NodeData* a = viaColour.GetNodeData();
    const NodeData* b = viaCore.GetNodeData();
    // The sizes have to agree first, because the comparison below reads the size of the first
    // block from both.
    ASSERT_EQ(a->GetDataSize(), b->GetDataSize());
    EXPECT_EQ(std::memcmp(a->GetBlock(), b->GetBlock(), a->GetDataSize()), 0);
    EXPECT_EQ(viaColour.GetName(1), viaCore.GetName(1));
    EXPECT_EQ(standin::AssertsIn("DaliColourDE"), 0u);
}

// ---- Registration --------------------------------------------------------------------------

TEST(DaliColourDERegistration, TheFactoryBuildsColourLoadsForTheirSubFamily)
{
    CaptureLog();
    std::unique_ptr<CXNode> node(colourtest::CreateRegisteredColourLoad(4));
    ASSERT_NE(node, nullptr);
    // The factory hands out the base type, and only the cast proves that the colour class was
    // built and not a generic load.
    auto* load = dynamic_cast<CDaliColourDE*>(node.get());
    ASSERT_NE(load, nullptr);
    EXPECT_EQ(load->GetSubFamily(), colourtest::kColourSubFamily);
    // 18 items of 8 bytes are 144, and the remaining 40 bytes are for the words the gear reports.
    EXPECT_EQ(load->GetNodeData()->GetFieldLength(6), 184u);
}

} // namespace
