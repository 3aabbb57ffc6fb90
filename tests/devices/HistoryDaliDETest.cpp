/*
 * Checks how the DALI line history turns raw bus frames into the text of its table cells and log
 * file lines. Tests pack frames with Frame, pass them oldest first to AddEntry and read one column
 * and row back through Cell. The text of a row can depend on the rows before it, so several tests
 * add a run of frames and look only at the last row. Start-up mode, preferences and repository
 * path belong to the whole process, so a test that sets one of them directly puts the old value
 * back at its end.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "devices/HistoryDaliDE.h"
#include "foundation/ColourMaths.h"
#include "foundation/Lang.h"
#include "foundation/StringUtils.h"
#include "model/ApplicationState.h"
#include "model/SystemOptions.h"
#include "settings/UserProfile.h"
#include "tests/support/FileText.h"
#include "tests/support/ManualClock.h"
#include "tests/support/TempFolder.h"

namespace {

// Zero-based column indexes for Cell. Columns 0 and 2 have no constant here; the merge test reads
// column 0, the row number with its repeat count, by its plain index.
constexpr int32_t kDirection = 1;
constexpr int32_t kAddressing = 3;
constexpr int32_t kCommand = 4;
constexpr int32_t kReply = 5;
constexpr int32_t kBytes = 6;

// One frame record: address byte, data byte, reply or event code, frame kind, flag bits.
uint32_t Frame(uint8_t byte0, uint8_t byte1, uint32_t code = CHistoryDaliDE::kNoReply, uint32_t kind = 0,
               uint32_t flags = 0)
{
    // The address byte takes bits 0 to 7, the data byte bits 8 to 15, the kind starts at bit 16
    // and the code at bit 20; flags arrive as ready-made masks. Frame(0xFF, 0x90, 0x10) gives
    // 0x010090FF. The kind must stay below 16, or it would run into the code.
    return byte0 | (static_cast<uint32_t>(byte1) << 8) | (kind << 16) | (code << 20) | flags;
}

std::string Lang(uint32_t id)
{
    return GetLang().GetText(id);
}

// Replaces the log's free-space query in the session file test, so that the result does not hang
// on how full the disk of the test machine is.
bool PlentyOfRoom(const std::string& /*folder*/, uint64_t& available, int& error)
{
    available = 1ull << 40;
    error = 0;
    return true;
}

class HistoryDaliDETest : public ::testing::Test {
protected:
    // A fresh line history holding the frames, oldest first (distinct sources
    // keep equal neighbours apart, as different frames would be).
    void Fill(std::initializer_list<uint32_t> frames)
    {
        // Each call starts a new history, so rows begin again at index 0 and nothing from an
        // earlier case can influence the decoding. An empty list just creates the history; tests
        // use that when they add the frames themselves.
        history = CHistoryDaliDE::MakeForSubnet("Line", "Router 1 Line 1");
        uint32_t source = 1;
        for (const uint32_t frame : frames)
            ASSERT_TRUE(history->AddEntry(&frame, sizeof frame, source++, 0));
    }
    // The text starts out empty, so an empty result means that the history wrote nothing or wrote
    // an empty string. The history gets a valid colour pointer even when the caller has no
    // interest in the colour.
    std::string Cell(int32_t column, int32_t row, uint32_t* colour = nullptr) const
    {
        std::string out;
        uint32_t ignored = 0;
        history->GetCellTextDEData(out, colour != nullptr ? colour : &ignored, column, row);
        return out;
    }
    // The command cell of the last of the frames.
    std::string LastCommand(std::initializer_list<uint32_t> frames)
    {
        // With an empty list the row would be -1, which reads as empty text, so a caller has to
        // pass at least one frame.
        Fill(frames);
        return Cell(kCommand, static_cast<int32_t>(frames.size()) - 1);
    }

    std::unique_ptr<CHistoryDaliDE> history;
};

