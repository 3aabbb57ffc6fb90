// The JSON form of routing entries and the routing document: every kind
// written and read back into a fresh entry, the value forms, the readers'
// fallbacks and refusals, the import options and the data packet texts.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <rapidjson/document.h>
#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "foundation/IPv4.h"
#include "foundation/Lang.h"
#include "logic/Condition.h"
#include "logic/Conditions.h"
#include "logic/RoutingEntryImport.h"
#include "logic/RoutingEntryTypeTexts.h"
#include "logic/XEvent.h"
#include "logic/XEvents.h"
#include "model/ApplicationState.h"
#include "model/BigSceneType.h"
#include "model/XNode.h"
#include "system/XDomain.h"
#include "tests/support/ConditionsTestBed.h"
#include "tests/support/LogCapture.h"
#include "tests/support/NodeTestHelpers.h"
#include "tests/support/RoutingTestBed.h"
#include "tests/support/StandInNodes.h"
#include "tests/support/TempFolder.h"

namespace {

using routingtest::RoutingBed;
using routingtest::Word;

// Checks the JSON form of routing entries in both directions, one entry at a time and as a whole
// document. A typical test makes an entry with the defaults of its kind, sets values, writes it to
// JSON text, reads that text into a second new entry and compares the two records word by word.
// Document tests go through the container instead, which creates the entries itself and returns
// how many it added. The language, the diagnostics levels and the pending-change marks are shared
// by the whole process, so the fixture sets them before the bed is built and cleans up after it is
// gone.
constexpr uint32_t kAlways = 0xFFFFFFFF;
// Together with the value above, a condition word that names no condition node: the form writes
// the two as "Always" and "Never".
constexpr uint32_t kNever = 0xFFFFFFFE;

uint16_t GroupOf(uint32_t word) { return BigSceneType(word).Group(); }

// Writes without spaces or line breaks, which lets the tests compare with literal strings and
// search for pieces such as "type":"Scene Link". A zero character in a string comes out as an
// escape, so returning the buffer as a C string does not cut it short.
std::string Text(const rapidjson::Value& value)
{
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    value.Accept(writer);
    return buffer.GetString();
}

// Uses EXPECT because an ASSERT returns without a value and so cannot stand in a function that
// returns a document. The offending text is printed with the failure.
rapidjson::Document Parsed(const std::string& text)
{
    rapidjson::Document document;
    document.Parse(text.c_str());
    EXPECT_FALSE(document.HasParseError()) << text;
    return document;
}

// The entry record, word by word.
std::vector<uint32_t> Record(const CXEventBase& entry)
{
    std::vector<uint32_t> words;
    // Taking the whole record, and not single getters, also shows a reader that has changed a word
    // it should have left alone.
    for (unsigned word = 0; word < CXEventBase::kRecordWords; ++word)
        words.push_back(entry.GetRecordWord(word));
    return words;
}

// Copies by length and not up to a terminator, since a packet may hold zero bytes.
std::vector<uint8_t> Packet(const CXEventBase& entry)
{
    const uint8_t* bytes = entry.GetDataPacket();
    return std::vector<uint8_t>(bytes, bytes + entry.GetSendLength());
}

// Counts the assertions logged from one module. The closing " line" makes the whole name count, so
// "XEvent_w" does not also match "XEvents_w".
size_t AssertsNaming(const std::string& module)
{
    return LinesContaining("Assert in file " + module + " line").size();
}

// A routing bed with the log captured, the readers' features let through and
// the English texts loaded (the blinds and protocol texts are language texts).
class RoutingJson : public ::testing::Test {
protected:
    // The log is captured and the two features are let through first, so errors from the readers
    // can be counted. The English texts and the cleared change marks come before the bed, so the
    // bed starts from a known state.
    void SetUp() override
    {
        CaptureLog();
        LetThrough(DF_INFO, DL_ERROR);
        LetThrough(DF_JSON, DL_ERROR);
        ASSERT_TRUE(GetLang().ReadLanguageFile(CLang::GetLanguageFolder() + "/en.LNG"));
        SetChangesPending(false);
        GetChangedGroupNumbers().clear();
        bed = std::make_unique<RoutingBed>();
    }
    void TearDown() override
    {
        // The bed goes first: the change marks are cleared after it, so any it leaves behind do
        // not reach the next test.
        bed.reset();
        GetDiagnostics().SetFeatureEntry(DF_INFO, m_Info);
        GetDiagnostics().SetFeatureEntry(DF_JSON, m_Json);
        SetChangesPending(false);
        GetChangedGroupNumbers().clear();
    }

    // The entry's object, as the export writes it.
    static rapidjson::Document Written(CXEvent& entry)
    {
        rapidjson::Document document(rapidjson::kObjectType);
        entry.Serialize(document, document.GetAllocator(), {});
        return document;
    }

    // A new entry of the kind with the words of a new entry of that kind.
    CXEvent* Fresh(uint32_t kind)
    {
        // A throwaway node, freed on return, supplies the trigger and action that a new entry of
        // the kind starts with. The entry handed back is a different one, made by the bed from
        // these two words.
        std::unique_ptr<CXNode> node(GetNodeFactory().CreateNode(CProductId(kind), 0, false));
        auto* probe = dynamic_cast<CXEvent*>(node.get());
        // A kind whose node is no routing entry gives null, which ReadInto passes on and the tests
        // check.
        if (probe == nullptr)
            return nullptr;
        probe->SetDefaults(0);
        return bed->NextEntry(kind, probe->GetTrigger(), probe->GetAction());
    }

    // Reads the object's text into a fresh entry of the kind.
    CXEvent* ReadInto(uint32_t kind, const std::string& text)
    {
        // Starting from a new entry means that a member missing from the text, or refused, shows
        // up as the default of the kind.
        CXEvent* entry = Fresh(kind);
        if (entry != nullptr)
            entry->Deserialize(Parsed(text), false);
        return entry;
    }

    // Goes through the bed's container and returns the number of entries it added. Unlike
    // ReadInto, this also covers the choice of kind, the addresses and the import options.
    uint32_t Import(const std::string& text) { return bed->events->Deserialize(Parsed(text)); }