// Every case is alone in its history, so no earlier row can supply a device type or DTR value. In
// the cases with codes from 600 up the code selects an event and the two bytes become its data:
// 642 with bytes 2 and 5 reads "Version 2.05". An event without a name shows a number in hex
// instead, such as 600 - 512 = 88 = 0x58 for "Interface [58]", or 797 = 0x31D.
TEST_F(HistoryDaliDETest, SingleFramesDecodeByKind)
{
    struct Case {
        uint32_t frame;
        std::string text;
    };
    // In a plain DALI frame a clear low bit in the address byte means a direct level and a set one
    // a command, so 0xFE goes with levels and 0xFF with commands. Scenes, groups and addresses are
    // shown counting from one: 0x4F has the low digit 15 and reads scene 16, 0x62 reads group 3.
    // Data bytes that carry an address are halved first, so 0x07 gives 3 and reads address 4,
    // while 0xFF means no address and is worded differently.
    const Case cases[] = {
        // Standard commands of control gear.
        {Frame(0x01, 0x00), Lang(2204)},
        {Frame(0x01, 0x01), Lang(2130)},
        {Frame(0x01, 0x02), Lang(2128)},
        {Frame(0x01, 0x05), "Recall Max Level"},
        {Frame(0x03, 0x10), Lang(634) + " 1"},
        {Frame(0x03, 0x4F), "Store DTR as Scene 16"},
        {Frame(0x81, 0x62), "Add to Group 3"},
        {Frame(0xFF, 0x7A), "Remove From Group 11"},
        {Frame(0xFF, 0x90), "Query Status"},
        {Frame(0xFF, 0xB5), "Query Scene 6 Level"},
        {Frame(0xFF, 0xC5), "Read Memory Location"},
        {Frame(0xFF, 0xC8), "Command 200 (0xC8)"},
        {Frame(0xFF, 0xFA), "Command 250 (0xFA)"}, // no Enable Device Type before it
        // Direct level frames.
        {Frame(0xFE, 0x80), "Direct Level Setting: 128"},
        {Frame(0xFE, 0xFF), "Mask / Stop Fading"},
        {Frame(0x02, 0x12, 256, 2), "Set LEDS: 0x12"},
        {Frame(0x02, 0x40, 256, 1), "SA Direct Level Setting: 64"},
        {Frame(0x02, 0x40, 256, 3), "SA Direct Level Setting: 64"},
        // Special commands.
        {Frame(0xA1, 0x00), "Terminate"},
        {Frame(0xA3, 0x2A), "DTR 42 (2Ah)"},
        {Frame(0xA5, 0x00), "Initialise All Ballasts"},
        {Frame(0xA5, 0x07), "Initialise Address 4"},
        {Frame(0xA5, 0xFF), "Initialise Ballasts Without Short Address"},
        {Frame(0xB7, 0x05), "Program Short Address (Address 3)"},
        {Frame(0xB7, 0xFF), "Program Short Address (255)"},
        {Frame(0xC1, 0x08), "Enable Device Type 8 (08h)"},
        {Frame(0xBB, 0x00), "Query Short Address"},
        {Frame(0xCB, 0x00), "Unrecognised Command"},
        {Frame(0xC3, 0x10, 256, 1), "Write E2 16 (10h)"},
        {Frame(0xA3, 0x01, 256, 1), "Extended DTR LSB 1 (01h)"},
        {Frame(0xA7, 0x00, 256, 1), "Extended Command"},
        // The maker's control-device commands (17-bit frames).
        {Frame(0x01, 0x05, 256, 1), "[17] Recall Max Level"},
        {Frame(0x01, 0x48, 256, 1), "Key Press 9"},
        {Frame(0x01, 0x60, 256, 1), "Key Press 1 (Alternate)"},
        {Frame(0x01, 0x29, 256, 1), "Exercise LEDs"},
        {Frame(0x01, 0xE2, 256, 3), "Query Occupancy"},
        {Frame(0x01, 0xC8, 256, 1), "Extended Command 200 (0xC8)"},
        // Events of the line interface and of the line engine.
        {Frame(0x00, 0x00, 614), "Late Query Reply"},
        {Frame(0x01, 0x00, 629), "Out of Line Fault"},
        {Frame(0x00, 0x00, 629), "In to Line Fault"},
        {Frame(0x02, 0x05, 642), "Version 2.05"},
        {Frame(0x07, 0x00, 654), "Skew Reply 7"},
        {Frame(0x00, 0x00, 600), "Interface [58]"},
        {Frame(0x00, 0x00, 768), "Multi-reply when reading data"},
        {Frame(0x00, 0x07, 789), "DALI Level Update [7]"},
        {Frame(0x00, 0x00, 795), "Already Busy"},
        {Frame(0x00, 0x04, 796), "Would Refresh - Discover Resolve Address"},
        {Frame(0x00, 0x09, 796), "Would Refresh - "},
        {Frame(0x01, 0x02, 797), "Message [31D] (01 02)"},
    };
    for (const Case& test : cases) {
        // The trace carries the expected text, because every case fails at the same line and could
        // not be told apart otherwise.
        SCOPED_TRACE(test.text);
        EXPECT_EQ(LastCommand({test.frame}), test.text);
    }
}