    // Leaves out children that are no routing entries. The tests look entries up by name, sort
    // them or expect just one, so nothing depends on the order here.
    std::vector<CXEvent*> Entries() const
    {
        std::vector<CXNode*> children;
        bed->events->GetChildren(children);
        std::vector<CXEvent*> entries;
        for (CXNode* child : children)
            if (auto* entry = dynamic_cast<CXEvent*>(child))
                entries.push_back(entry);
        return entries;
    }

    // Held by pointer so that SetUp can build it last and TearDown can destroy it before the
    // diagnostics are restored.
    std::unique_ptr<RoutingBed> bed;

private:
    // Both entries are read when the fixture object is constructed, which is before SetUp changes
    // the levels.
    DiagnosticsFeatureEntry m_Info = GetDiagnostics().GetFeatureEntry(DF_INFO);
    DiagnosticsFeatureEntry m_Json = GetDiagnostics().GetFeatureEntry(DF_JSON);
};

// ---- Every kind round-trips --------------------------------------------------------------------

// Gives the entry values other than a new entry's in every member its kind writes.
void SetKindValues(CXEvent& e)
{
    const uint32_t kind = e.GetSubFamily();
    const uint8_t code = e.GetActionCode();
    e.SetName("Hall 7", false);
    // The kind's own code goes into the trigger and the action, so the words still agree with the
    // type text that is written.
    e.SetTrigger(Word(5, 2, 3, code), false);
    // Fixed light and Ethernet output keep the action of a new entry. The copy starts from such an
    // entry and whole records are compared, so a value that the form does not carry has to stay at
    // its default.
    if (kind != RE_FixedLight && kind != RE_SceneEIO)
        e.SetAction(Word(7, 1, 4, code), false);
    // Only the options bits the form carries.
    uint32_t options = e.GetOptions() ^ (CXEventBase::kOptCancelTriggerSceneRecall |
                                         CXEventBase::kOptLogCancelledTriggerSceneRecall |
                                         CXEventBase::kOptAllowFurtherRouting | CXEventBase::kOptEnableLEDTellback);
    // The constant light bit is flipped for kinds that are neither redirects nor links nor the
    // Ethernet output; for those it stays as in a new entry. Flipping, rather than setting, makes
    // a bit differ from its default whichever way that default stands.
    if (!CXEvent::IsRedirectKind(kind) && !CXEvent::IsLinkKind(kind) && kind != RE_SceneEIO)
        options ^= CXEventBase::kOptConstantLight;
    if (kind == RE_FixedLight)
        options ^= CXEventBase::kOptCalledAtPowerUp;
    e.SetOptions(options, false);

    switch (kind) {
    case RE_SceneLink:
    case RE_GroupLink:
    case RE_BlockLink:
        e.SetLinkDuration(372304, false);
        // Two and a half seconds: with whole seconds a reader that lost the hundredths would go
        // unnoticed.
        e.SetFadeTime(250, false);
        break;
    case RE_PresenceRedirect:
        e.SetOnTime(6100, false); // whole seconds: the form reads them so
        e.SetTransitionTime(4500, false);
        e.SetExitDelay(300, false);
        e.SetFadeTime(100, false);
        e.SetTransitionFadeTime(700, false);
        e.SetOffFadeTime(1200, false);
        e.SetConstantLightTargetLevel(0, 150, false, false);
        e.SetConstantLightTargetLevel(1, 180, false, false);
        e.SetSceneAbsenceChecking(0xB5A5, false); // bits 12 and 13 as a new entry has them
        break;
    case RE_ConstantLight:
    case RE_OLoopConstantLight:
    case RE_LoopSceneRecall:
        e.SetPercentage(60, false);
        e.SetUpRate(3, false);
        // The form shows 200 as -56, so coming back as 200 proves that the sign is undone on
        // reading.
        e.SetDownRate(200, false); // written as a signed byte
        e.SetDeadBand(7, false);
        // The scene recall has 16 levels and the two constant light kinds have 12. The values rise
        // by 7 from 10, up to 115 for scene 15, so two levels that changed places would be seen.
        for (uint32_t scene = 0; scene < (kind == RE_LoopSceneRecall ? 16u : 12u); ++scene)
            e.SetConstantLightTargetLevel(scene, static_cast<uint8_t>(10 + scene * 7), false, false);
        // Just the closed loop has lights-off levels; the other two kinds get an input source
        // instead.
        if (kind == RE_ConstantLight)
            for (uint32_t scene = 0; scene < 12; ++scene)
                e.SetLightsOffLevel(scene, static_cast<uint8_t>(120 + scene), false);
        else
            e.SetInputSource(7, false);
        break;
    case RE_BlindsControlSomfy:
        e.SetTransmissionRouter(IPv4::FromOctets(192, 168, 1, 50).Get(), false);
        e.SetDestinationType(1, false);
        // Distinct hex digits, since the destination address is written as hex text.
        e.SetSomfyDestination(0x12AB, false);
        e.SetCommandByte(0, 1, false);
        e.SetPositionByte(0, 40, false);
        e.SetCommandByte(1, 2, false);
        e.SetPositionByte(1, 25, false); // 2.5 s
        e.SetCommandByte(2, 3, false);
        e.SetPositionByte(2, 7, false);
        // Sets a scene away from the first three, leaving scenes 3 to 8 at their defaults, so an
        // index that slipped would show.
        e.SetCommandByte(9, 5, false);
        break;
    case RE_BlindsControlQMotion:
        e.SetTransmissionRouter(IPv4::FromOctets(192, 168, 1, 51).Get(), false);
        e.SetInterfaceId(3, false);
        e.SetRFChannel(9, false);
        e.SetCommandByte(0, 5, false);
        e.SetPositionByte(0, 33, false);
        e.SetCommandByte(1, 2, false);
        // Scene 15, the last of the 16 that this kind writes.
        e.SetCommandByte(15, 3, false);
        break;
    case RE_BlindsControlRS485:
        e.SetTransmissionRouter(IPv4::FromOctets(10, 0, 0, 9).Get(), false);
        // The text holds backslash escapes, not control characters: six characters become the four
        // bytes O, n, carriage return and line feed.
        EXPECT_TRUE(e.SetDataPacket("On\\r\\n"));
        break;
    case RE_SunTracking:
        e.SetFadeTime(450, false);
        e.SetFieldOfViewFrom(45, false);
        e.SetFieldOfViewTo(300, false);
        // Falls from 200 in steps of 11 to 35 for the last element, so all sixteen values differ
        // and fit a byte.
        for (uint32_t i = 0; i < 16; ++i)
            e.SetElevationProfile(i, static_cast<uint8_t>(200 - i * 11), false);
        break;
    case RE_SceneEIO:
        e.SetDestinationIpAddress(IPv4::FromOctets(10, 1, 2, 3).Get(), false);
        e.SetTransmissionRouter(IPv4::FromOctets(10, 1, 2, 4).Get(), false);
        e.SetIPProtocol(0, false);
        e.SetIPPort(1234, false);
        // A leading \x followed by digit pairs gives three bytes: 01, 02 and FF.
        EXPECT_TRUE(e.SetDataPacket("\\x0102FF"));
        break;
    // The remaining kinds have no more than the common values set above.
    default:
        break;
    }
}

// Runs over the whole range of kinds, so a kind added inside that range is tested too; one with
// members of its own also needs a case in SetKindValues.
TEST_F(RoutingJson, EveryKindComesBackAsItWasWritten)
{
    for (uint32_t kind = CXEvent::kFirstKind; kind <= CXEvent::kLastKind; ++kind) {
        SCOPED_TRACE(kind);
        CXEvent* source = Fresh(kind);
        ASSERT_NE(source, nullptr);
        SetKindValues(*source);
        const std::string text = Text(Written(*source));

        // The copy gets nothing but the text, so what it ends up with went through the written
        // form.
        CXEvent* copy = ReadInto(kind, text);
        ASSERT_NE(copy, nullptr);
        // Enable and Disable too: their own type texts keep them from coming
        // back as scene redirects.
        EXPECT_EQ(Record(*copy), Record(*source)) << text;
        EXPECT_EQ(copy->GetName(), "Hall 7");
        // The comparison starts at "type" because what stands before it may belong to the single
        // entry and not to its values. Both texts have to contain the member: without it find
        // gives npos, and substr throws.
        const std::string again = Text(Written(*copy));
        EXPECT_EQ(again.substr(again.find("\"type\"")), text.substr(text.find("\"type\"")))
            << "the copy writes the same members";
    }
}

TEST_F(RoutingJson, TypeTextsNameTheActionCode)
{
    struct Case {
        uint8_t code;
        const char* written;
    };
    // Code 83 has no type text and is written as an empty string.
    const Case cases[] = {
        {14, "Scene Condition"}, {4, "Presence Detection"}, {105, "Blinds Control Redirect"},
        {72, "Emergency Duration Test"}, {10, "Scene Enable"}, {11, "Scene Disable"}, {83, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(RoutingEntryTypeText(c.code), c.written);
    }
    // Reading accepts more than writing gives: this text reads as 4, but 4 is written as "Presence
    // Detection".
    EXPECT_EQ(RoutingEntryTypeCode("Multisensor Redirect"), 4) << "read only, but read";
    EXPECT_EQ(RoutingEntryTypeCode("Scene Enable"), 10);
    EXPECT_EQ(RoutingEntryTypeCode("scene link"), kNoAction) << "case counts";
    EXPECT_EQ(RoutingEntryTypeCode("Scene Redirect"), 0);
}

// A type text that cannot be read is reported once and passed over, and the other members are
// still read: the trigger keeps code 6 and takes its group, block and scene from the text.
TEST_F(RoutingJson, AnUnknownTypeTextKeepsTheEntrysOwnAction)
{
    CXEvent* link = Fresh(RE_SceneLink);
    ASSERT_NE(link, nullptr);
    link->SetTrigger(Word(3, 0, 1, 6), false);
    const rapidjson::Document written = Written(*link);
    std::string text = Text(written);
    const std::string type = "\"type\":\"Scene Link\"";
    // Makes sure that the replacement below finds its place; with npos, replace would throw.
    ASSERT_NE(text.find(type), std::string::npos);
    text.replace(text.find(type), type.size(), "\"type\":\"Scene Toggle\"");

    // Starts the capture again, so the count below covers the reading alone.
    CaptureLog();
    CXEvent* copy = ReadInto(RE_SceneLink, text);
    EXPECT_EQ(copy->GetActionCode(), 6);
    EXPECT_EQ(copy->GetTrigger(), Word(3, 0, 1, 6));
    EXPECT_EQ(LinesContaining("\"type\" of").size(), 1u);
}

// ---- Value forms ----------------------------------------------------------------------------

TEST_F(RoutingJson, LinkDurationsKeepTheirHundredths)
{
    CXEvent* link = Fresh(RE_SceneLink);
    ASSERT_NE(link, nullptr);
    link->SetLinkDuration(372304, false); // 1 h 2 min 3.04 s
    link->SetFadeTime(200, false);
    const rapidjson::Document written = Written(*link);
    EXPECT_STREQ(written["linkDuration"].GetString(), "01:02:03.04");
    // The hundredths are written when there are some: 200 gives no fraction, while the link
    // duration above ends in ".04".
    EXPECT_STREQ(written["fadeTime"].GetString(), "00:00:02");

    // The fraction is given here even though writing leaves out a zero one; 2.50 s must come back
    // as 250.
    CXEvent* copy = ReadInto(RE_SceneLink, R"({"linkDuration":"01:02:03.04","fadeTime":"00:00:02.50"})");
    EXPECT_EQ(copy->GetLinkDuration(), 372304u);
    EXPECT_EQ(copy->GetFadeTime(), 250u);
}

// Times are written with their hundredths but read without them, so the round trip is not exact
// for this kind.
TEST_F(RoutingJson, PresenceTimesAreReadInWholeSeconds)
{
    CXEvent* presence = Fresh(RE_PresenceRedirect);
    ASSERT_NE(presence, nullptr);
    presence->SetOnTime(1234, false);
    presence->SetOffFadeTime(99, false);
    const rapidjson::Document written = Written(*presence);
    EXPECT_STREQ(written["timeouts"]["onTime"].GetString(), "00:00:12.34");

    // The cut is downwards and not to the nearest second: 12.34 s becomes 1200 and 0.99 s becomes
    // 0.
    CXEvent* copy = ReadInto(RE_PresenceRedirect, Text(written));
    EXPECT_EQ(copy->GetRecordWord(CXEventBase::kWord10), 1200u);
    EXPECT_EQ(copy->GetOffFadeTime(), 0u);
}

TEST_F(RoutingJson, SceneAbsenceCheckingNeedsFourteenElements)
{
    // One element short. The array is refused as a whole, not applied as far as it goes.
    const std::string thirteen = "[false,false,false,false,false,false,false,false,false,false,false,false,false]";
    CXEvent* entry = ReadInto(RE_PresenceRedirect,
                              R"({"presenceAndAbsenceChecking":{"sceneAbsenceChecking":)" + thirteen + "}}");
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->GetSceneAbsenceChecking(), 0xFFFFu) << "a new entry's mask stays";

    // Fourteen: bits 0-11 and 14-15; 12 and 13 keep theirs. Only true counts as true.
    entry = ReadInto(RE_PresenceRedirect, R"({"presenceAndAbsenceChecking":{"sceneAbsenceChecking":)"
                                          R"([true,false,1,false,false,false,false,false,false,false,false,true,)"
                                          R"("true",true]}})");
    // The last two elements belong to bits 14 and 15. Element 0 gives 0x1, element 11 gives 0x800
    // and element 13 gives 0x8000. The number 1 and the string "true" leave their bits clear, and
    // the kept 0x3000 brings the mask to 0xB801.
    EXPECT_EQ(entry->GetSceneAbsenceChecking(), 0x8000u | 0x3000u | 0x800u | 0x1u);
}

TEST_F(RoutingJson, FixedOrConstantLightOnlyByItsTwoWords)
{
    struct Case {
        const char* text;
        bool before;
        bool after;
    };
    // An unknown word leaves the entry as it was, which is why "bright" is tried from both sides.
    // The capital in "Constant" makes it unknown too.
    const Case cases[] = {
        {"fixed", true, false},   {"constant", false, true}, {"bright", true, true},
        {"bright", false, false}, {"Constant", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + (c.before ? " on a constant entry" : " on a fixed entry"));
        CXEvent* entry = Fresh(RE_FixedLight);
        ASSERT_NE(entry, nullptr);
        entry->SetOptionBit(CXEventBase::kOptConstantLight, c.before, false);
        entry->Deserialize(Parsed(std::string(R"({"action":{"fixedOrConstantLight":")") + c.text + "\"}}"), false);
        EXPECT_EQ(entry->GetOptionBit(CXEventBase::kOptConstantLight), c.after);
    }
}

TEST_F(RoutingJson, AnUnknownProtocolReadsAsTCP)
{
    struct Case {
        const char* text;
        uint16_t protocol;
    };
    // 1 is TCP and 0 is UDP. Unlike the fixed or constant light words, an unknown protocol does
    // not keep the old value but becomes TCP.
    const Case cases[] = {{"TCP", 1}, {"UDP", 0}, {"SCTP", 1}, {"", 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        CXEvent* entry = Fresh(RE_SceneEIO);
        ASSERT_NE(entry, nullptr);
        // Starts the entry from the other protocol, so each row passes only if reading really sets
        // the value.
        entry->SetIPProtocol(c.protocol == 1 ? 0 : 1, false);
        entry->Deserialize(Parsed(std::string(R"({"ethernetOutput":{"IPProtocol":")") + c.text + "\"}}"), false);
        EXPECT_EQ(entry->GetIPProtocol(), c.protocol);
    }
}

// Follows the blinds members both ways: codes to words when writing, and unknown words to their
// fallback codes when reading.
TEST_F(RoutingJson, BlindsTextsAreLanguageTexts)
{
    CXEvent* somfy = Fresh(RE_BlindsControlSomfy);
    ASSERT_NE(somfy, nullptr);
    somfy->SetDestinationType(0, false);
    // The address is written as hex digits without a prefix.
    somfy->SetSomfyDestination(0xABCDEF, false);
    somfy->SetCommandByte(0, 2, false);
    somfy->SetPositionByte(0, 25, false);
    const rapidjson::Document written = Written(*somfy);
    const rapidjson::Value& output = written["output"];
    EXPECT_EQ(Text(output["destination"]), R"({"destinationType":"Address","address":"ABCDEF"})");
    // The command decides what the second byte means: for "Up For Time" 25 is written as a
    // duration of 2.5, for "Move To Position" the byte is written as it is.
    EXPECT_EQ(Text(output["sceneCommands"][0]), R"({"command":"Up For Time","duration":2.5})");
    // Scene 1 was not touched, so this is the command and position of a new entry.
    EXPECT_EQ(Text(output["sceneCommands"][1]), R"({"command":"Move To Position","position":87})");
    // One command more than the 16 of the other blinds kind below.
    EXPECT_EQ(output["sceneCommands"].Size(), 17u);

    CXEvent* qmotion = Fresh(RE_BlindsControlQMotion);
    ASSERT_NE(qmotion, nullptr);
    const rapidjson::Document written2 = Written(*qmotion);
    EXPECT_EQ(written2["output"]["sceneCommands"].Size(), 16u);
    EXPECT_EQ(Text(written2["output"]["sceneCommands"][0]), R"({"command":"Position","position":2})");

    // Unknown texts read as command 0 and destination type 0; the destination is capped.
    CXEvent* read = ReadInto(RE_BlindsControlSomfy,
                             R"({"output":{"destination":{"destinationType":"Room","address":"1FFFFFF"},)"
                             R"("sceneCommands":[{"command":"Wiggle","position":9},{"command":"Stop"}]}})");
    EXPECT_EQ(read->GetDestinationType(), 0u);
    // 1FFFFFF needs 25 bits, and the destination is held at the largest 24-bit value rather than
    // cut to its low bits.
    EXPECT_EQ(read->GetSomfyDestination(), 0xFFFFFFu);
    EXPECT_EQ(read->GetCommandByte(0), 0);
    // The position is still read although the command beside it was not recognised.
    EXPECT_EQ(read->GetPositionByte(0), 9);
    EXPECT_EQ(read->GetCommandByte(1), 5);
}

// Reads a language file that gives the ids these texts, under the code.
bool ReadLanguageTexts(const std::string& path, const std::string& code, const std::map<uint32_t, std::string>& texts)
{
    {
        // The inner block closes the file before it is read. The title line comes first and does
        // not count as a text.
        std::ofstream file(path, std::ios::binary);
        file << "Title\r\n";
        // Writes one line per id up to the highest in the map, blank where there is no text. The
        // map must not be empty, since rbegin is dereferenced.
        for (uint32_t id = 0; id <= texts.rbegin()->first; ++id) {
            const auto it = texts.find(id);
            file << (it != texts.end() ? it->second : std::string()) << "\r\n";
        }
    }
    // The code is set before the file is read, so the texts are taken in under the language they
    // belong to.
    GetLang().SetCurrentLanguageCode(code);
    return GetLang().ReadLanguageFile(path);
}

TEST_F(RoutingJson, TheWordsStayEnglishWhateverTheLanguageInUse)
{
    // Destination type 1, Somfy command 2 and the two protocols.
    const uint32_t ids[] = {941, 2140, 1032, 1033};
    // The English words are collected now, while the file read by SetUp is still in use; after the
    // switch GetText gives the other ones.
    std::map<uint32_t, std::string> english;
    std::map<uint32_t, std::string> german;
    for (const uint32_t id : ids) {
        english[id] = GetLang().GetText(id);
        german[id] = "Deutsch " + std::to_string(id);
    }
    TempFolder folder("routingjsonlang");
    // Gives just the four ids a text, each clearly different from the English word.
    ASSERT_TRUE(ReadLanguageTexts(folder / "de.LNG", "de", german));
    // Without this check the test would also pass if the switch of language had not taken effect.
    ASSERT_EQ(GetLang().GetText(2140), german[2140]);

    CXEvent* somfy = Fresh(RE_BlindsControlSomfy);
    ASSERT_NE(somfy, nullptr);
    somfy->SetDestinationType(1, false);
    // Command 2, the one whose text has id 2140.
    somfy->SetCommandByte(0, 2, false);
    const rapidjson::Document written = Written(*somfy);
    CXEvent* eio = Fresh(RE_SceneEIO);
    ASSERT_NE(eio, nullptr);
    eio->SetIPProtocol(0, false);
    const rapidjson::Document writtenEio = Written(*eio);
    // A document of the English words, read while the other language is in use.
    CXEvent* read = ReadInto(RE_BlindsControlSomfy, R"({"output":{"destination":{"destinationType":")" +
                                                        english[941] + R"("},"sceneCommands":[{"command":")" +
                                                        english[2140] + R"("}]}})");
    CXEvent* readEio =
        ReadInto(RE_SceneEIO, R"({"ethernetOutput":{"IPProtocol":")" + english[1033] + R"("}})");
    // English is put back before the first comparison, so a failing expectation does not leave the
    // other language in use. This file has just the four texts; the next SetUp reads the full one.
    ASSERT_TRUE(ReadLanguageTexts(folder / "en.LNG", "en", english));

    EXPECT_EQ(written["output"]["destination"]["destinationType"].GetString(), english[941]);
    EXPECT_EQ(written["output"]["sceneCommands"][0]["command"].GetString(), english[2140]);
    EXPECT_EQ(writtenEio["ethernetOutput"]["IPProtocol"].GetString(), english[1033]);
    EXPECT_EQ(read->GetDestinationType(), 1u);
    EXPECT_EQ(read->GetCommandByte(0), 2);
    EXPECT_EQ(readEio->GetIPProtocol(), 0);
}

TEST_F(RoutingJson, ConditionsAreWrittenByTheirReferenceNumbers)
{
    // Brings a container of its own for the routing entries, so this test does not use the
    // fixture's bed.
    conditionstest::ConditionsBed conditions;
    CXParent* hall = conditions.AddConditionNode(conditionstest::kAnd, 4, "Hall");
    ASSERT_NE(hall, nullptr);
    // Differs from the address 4, so the form can be seen to use the reference number; 11 is
    // written as 12, one higher.
    hall->SetRefNumber(11, false);
    CXEvents* routings = conditions.Routings();
    ASSERT_NE(routings, nullptr);

    struct Case {
        const char* what;
        uint32_t reference;
        const char* written;
        uint32_t readBack;
    };
    // Address 9 has no condition node, so it is written as "Always" and comes back as that; the 9
    // is lost. The other three words come back unchanged.
    const Case cases[] = {
        {"a condition", 4, "12", 4},
        {"no condition", 9, R"("Always")", kAlways},
        {"always", kAlways, R"("Always")", kAlways},
        {"never", kNever, R"("Never")", kNever},
    };
    // Starts at 2, past the built-in addresses 0 and 1, and goes up by two for each row: one for
    // the entry and one for its copy.
    uint32_t id = 2;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CXEvent* entry = conditions.AddRoutingEntry(id++, c.reference);
        ASSERT_NE(entry, nullptr);
        rapidjson::Document written(rapidjson::kObjectType);
        entry->Serialize(written, written.GetAllocator(), {});
        EXPECT_EQ(Text(written["conditionRef"]), c.written);

        // The copy starts at "always", so the rows for 4 and for "never" need the reader to change
        // it.
        CXEvent* copy = conditions.AddRoutingEntry(id++, kAlways);
        ASSERT_NE(copy, nullptr);
        copy->Deserialize(Parsed(Text(written)), false);
        EXPECT_EQ(copy->GetRecordWord(CXEventBase::kWordCondition), c.readBack);
    }
}