TEST_F(HistoryDaliDETest, ExtendedCommandsTakeDeviceTypeAndDtrsFromTheRowsBefore)
{
    std::string kelvin350;
    // The expected kelvin figure comes from the same conversion function that is included for this
    // test, so the case checks the wording and the 350 taken from the DTR frames, not the
    // arithmetic of the conversion.
    FormatString(kelvin350, "Set Temporary Colour Temperature Tc = 350 (%uK)", MirekToKelvin(350));
    struct Case {
        std::vector<uint32_t> frames;
        std::string text;
    };
    // Opcodes from 224 up mean different things for each device type, so the decoder looks back
    // for the 0xC1 frame that names the type. DTR1 (0xC3) supplies the high byte and DTR0 (0xA3)
    // the low one: 0x01 and 0x5E make 0x015E = 350, and 0x80 with 0x00 makes 32768, shown as 32768
    // / 65536 = 0.50. For queries such as 0xFA under type 8, DTR0 chooses the value asked for; an
    // unlisted choice is shown as its number, 0x63 as [99].
    const Case cases[] = {
        {{Frame(0xA3, 0x00), Frame(0xC1, 0x08), Frame(0xFF, 0xFA)}, "Query X Coordinate"},
        {{Frame(0xA3, 0x81), Frame(0xC1, 0x08), Frame(0xFF, 0xFA)}, "Query Physical Coolest CT"},
        {{Frame(0xA3, 0x63), Frame(0xC1, 0x08), Frame(0xFF, 0xFA)}, "Query Colour Value [99]"},
        {{Frame(0xC3, 0x01), Frame(0xA3, 0x5E), Frame(0xC1, 0x08), Frame(0xFF, 0xE7)}, kelvin350},
        {{Frame(0xC3, 0xFF), Frame(0xA3, 0xFF), Frame(0xC1, 0x08), Frame(0xFF, 0xE7)},
         "Set Temporary Colour Temperature Tc = Ignore"},
        // Without a DTR1 frame DTR0 is not looked at.
        {{Frame(0xA3, 0x5E), Frame(0xC1, 0x08), Frame(0xFF, 0xE7)}, "Set Temporary Colour Temperature Tc"},
        {{Frame(0xC3, 0x80), Frame(0xA3, 0x00), Frame(0xC1, 0x08), Frame(0xFF, 0xE0)},
         "Set Temporary x-Coordinate = 32768 (0.50)"},
        // Enable Device Type two rows back, one unrelated frame between.
        {{Frame(0xC1, 0x08), Frame(0x01, 0x00), Frame(0xFF, 0xE0)}, "Set Temporary x-Coordinate = 0 (0.00)"},
        // Three rows back is too far.
        {{Frame(0xC1, 0x08), Frame(0x01, 0x00), Frame(0x01, 0x00, 0), Frame(0xFF, 0xE0)}, "Command 224 (0xE0)"},
        {{Frame(0xA3, 0x03), Frame(0xC1, 0x01), Frame(0xFF, 0xF2)}, "Query Next Duration LSB"},
        {{Frame(0xA3, 0x09), Frame(0xC1, 0x01), Frame(0xFF, 0xF2)}, "Query Test Timimg [9]"},
        {{Frame(0xC1, 0x01), Frame(0xFF, 0xE3)}, "Start Functional Test"},
        {{Frame(0xC1, 0x01), Frame(0xFF, 0xFF)}, "Query Extended 1 Version Number"},
        {{Frame(0xC1, 0x08), Frame(0xFF, 0xFF)}, "Query Extended 8 Version Number"},
        {{Frame(0xC1, 0x04), Frame(0xFF, 0xE0)}, "Reference System Power"},
        {{Frame(0xC1, 0x06), Frame(0xFF, 0xEE)}, "Query Dimming Curve"},
        {{Frame(0xC1, 0x05), Frame(0xFF, 0xE0)}, "Extended 5 Command 224 (0xE0)"},
        // Below 224 the opcode is a standard command whatever came before.
        {{Frame(0xC1, 0x08), Frame(0xFF, 0xA0)}, "Query Actual Level"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.text);
        // Fill takes an initializer list and the frames of a case are in a vector, so an empty
        // history is made first and the frames are added here, again with distinct sources so that
        // equal neighbours are not merged.
        Fill({});
        uint32_t source = 1;
        for (const uint32_t frame : test.frames)
            ASSERT_TRUE(history->AddEntry(&frame, sizeof frame, source++, 0));
        EXPECT_EQ(Cell(kCommand, static_cast<int32_t>(test.frames.size()) - 1), test.text);
    }
}