// ---- Members of the wrong type or range ---------------------------------------------------------

TEST_F(RoutingJson, MembersOfTheWrongTypeAreLeftOut)
{
    struct Case {
        uint32_t kind;
        const char* object;
    };
    // Some rows have a wrong type and others lie just past a limit: -129 is below a signed byte,
    // 256 above an unsigned one, and 70000 above a 16-bit port. An array of the wrong length, or
    // with a single wrong element, is refused whole: eleven good levels before the "12" are not
    // stored.
    const Case cases[] = {
        {RE_FixedLight, R"({"type":["Scene Link"],"name":5,"trigger":"G","action":7})"},
        {RE_SceneLink, R"({"linkDuration":5,"fadeTime":"-1:00:00"})"},
        {RE_SceneLink, R"({"linkDuration":"99999:00:00","fadeTime":"soon"})"},
        {RE_PresenceRedirect, R"({"timeouts":"long","fadeTimes":[1],"lightLevelInhibits":{"onInhibitLevel":300}})"},
        {RE_PresenceRedirect, R"({"presenceAndAbsenceChecking":{"sceneAbsenceChecking":{"0":true}}})"},
        {RE_ConstantLight, R"({"scaling":{"percentage":"60"},"responseRates":{"upRate":-129,"downRate":256}})"},
        {RE_ConstantLight, R"({"targetLevels":{"targetLevelForScenes":[1,2,3]}})"},
        {RE_ConstantLight, R"({"targetLevels":{"targetLevelForScenes":[1,2,3,4,5,6,7,8,9,10,11,"12"]}})"},
        {RE_ConstantLight, R"({"lightsOffLevels":{"lightsOffLevelForScene":[1,2,3,4,5,6,7,8,9,10,11,12,13]}})"},
        {RE_LoopSceneRecall, R"({"sourceLevels":{"sourceLevelsForScenes":[1,2,3,4,5,6,7,8,9,10,11,12]}})"},
        {RE_BlindsControlSomfy, R"({"output":{"transmissionRouter":10,"destination":{"address":"0x12"}}})"},
        {RE_BlindsControlSomfy, R"({"output":{"sceneCommands":[5,{"command":1,"position":"9","duration":30}]}})"},
        {RE_BlindsControlQMotion, R"({"output":{"interfaceId":"3","RFChannel":1.5}})"},
        {RE_SunTracking, R"({"settings":{"sunSensingCondition":"4"},"azimuthProfile":{"fieldOfViewFrom":-5}})"},
        {RE_SunTracking, R"({"elevationProfile":["high",300,-200]})"},
        {RE_SceneEIO, R"({"ethernetOutput":{"destinationIpAddress":7,"IPProtocol":1,"IPPort":70000,"dataPacket":3}})"},
        {RE_SceneEIO, R"({"ethernetOutput":"10.0.0.1"})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.object);
        // A second new entry of the same kind is the measure: after the refused members the record
        // has to be the same as this one.
        CXEvent* untouched = Fresh(c.kind);
        CXEvent* entry = Fresh(c.kind);
        ASSERT_NE(entry, nullptr);
        // Comes after both entries are made, so what was logged while making them does not count
        // as the refusal.
        CaptureLog();
        entry->Deserialize(Parsed(c.object), false);
        EXPECT_EQ(Record(*entry), Record(*untouched));
        EXPECT_EQ(entry->GetName(), untouched->GetName());
        // Passes if at least one of three signs is in the log: a line from the reader, or an
        // assertion from either module. Which of them appears depends on the member.
        EXPECT_FALSE(LinesContaining("CXEvent::Deserialize - ").empty() && AssertsNaming("XEvent_w") == 0 &&
                     AssertsNaming("JSONObject") == 0)
            << "the refusal is told";
    }
}

TEST_F(RoutingJson, LevelArraysOfAnotherLengthAreReported)
{
    CXEvent* entry = Fresh(RE_ConstantLight);
    ASSERT_NE(entry, nullptr);
    CaptureLog();
    // Two elements where twelve are needed.
    entry->Deserialize(Parsed(R"({"targetLevels":{"targetLevelForScenes":[50,50]}})"), false);
    EXPECT_EQ(AssertsNaming("XEvent_w"), 1u);
    // 100 is the level a new entry has, so the 50 was not stored.
    EXPECT_EQ(entry->GetConstantLightTargetLevel(0), 100);

    // Exactly twelve are stored without the 200 cap.
    entry->Deserialize(Parsed(R"({"targetLevels":{"targetLevelForScenes":[230,253,0,1,2,3,4,5,6,7,8,9]}})"), false);
    EXPECT_EQ(entry->GetConstantLightTargetLevel(0), 230);
    EXPECT_EQ(entry->GetConstantLightTargetLevel(1), 253);
}

// ---- The data packet ----------------------------------------------------------------------------

TEST_F(RoutingJson, DataPacketsComeBackByteForByte)
{
    struct Case {
        const char* what;
        const char* set;       // the text the entry was given
        // Clears the flag after the packet is set, so the choice between text and hex has to come
        // from the bytes.
        bool clearHexFlag;     // the entry then says text, not hex
        const char* written;   // the "dataPacket" written
        std::vector<uint8_t> bytes;
        // Whether the copy is marked as hex, which follows from the text it read and not from the
        // flag of the source.
        bool hexAfter;
    };
    // A packet that starts with a zero or a control character, or whose bytes are not valid UTF-8,
    // is written as one run of hex pairs. A zero further in stays an escape inside readable text,
    // and valid UTF-8 stays as it is. With 0xE9 the source is text, but its written form is hex,
    // so the copy holds the same bytes and is marked as hex.
    const Case cases[] = {
        {"escaped text", "On\\r\\n", false, "On\\r\\n", {'O', 'n', '\r', '\n'}, false},
        {"hex pairs", "\\x0A1B2C", false, "\\x0A1B2C", {0x0A, 0x1B, 0x2C}, true},
        {"a zero inside", "A\\x00B", false, "A\\x00B", {'A', 0, 'B'}, false},
        {"a first zero", "\\x0041", true, "\\x0041", {0, 'A'}, true},
        {"a leading control character", "\\x1B5B306D", true, "\\x1B5B306D", {0x1B, '[', '0', 'm'}, true},
        {"bytes that are no UTF-8", "caf\\xE9", false, "\\x636166E9", {'c', 'a', 'f', 0xE9}, true},
        {"UTF-8 text", "caf\xC3\xA9", false, "caf\xC3\xA9", {'c', 'a', 'f', 0xC3, 0xA9}, false},
        {"an empty packet", "", false, "", {}, false},
    };
    // Both kinds carry a packet but write it under a different member: "ethernetOutput" for one,
    // "output" for the other.
    for (uint32_t kind : {RE_SceneEIO, RE_BlindsControlRS485}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + " of kind " + std::to_string(kind));
            CXEvent* entry = Fresh(kind);
            ASSERT_NE(entry, nullptr);
            ASSERT_TRUE(entry->SetDataPacket(c.set));
            if (c.clearHexFlag)
                entry->SetOptionBit(CXEventBase::kOptHexPacket, false, false);
            const rapidjson::Document written = Written(*entry);
            const rapidjson::Value& packet =
                kind == RE_SceneEIO ? written["ethernetOutput"]["dataPacket"] : written["output"]["dataPacket"];
            // Built from pointer and length, so a zero character in the string would be compared
            // and not end it.
            EXPECT_EQ(std::string(packet.GetString(), packet.GetStringLength()), c.written);

            CXEvent* copy = ReadInto(kind, Text(written));
            ASSERT_NE(copy, nullptr);
            EXPECT_EQ(copy->GetDataPacketLength(), c.bytes.size());
            // For the empty packet the length says it all, and the packet pointer is not read.
            if (!c.bytes.empty()) {
                EXPECT_EQ(Packet(*copy), c.bytes);
            }
            EXPECT_EQ(copy->GetOptionBit(CXEventBase::kOptHexPacket), c.hexAfter);
        }
    }
}