TEST_F(HistoryDaliDETest, RepliesDecodeByTheCommandTheyAnswer)
{
    struct Case {
        std::vector<uint32_t> frames;
        std::string text;
    };
    // A reply byte has no meaning without its command: status queries print it as bits, yes/no
    // queries turn 255 into "Yes (255)", and 0xA5 splits 0x27 into the fade digits 2 and 7. Query
    // Short Address halves 0x07 to 3 and shows address 4, but 0xFF holds no address and stays a
    // number. Codes 256 and 257 say that no reply or several replies came; 300 and the event 614
    // are no replies and leave the cell blank, as does a reply to Terminate, which asks nothing.
    const Case cases[] = {
        {{Frame(0xFF, 0x90, 0x2B)}, "00101011"},
        {{Frame(0xFF, 0xC0, 0x81)}, "10000001"},
        {{Frame(0xFF, 0x91, 255)}, "Yes (255)"},
        {{Frame(0xFF, 0x91, 0)}, "0 (00h)"},
        {{Frame(0xFF, 0x97, 3)}, "3"},
        {{Frame(0xFF, 0xA5, 0x27)}, "FT(2) FR(7)"},
        {{Frame(0xFF, 0xC5, 0x41)}, "65 (41h)"},
        {{Frame(0xFF, 0xA0, 0xFE)}, "254 (FEh)"},
        {{Frame(0xA9, 0x00, 255)}, "Yes (255)"},
        {{Frame(0xB9, 0x00, 0)}, "0 (00h)"},
        {{Frame(0xBB, 0x00, 0x07)}, "Ad 4"},
        {{Frame(0xBB, 0x00, 0xFF)}, "255 (FFh)"},
        {{Frame(0xA1, 0x00, 5)}, ""},
        {{Frame(0x01, 0xE2, 255, 1)}, "255 (FFh)"},
        {{Frame(0xC1, 0x08), Frame(0xFF, 0xFA, 5)}, "5 (05h)"},
        {{Frame(0xFF, 0x90, 256)}, "No Reply"},
        {{Frame(0xFF, 0x90, 257)}, "Multi Reply"},
        {{Frame(0xFF, 0x90, 300)}, ""},
        {{Frame(0x00, 0x00, 614)}, ""},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.text);
        Fill({});
        uint32_t source = 1;
        for (const uint32_t frame : test.frames)
            ASSERT_TRUE(history->AddEntry(&frame, sizeof frame, source++, 0));
        EXPECT_EQ(Cell(kReply, static_cast<int32_t>(test.frames.size()) - 1), test.text);
    }
}

TEST_F(HistoryDaliDETest, DirectionTellsWhoSentTheFrame)
{
    CApplicationState& state = GetApplicationState();
    // The start-up mode is shared by the whole process. It is kept here and put back after the
    // loop, whose own checks do not leave the test early.
    const int32_t mode = state.GetStartUpMode();
    struct Case {
        uint32_t frame;
        int32_t startUpMode;
        const char* text;
    };
    // The event codes 800 and 600 decide the text themselves, whereas with code 256 the two flags
    // do. Only the case with the own-interface flag alone appears under two start-up modes: the
    // same frame reads "From PC Controls" in mode 5 and "From the Bus" in mode 0.
    const Case cases[] = {
        {Frame(0x01, 0x00, 800), 5, "Information"},
        {Frame(0x01, 0x00, 600, 0, CHistoryDaliDE::kOwnInterfaceFlag), 5, "From the Interface"},
        {Frame(0x01, 0x00, 256, 0, CHistoryDaliDE::kOriginFlag), 5, "From Router Controls"},
        {Frame(0x01, 0x00), 5, "From the Router"},
        {Frame(0x01, 0x00, 256, 0, CHistoryDaliDE::kOwnInterfaceFlag | CHistoryDaliDE::kOriginFlag), 0, "From PC"},
        {Frame(0x01, 0x00, 256, 0, CHistoryDaliDE::kOwnInterfaceFlag), 5, "From PC Controls"},
        {Frame(0x01, 0x00, 256, 0, CHistoryDaliDE::kOwnInterfaceFlag), 0, "From the Bus"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.text);
        // The mode is set before the frame is added, so it is in force both when the row is stored
        // and when the cell is read.
        state.SetStartUpMode(test.startUpMode);
        Fill({test.frame});
        EXPECT_EQ(Cell(kDirection, 0), test.text);
    }
    state.SetStartUpMode(mode);
}