TEST_F(RoutingJson, AWrittenDocumentIsValidJson)
{
    // The check needs an outside parser, so the test is skipped where the shell does not find one.
    if (std::system("command -v python3 > /dev/null 2>&1") != 0)
        GTEST_SKIP() << "python3 is not installed";
    rapidjson::Document document(rapidjson::kObjectType);
    rapidjson::Value operations(rapidjson::kArrayType);
    for (uint32_t kind = CXEvent::kFirstKind; kind <= CXEvent::kLastKind; ++kind) {
        CXEvent* entry = Fresh(kind);
        ASSERT_NE(entry, nullptr);
        SetKindValues(*entry);
        // Puts a zero, bytes that are no UTF-8, a quote and a backslash into one packet, the
        // characters a JSON writer has to deal with specially.
        if (kind == RE_SceneEIO) {
            ASSERT_TRUE(entry->SetDataPacket("A\\x00\\xFF\\xFE\"\\\\caf\\xE9"));
        }
        rapidjson::Value object(rapidjson::kObjectType);
        // The values are made with the document's allocator because PushBack moves them into the
        // array without copying; their memory has to last as long as the document.
        entry->Serialize(object, document.GetAllocator(), {});
        operations.PushBack(object, document.GetAllocator());
    }
    // AddMember takes the array over as well and leaves operations null, so it cannot be used
    // after this.
    document.AddMember("operations", operations, document.GetAllocator());
    rapidjson::StringBuffer buffer;
    rapidjson::PrettyWriter<rapidjson::StringBuffer> writer(buffer);
    document.Accept(writer);

    TempFolder folder("routingjson");
    ASSERT_FALSE(folder.path.empty());
    const std::string path = folder / "routing.json";
    {
        // The block ends the stream, so the other process finds the complete file.
        std::ofstream file(path, std::ios::binary);
        file << buffer.GetString();
    }
    // The single quotes keep the shell from splitting the path; the output is dropped because the
    // exit code is enough.
    const std::string command = "python3 -m json.tool '" + path + "' > /dev/null 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0) << buffer.GetString();
}

// ---- The routing document -----------------------------------------------------------------------

TEST_F(RoutingJson, ImportOptionsOfTheDocument)
{
    RoutingEntryImport import;
    // The "9" is a string and is left out, while the numbers beside it are kept, so one bad
    // exclusion does not cost the whole list.
    CXEvents::ReadImportOptions(Parsed(R"({"offset":100,"namePrefix":"B2","exclusions":[0,7,"9"]})"), import);
    EXPECT_EQ(import.offset, 100u);
    EXPECT_EQ(import.namePrefix, "B2");
    EXPECT_EQ(import.exclusions, (std::vector<uint32_t>{0, 7}));

    RoutingEntryImport defaults;
    // A negative offset, a number as prefix and a list that is no array each leave the default in
    // place.
    CXEvents::ReadImportOptions(Parsed(R"({"offset":-3,"namePrefix":1,"exclusions":5})"), defaults);
    EXPECT_EQ(defaults.offset, 0u);
    EXPECT_EQ(defaults.namePrefix, "");
    EXPECT_TRUE(defaults.exclusions.empty());
}

TEST_F(RoutingJson, AnOffsetMovesGroupsAndAPrefixGoesBeforeNames)
{
    // The first entry has a trigger group to move and an excluded action group; the second has an
    // excluded trigger group and no action.
    const uint32_t added = Import(R"({"offset":100,"exclusions":[0],"namePrefix":"B2","operations":[)"
                                  R"({"type":"Scene Link","name":"Hall","trigger":{"G":5,"B":2,"S":3},)"
                                  R"("action":{"G":0,"B":1,"S":1}},)"
                                  R"({"type":"Group Redirect","name":"Door","trigger":{"G":0,"B":1,"S":1}}]})");
    EXPECT_EQ(added, 2u);
    std::vector<CXEvent*> entries = Entries();
    ASSERT_EQ(entries.size(), 2u);
    // Looks entries up by their final names, so a missing prefix shows up as a null pointer in the
    // checks below.
    auto named = [&](const std::string& name) -> CXEvent* {
        for (CXEvent* entry : entries)
            if (entry->GetName() == name)
                return entry;
        return nullptr;
    };
    CXEvent* hall = named("B2 Hall");
    ASSERT_NE(hall, nullptr);
    // Group 5 plus 100 is 105. Block and scene are counted from 1 in the text and from 0 in the
    // word, so 2 and 3 become 1 and 2.
    EXPECT_EQ(hall->GetTrigger(), Word(105, 1, 2, 6));
    EXPECT_EQ(GroupOf(hall->GetAction()), 0) << "excluded";
    CXEvent* door = named("B2 Door");
    ASSERT_NE(door, nullptr);
    EXPECT_EQ(GroupOf(door->GetTrigger()), 0);
    EXPECT_EQ(GroupOf(door->GetAction()), 1) << "no \"action\": the group a new entry has, not moved";
    // The entries are filed under their final words.
    EXPECT_EQ(bed->events->GetTriggerEntries(CXEvents::TriggerKeyOf(*hall)), (std::vector<CXEventBase*>{hall}));
    EXPECT_TRUE(bed->events->IsRoutingChanged());
}