TEST_F(HistoryDaliDETest, AddressingNamesTheAddressByte)
{
    std::string address;
    GetLang().GetTextTitle(address, 1245);
    struct Case {
        uint32_t frame;
        std::string text;
    };
    // Short and group addresses drop the low bit and count from one: 0x05 gives 2 and reads 3,
    // 0x7F gives 63 and reads 64. Odd bytes such as 0xA1 and 0xDF are special commands, but the
    // even 0xA0 is unknown and printed halved in hex, 0x50. Several texts end in a space, which
    // belongs to the expected value. The last case shows that an event code wins over an address
    // byte that would be valid by itself.
    const Case cases[] = {
        {Frame(0x05, 0x00), address + " 3"},
        {Frame(0x7F, 0x00), address + " 64"},
        {Frame(0x85, 0x00), Lang(1882) + " 3"},
        {Frame(0xA1, 0x00), "Special Command"},
        {Frame(0xDF, 0x00), "Special Command"},
        {Frame(0xA0, 0x00), "Unknown(50) "},
        {Frame(0xE1, 0x00), "Unknown(70) "},
        {Frame(0xF9, 0x00), "Selected "},
        {Frame(0xFB, 0x00), "Less than or Equal "},
        {Frame(0xFD, 0x00), "Match Long Address "},
        {Frame(0xFF, 0x00), Lang(63)},
        {Frame(0x05, 0x00, 600), "Interface Reply"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.text);
        Fill({test.frame});
        EXPECT_EQ(Cell(kAddressing, 0), test.text);
    }
}

TEST_F(HistoryDaliDETest, NoReplyAndMultiReplyColourTheWholeRow)
{
    Fill({Frame(0xFF, 0x90, 256), Frame(0xFF, 0x90, 257), Frame(0xFF, 0x90, 0x10), Frame(0x01, 0x00, 614)});
    for (int32_t column = 0; column < CHistoryDaliDE::kColumnCount; ++column) {
        // An arbitrary starting colour, set again before each call. It shows whether the history
        // wrote the colour, and for an ordinary reply it has to come back unchanged.
        uint32_t colour = 0x123456;
        Cell(column, 0, &colour);
        EXPECT_EQ(colour, CHistoryDaliDE::kGrey) << column;
        colour = 0x123456;
        Cell(column, 1, &colour);
        EXPECT_EQ(colour, CHistoryDaliDE::kRed) << column;
        colour = 0x123456;
        Cell(column, 2, &colour);
        EXPECT_EQ(colour, 0x123456u) << "a reply leaves the colour " << column;
    }
    uint32_t colour = 0x123456;
    EXPECT_EQ(Cell(kCommand, 3, &colour), "Late Query Reply");
    EXPECT_EQ(colour, CHistoryDaliDE::kRed) << "events are red in the command cell";
    EXPECT_EQ(Cell(kBytes, 2), "FF 90");
}

TEST_F(HistoryDaliDETest, RepeatedFramesMergeIntoOneRow)
{
    // Merging depends on the time between two frames, so the clock is under the test's control and
    // exists before the history is made.
    ManualClock clock;
    Fill({});
    const uint32_t frame = Frame(0xFF, 0xA0, 0x80);
    const uint32_t other = Frame(0xFF, 0xA1, 0x80);
    // Unlike in Fill, the source is 0 for every frame, so that equal frames can merge. The three
    // calls leave one row, numbered 1 with a count of 3.
    ASSERT_TRUE(history->AddEntry(&frame, sizeof frame, 0, 0));
    ASSERT_TRUE(history->AddEntry(&frame, sizeof frame, 0, 0));
    ASSERT_TRUE(history->AddEntry(&frame, sizeof frame, 0, 0));
    ASSERT_EQ(history->GetPausedEntryCount(), 1u);
    EXPECT_EQ(Cell(0, 0), "1 (x3)");
    ASSERT_TRUE(history->AddEntry(&other, sizeof other, 0, 0));
    ASSERT_TRUE(history->AddEntry(&frame, sizeof frame, 0, 0));
    ASSERT_EQ(history->GetPausedEntryCount(), 3u) << "only a frame equal to the newest merges";
    // Row numbers count rows and not frames: three merged frames used only number 1, the other
    // frame took 2, so this row is 3 although it is the fifth frame added.
    EXPECT_EQ(Cell(0, 2), "3");
    EXPECT_EQ(Cell(kCommand, 2), "Query Actual Level");
    clock.Advance(2500);
    ASSERT_TRUE(history->AddEntry(&frame, sizeof frame, 0, 0));
    EXPECT_EQ(history->GetPausedEntryCount(), 4u) << "a repeat seconds later is a row of its own";
}