TEST_F(RoutingJson, AnOffsetBeyondTheLastGroupIsRefused)
{
    // The trigger would reach 65600, past the last group 65534, while the action reaches 65500.
    // The two are judged apart, so one is moved and the other stays.
    const uint32_t added = Import(R"({"offset":65000,"operations":[{"type":"Scene Link","name":"Far",)"
                                  R"("trigger":{"G":600,"B":1,"S":1},"action":{"G":500,"B":1,"S":1}}]})");
    EXPECT_EQ(added, 1u) << "the entry is still imported";
    std::vector<CXEvent*> entries = Entries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(GroupOf(entries[0]->GetTrigger()), 600) << "65600 is no group";
    EXPECT_EQ(GroupOf(entries[0]->GetAction()), 65500);
    // The refusal is reported once, with the group as it was before the offset.
    EXPECT_EQ(LinesContaining("CXEventBase::ApplyGroupOffset - the trigger group 600").size(), 1u);

    // The last group itself is reached; one beyond it is not.
    struct Case {
        uint32_t offset;
        uint16_t group;
    };
    // 500 plus the first offset gives exactly 0xFFFE; the second would give 0xFFFF and leaves the
    // group at 500.
    for (const Case& c : {Case{0xFFFE - 500, 0xFFFE}, Case{0xFFFF - 500, 500}}) {
        SCOPED_TRACE(c.offset);
        // Put back on each pass, since the pass before may have moved the group.
        entries[0]->SetAction(Word(500, 0, 0, 6), false);
        RoutingEntryImport import;
        import.offset = c.offset;
        entries[0]->ApplyGroupOffset(import, false, true);
        EXPECT_EQ(GroupOf(entries[0]->GetAction()), c.group);
    }
}

TEST_F(RoutingJson, OnlyTheBuiltInAddressesAreKept)
{
    // Of the four ids, 0 and 1 are the built-in ones. The 7 is a valid number but gets a generated
    // address, and the "8" is a string; both entries are still added.
    const uint32_t added = Import(R"({"operations":[{"type":"Presence Detection","id":0},)"
                                  R"({"type":"Multisensor Redirect","id":1},{"type":"Scene Link","id":7},)"
                                  R"({"type":"Scene Link","id":"8"}]})");
    EXPECT_EQ(added, 4u);
    ASSERT_NE(bed->events->GetChild(0), nullptr);
    ASSERT_NE(bed->events->GetChild(1), nullptr);
    EXPECT_EQ(bed->events->GetChild(7), nullptr) << "a generated address";
    EXPECT_EQ(bed->events->GetChildCount(), 4u);
    auto* multisensor = dynamic_cast<CXEvent*>(bed->events->GetChild(1));
    ASSERT_NE(multisensor, nullptr);
    // The older type text leads to the presence kind, with code 4 in both the action and the
    // trigger word.
    EXPECT_EQ(multisensor->GetSubFamily(), RE_PresenceRedirect);
    EXPECT_EQ(multisensor->GetActionCode(), 4);
    EXPECT_EQ(multisensor->GetTriggerCode(), 4);
}

TEST_F(RoutingJson, ADocumentGoesToTheOwnRoutersContainer)
{
    // A second container under the same router. The document is given to this one, but its entry
    // has to turn up in the bed's.
    auto* other = bed->tree.Add(bed->tree.router, std::make_unique<CXEvents>(CProductId(CXEvents::kKind),
                                                                              CXEvents::kAddress, nullptr));
    ASSERT_NE(other, bed->events);
    EXPECT_EQ(other->Deserialize(Parsed(R"({"operations":[{"type":"Block Link","name":"Stairs"}]})")), 1u);
    // Nothing may stay in the container that was called, although it reports the entry as added.
    EXPECT_EQ(other->GetChildCount(), 0u);
    std::vector<CXEvent*> entries = Entries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0]->GetName(), "Stairs");
    EXPECT_EQ(entries[0]->GetSubFamily(), RE_BlockLink);
}

TEST_F(RoutingJson, ADocumentThatIsNoObjectAddsNothing)
{
    // Valid JSON each time, but an array, a string and a number at the top where an object is
    // needed.
    for (const char* text : {"[{\"type\":\"Scene Link\"}]", "\"operations\"", "7"}) {
        SCOPED_TRACE(text);
        // Starts the capture again for each text; the expected count of one would not hold with
        // the lines of earlier passes still there.
        CaptureLog();
        EXPECT_EQ(Import(text), 0u);
        EXPECT_EQ(LinesContaining("CXEvents::Deserialize() failed. No DOM root object found...").size(), 1u);
    }
    // Here the top is an object but "operations" is not an array, and this adds nothing either.
    EXPECT_EQ(Import(R"({"operations":{"type":"Scene Link"}})"), 0u);
    EXPECT_EQ(bed->events->GetChildCount(), 0u);
}

TEST_F(RoutingJson, ElementsThatMakeNoEntryAreSkipped)
{
    CaptureLog();
    // The type may be a text or a code, as the first and last elements show. Of the seven between
    // them, some have a type that is missing, unknown, out of range or of the wrong form, one
    // names a schedule, and one is not an object. They do not stop the elements after them from
    // being read.
    const uint32_t added = Import(R"({"operations":[{"type":"Scene Link","name":"One"},)"
                                  R"({"name":"No type"},)"
                                  R"({"type":"Scheduled Scene Recall","name":"A schedule"},)"
                                  R"({"type":"Scene Toggle","name":"Unknown text"},)"
                                  R"({"type":300,"name":"No code"},)"
                                  R"({"type":{"code":6}},)"
                                  R"("Scene Link",)"
                                  R"({"type":83,"name":"Code without kind"},)"
                                  R"({"type":6,"name":"Two"}]})");
    EXPECT_EQ(added, 2u);
    std::vector<std::string> names;
    for (CXEvent* entry : Entries())
        names.push_back(entry->GetName());
    // Sorted so that the comparison does not depend on the order in which the container lists its
    // children.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"One", "Two"}));
    // Six assertions for seven skipped elements, so the count is not simply one for each.
    EXPECT_EQ(AssertsNaming("XEvents_w"), 6u);
}

} // namespace