TEST_F(HistoryDaliDETest, ColumnsAndShortOrMissingRows)
{
    Fill({Frame(0xFF, 0x90, 0)});
    // The count must be right before the loop runs, because both arrays below have exactly seven
    // elements.
    ASSERT_EQ(history->GetColumnCount(), 7);
    const uint32_t headers[] = {955, 957, 958, 954, 953, 956, 731};
    const int32_t widths[] = {75, 75, 145, 100, 200, 80, 50};
    for (int32_t column = 0; column < 7; ++column) {
        std::string header;
        history->GetColumnHeader(header, column);
        EXPECT_EQ(header, Lang(headers[column]));
        EXPECT_EQ(history->GetColumnWidth(column), widths[column]);
    }
    // The text is filled beforehand to prove that an unknown column clears the caller's string
    // rather than leaving it alone.
    std::string header = "x";
    history->GetColumnHeader(header, 7);
    EXPECT_EQ(header, "");
    EXPECT_EQ(Cell(7, 0), "You Need To Decode This Column");
    EXPECT_EQ(Cell(kCommand, 1), "") << "a row beyond the view";
    EXPECT_EQ(Cell(kCommand, -1), "");
    EXPECT_EQ(history->GetRecordText(), "DALI History");
    EXPECT_EQ(history->GetLogTitle(), "DALI History");

    // A router's propagated record may be shorter than a word: it reads zero-padded.
    const uint8_t shortRecord[2] = {0xFE, 0x40};
    ASSERT_TRUE(history->AddEntry(shortRecord, sizeof shortRecord, 0, 0));
    EXPECT_EQ(Cell(kCommand, 1), "Direct Level Setting: 64");
}

TEST_F(HistoryDaliDETest, StartsInTheLineHistoryModeOfTheOptions)
{
    SystemOptions& options = GetSystemOptions();
    const uint32_t more = options.GetMorePreferences();
    // The mode of the line history sits in bits 6 and 7 of the preferences, so clearing 0xC0 gives
    // mode 0 and setting both bits gives 3. Each history is created after the change because the
    // mode is checked right from construction. The last check, made after the old value is back,
    // expects those bits to hold 1 when the test begins.
    options.SetMorePreferences(more & ~0xC0u);
    EXPECT_EQ(CHistoryDaliDE::MakeForSubnet("Line", "Line 1")->GetLoggingMode(), 0u);
    options.SetMorePreferences((more & ~0xC0u) | 0xC0u);
    EXPECT_EQ(CHistoryDaliDE::MakeForSubnet("Line", "Line 1")->GetLoggingMode(), 3u);
    options.SetMorePreferences(more);
    EXPECT_EQ(CHistoryDaliDE::MakeForSubnet("Line", "Line 1")->GetLoggingMode(), 1u);
}

TEST_F(HistoryDaliDETest, SessionLinesDecodeWithTheLiveRowsWhileTheViewIsPaused)
{
    TempFolder repository;
    CUserProfile& profile = GetUserProfile();
    const std::string oldRepository =
        profile.GetString(CLogDE::kRepositoryPathKey, profile.GetDefaultRepositoryPath().c_str());
    // The repository path and the free-space query have to be in place before the history opens
    // its file, which SetLogFolder(2) below brings about.
    profile.SetString(CLogDE::kRepositoryPathKey, repository.path);
    CLogDE::SetFreeSpaceQuery(&PlentyOfRoom);
    Fill({});
    history->SetLogFolder(2);
    ASSERT_NE(history->GetCurrentFile(), nullptr);
    // A copy of the path is needed, since the history and its file object are gone by the time the
    // file is read.
    const std::string path = history->GetCurrentFile()->GetFullPath();
    // The third frame can be named only through the Enable Device Type frame before it. That row
    // arrives while the view is frozen, so decoding the log line from the view's rows would lose
    // the device type and print a bare command number.
    const uint32_t frames[] = {Frame(0xFF, 0x90, 0x10), Frame(0xC1, 0x08), Frame(0xFF, 0xFA, 5)};
    for (const uint32_t frame : frames) {
        ASSERT_TRUE(history->AddEntry(&frame, sizeof frame, 0, 0));
        history->CheckLogFileSize();
        history->PauseView(true); // the rows after the first arrive while the view is frozen
    }
    EXPECT_EQ(Cell(kCommand, 1), "") << "the frozen view holds the first row only";
    // The history is destroyed before its file is read and before the shared settings are put
    // back, so it works with the temporary folder and the replaced query to its end.
    history.reset();
    CLogDE::SetFreeSpaceQuery(nullptr);
    profile.SetString(CLogDE::kRepositoryPathKey, oldRepository);

    EXPECT_EQ(std::filesystem::path(path).parent_path(),
              std::filesystem::path(repository.path) / "Line" / "DALI History");
    // Searching backwards from position 0 can match only at the start, so this tests that the file
    // name begins with the given name; whatever follows is left open.
    EXPECT_EQ(std::filesystem::path(path).filename().string().rfind("Router 1 Line 1", 0), 0u) << path;
    const std::string text = ReadText(path);
    // The search starts at the second to last character to step over the newline that ends the
    // file. It finds the end of the line before, and the text after that is the last line.
    const size_t last = text.rfind('\n', text.size() - 2);
    ASSERT_NE(last, std::string::npos);
    const std::string line = text.substr(last + 1);
    EXPECT_NE(line.find("\"Query X Coordinate\""), std::string::npos) << line;
    EXPECT_NE(line.find("\"5 (05h)\""), std::string::npos) << line;
    EXPECT_NE(line.find("\"FF FA\""), std::string::npos) << line;
}

TEST(HistoryDaliDETexts, StaticDecodersNameWhatTheViewAsks)
{
    // The data byte comes first here and the address byte second, the reverse of Frame. The
    // wording also differs from the command cell, which shows a level of 64 as "Direct Level
    // Setting: 64".
    EXPECT_EQ(CHistoryDaliDE::GetCommandText(0x40, 0xFE, 0), "Direct Level 64%");
    EXPECT_EQ(CHistoryDaliDE::GetCommandText(255, 0xFE, 0), "Mask / Stop Fading");
    EXPECT_EQ(CHistoryDaliDE::GetSpecialCommandText(0xC9, false), "Write Memory No Reply");
    // The second argument switches to the names of the extended set, as a frame of kind 1 does in
    // the command cell.
    EXPECT_EQ(CHistoryDaliDE::GetSpecialCommandText(0xC5, true), "Extended DTR MSB");
    std::string text;
    // The device type goes above the opcode: 0x8E1 is type 8 with opcode 0xE1. There are no
    // earlier rows to take DTR values from, so the coordinate reads 0. For an opcode without a
    // name the result is false, but the text is still filled with a numbered fallback.
    EXPECT_TRUE(CHistoryDaliDE::GetStandardCommandText(text, 0x8E1));
    EXPECT_EQ(text, "Set Temporary y-Coordinate = 0 (0.00)");
    EXPECT_FALSE(CHistoryDaliDE::GetStandardCommandText(text, 0x8FE));
    EXPECT_EQ(text, "Extended 8 Command 254 (0xFE)");
    // The group number is bits 1 to 4 of the address byte and picks one bit of the mask: 0x80
    // gives group 0 and mask 1, 0x9F gives group 15 and mask 0x8000. A byte outside the group
    // range gives an empty mask.
    EXPECT_EQ(CHistoryDaliDE::GetGroupMask(0x80), 1u);
    EXPECT_EQ(CHistoryDaliDE::GetGroupMask(0x9F), 0x8000u);
    EXPECT_EQ(CHistoryDaliDE::GetGroupMask(0x7F), 0u);
    EXPECT_TRUE(CHistoryDaliDE::IsSpecialCommandByte(0xA1));
    EXPECT_FALSE(CHistoryDaliDE::IsSpecialCommandByte(0xE1));
}

} // namespace
