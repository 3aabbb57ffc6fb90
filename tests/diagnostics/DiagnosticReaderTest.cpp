// Each test starts in a fresh process: the writer is holding back what was
// logged so far and no reader is attached.
#include "diagnostics/DiagnosticReader.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "diagnostics/DiagnosticWriter.h"
#include "foundation/Observer.h"
#include "model/ApplicationState.h"
#include "model/NodeServices.h"
#include "settings/UserNotification.h"
#include "settings/UserProfile.h"
#include "tests/support/LogCapture.h"
#include "tests/support/StandInNodes.h"

namespace {

// A reader that keeps the console command records it would send.
class RecordingReader : public CDiagnosticReader {
public:
    // Reports success, so the reader takes each record as sent. Both lists grow together:
    // records[i] went to routers[i].
    bool SendConsoleRecord(const std::string& record, uint32_t router) override
    {
        records.push_back(record);
        routers.push_back(router);
        return true;
    }
    std::vector<std::string> records;
    std::vector<uint32_t> routers;
};

// One reader for the whole process. The provider lambda below captures nothing and hands out this
// reader's address, so the object has to outlive the test body.
RecordingReader& Recording()
{
    static RecordingReader reader;
    return reader;
}

std::vector<std::string> Texts(const CDiagnosticReader& reader)
{
    std::vector<std::string> texts;
    for (const DiagnosticsMessage& m : reader.GetMessages())
        texts.push_back(m.text);
    return texts;
}

// Gives lines.size() when the text is missing. A missing line therefore counts as coming after all
// others and fails the order checks that expect it before another.
size_t IndexOf(const std::vector<std::string>& lines, const std::string& text)
{
    return static_cast<size_t>(std::find(lines.begin(), lines.end(), text) - lines.begin());
}

// Reads the entry first and changes two of its fields, so that the rest of the feature's settings
// stay as they are.
void SetLevel(uint32_t feature, uint16_t level)
{
    DiagnosticsFeatureEntry entry = GetDiagnostics().GetFeatureEntry(feature);
    entry.enabled = 1;
    entry.maxLevel = level;
    GetDiagnostics().SetFeatureEntry(feature, entry);
}

TEST(DiagnosticReader, LinesLoggedBeforeTheStartArriveInOrderAndLaterLinesFollow)
{
    // Holds only in a fresh process. Once a reader has started in it, lines are no longer held
    // back and the rest of the test means nothing.
    ASSERT_EQ(GetDiagnosticsMode(), DM_STORE_UNSENT);
    SetLevel(DF_INFO, DL_DETAIL); // the hand-over's own lines are details
    GetDiagnostics().Log(DF_NODES, DL_ERROR, 0, "first");
    GetDiagnostics().Log(DF_TRANSPORT, DL_WARNING, 9, "second\n");
    GetDiagnostics().Log(DF_SYSTEM, DL_ERROR, 0, "third");
    // Taken before the start, which hands the held lines over. The first line the reader stores
    // quotes this number.
    const size_t held = GetDiagnosticWriter().GetUnsentCount();

    CDiagnosticReader& reader = GetDiagnosticReader();
    standin::NodeEventRecorder recorder;
    // Attached before the start, so that the handed-over lines are counted too.
    reader.AttachObserver(&recorder);
    EXPECT_EQ(reader.Start(), 0);
    EXPECT_EQ(GetDiagnosticsMode(), DM_ON);
    // The start links both ways: the writer knows its reader and the reader its writer.
    EXPECT_EQ(GetDiagnosticWriter().GetReader(), &reader);
    EXPECT_EQ(reader.GetWriter(), &GetDiagnosticWriter());
    EXPECT_TRUE(reader.IsInitialised());

    const std::vector<std::string> texts = Texts(reader);
    ASSERT_GE(texts.size(), 5u);
    // The literal is split after \x1b because a hex escape takes in every hex digit that follows,
    // and the 3 and 4 of the colour code would become part of it.
    EXPECT_EQ(texts.front(),
              "\x1b" "34m>> " + std::to_string(held) + " messages stored before Diagnostics initialization <<");
    const size_t finished = IndexOf(texts, "\x1b" "34m>> Finished sending all unsent messages <<");
    const size_t first = IndexOf(texts, "first");
    // Logged with a line feed at its end, which is stored as a blank.
    const size_t second = IndexOf(texts, "second ");
    const size_t third = IndexOf(texts, "third");
    EXPECT_LT(first, second);
    EXPECT_LT(second, third);
    EXPECT_LT(third, finished);
    // After the hand-over the start record, which has no socket to go by yet.
    ASSERT_EQ(finished, texts.size() - 2);
    EXPECT_EQ(texts.back(), "CDiagnosticReader::SendCaptureFilter - start record not sent to all routers");
    const DiagnosticsMessage secondMessage = reader.GetMessages()[second];
    EXPECT_EQ(secondMessage.featureWord, DF_TRANSPORT);
    EXPECT_EQ(secondMessage.level, DL_WARNING);
    EXPECT_EQ(secondMessage.notificationType, 0u) << "held messages lose their notification type";
    // One notification for each stored message, those of the hand-over included.
    EXPECT_EQ(recorder.Count(ONT_DiagNewMsg), texts.size());

    // Every later line, with its feature, level and the local node's address.
    SetLocalNodeAddressQuery([]() -> uint32_t { return inet_addr("10.1.2.3"); });
    GetDiagnostics().Log(DF_DISCO, DL_WARNING, 0, "later");
    // Taken back at once, so that no later line gets this address.
    SetLocalNodeAddressQuery(nullptr);
    reader.DetachObserver(&recorder);
    const DiagnosticsMessage later = reader.GetMessages().back();
    EXPECT_EQ(later.text, "later");
    EXPECT_EQ(later.featureWord, DF_DISCO);
    EXPECT_EQ(later.level, DL_WARNING);
    EXPECT_EQ(later.origin, kDiagOriginLocal);
    EXPECT_EQ(later.routerAddress, inet_addr("10.1.2.3"));
    EXPECT_GT(later.sequence, reader.GetMessages()[third].sequence);
    // Exactly one more notification, for the one line logged after the start.
    EXPECT_EQ(recorder.Count(ONT_DiagNewMsg), texts.size() + 1);
}

TEST(DiagnosticReader, StartingLoadsTheDisplayFiltersAndCopiesTheCaptureFilters)
{
    // The profile has to be filled before Start, which reads these settings.
    ASSERT_TRUE(GetUserProfile().SetString("Diagnostics Address Display Filter", "10.0.*"));
    ASSERT_TRUE(GetUserProfile().SetUInt("Diagnostics max messages", 700, false));
    ASSERT_TRUE(GetUserProfile().SetString("Diagnostics Network Interface", "192.168.7.1"));
    // Changes the writer's own filter. It must turn up in the reader's capture copy below, where
    // DF_NODES stays at its lower level.
    SetLevel(DF_SUBNETS, DL_DETAIL);
    CDiagnosticReader& reader = GetDiagnosticReader();
    reader.Start();

    // Its own table is the display filter: "1,3;" for the first seven features.
    EXPECT_EQ(reader.GetFeatureEntry(DF_SUBNETS).maxLevel, DL_DETAIL);
    EXPECT_EQ(reader.GetFeatureEntry(DF_FLASH).maxLevel, DL_DETAIL);
    EXPECT_EQ(reader.GetFeatureEntry(DF_SYNC).maxLevel, DL_INFO);
    EXPECT_EQ(reader.GetAddressFilter().size(), 3u);
    EXPECT_EQ(reader.GetMaxMessages(), 700u);
    EXPECT_EQ(reader.GetNetworkInterface(), inet_addr("192.168.7.1"));
    // The capture copies are the writer's filters.
    EXPECT_EQ(reader.GetCaptureFeatures()[DF_SUBNETS].maxLevel, DL_DETAIL);
    EXPECT_EQ(reader.GetCaptureFeatures()[DF_NODES].maxLevel, DL_WARNING);
    EXPECT_TRUE(reader.GetCaptureAddresses().empty());
    // Its filter text is the printed display table, not the writer's.
    EXPECT_EQ(reader.GetCaptureFilterText().rfind("{0,1,3,8192};{1,1,3,8192};{2,1,3,8192};", 0), 0u);
    EXPECT_NE(reader.GetCaptureFilterText(), GetDiagnosticWriter().FormatCaptureFilter());

    // Restricting replaces the display filter both in the reader and in the profile: the one
    // address, then "!*" to shut out the rest.
    reader.RestrictToAddress(inet_addr("10.0.0.4"));
    EXPECT_EQ(GetUserProfile().GetString("Diagnostics Address Display Filter", ""), "10.0.0.4,!*");
    EXPECT_EQ(reader.GetAddressFilter()[0].start, inet_addr("10.0.0.4"));
    EXPECT_TRUE(reader.SaveCaptureFilter());
    // What is saved is the reader's display table under the display key, not the filter of the
    // writer.
    EXPECT_EQ(GetUserProfile().GetString("Diagnostics Display Filter", ""), reader.FormatCaptureFilter());
    EXPECT_EQ(GetDiagnosticWriter().GetAddressFilter().size(), 0u) << "the writer's filters stay";
}

TEST(DiagnosticReader, AnEntryIsStoredWithItsLineFeedsAsBlanksAndItsNotification)
{
    CDiagnosticReader reader;
    standin::NodeEventRecorder recorder;
    reader.AttachObserver(&recorder);
    // Must be a writable array: AddEntry replaces the line feeds in the caller's own buffer.
    char text[] = "two\nlines\n";
    EXPECT_TRUE(reader.AddEntry(4, DF_NODES, DL_WARNING, 1, 0, 0, 5, text, inet_addr("10.0.0.2")));
    EXPECT_STREQ(text, "two lines ") << "changed in place";
    char command[] = "a console command";
    // Accepted with true as well, but neither stored nor notified, as the counts of one below
    // show.
    EXPECT_TRUE(reader.AddEntry(5, kDiagCommandStart, 0, 0, 0, 0, 0, command, 0));
    reader.DetachObserver(&recorder);

    const std::vector<DiagnosticsMessage> messages = reader.GetMessages();
    ASSERT_EQ(messages.size(), 1u) << "console command codes are passed over";
    EXPECT_EQ(messages[0].sequence, 4u);
    EXPECT_EQ(messages[0].featureWord, DF_NODES);
    EXPECT_EQ(messages[0].level, DL_WARNING);
    EXPECT_EQ(messages[0].notificationType, 5u);
    EXPECT_EQ(messages[0].routerAddress, inet_addr("10.0.0.2"));
    EXPECT_NE(messages[0].time, 0u) << "a time of 0 is now";
    EXPECT_EQ(recorder.Count(ONT_DiagNewMsg), 1u);

    bool notified = false;
    // Other notifications may be in the list too, so the whole list is searched for one that has
    // both the text and the type.
    for (const UserNotification& n : GetUserNotifications().GetNotifications())
        notified = notified || (n.Message == "two lines " && n.Type == 5);
    EXPECT_TRUE(notified);
}

TEST(DiagnosticReader, TheStoreKeepsTheNewestUpToItsMaximum)
{
    CDiagnosticReader reader;
    uint32_t maximum = 8;
    // The maximum is passed by address, and the result 1 means that it was taken.
    ASSERT_EQ(reader.SetProperty(CDiagnostics::kPropertyMaxMessages, &maximum, nullptr), 1u);
    for (uint32_t i = 0; i < 8; ++i) {
        std::string text = "m" + std::to_string(i);
        reader.AddEntry(i + 1, DF_NODES, DL_ERROR, 1, 0, 0, 0, text.data(), 0);
    }
    // At the maximum a quarter of it goes, oldest first.
    const std::vector<std::string> texts = Texts(reader);
    // The eighth entry reaches the maximum of 8, and 8 / 4 = 2 are dropped. That leaves m2 to m7.
    ASSERT_EQ(texts.size(), 6u);
    EXPECT_EQ(texts.front(), "m2");
    EXPECT_EQ(texts.back(), "m7");
}

// A console that keeps up is handed each message once, also while the store
// drops its oldest, and one that fell behind resumes at the oldest kept.
TEST(DiagnosticReader, MessagesFromARunningNumberAreEachHandedOnceAcrossDrops)
{
    CDiagnosticReader reader;
    uint32_t maximum = 8;
    ASSERT_EQ(reader.SetProperty(CDiagnostics::kPropertyMaxMessages, &maximum, nullptr), 1u);
    // Adds the messages from "from" up to but not including "to". Message m5 gets sequence number
    // 6.
    const auto add = [&reader](uint32_t from, uint32_t to) {
        for (uint32_t i = from; i < to; ++i) {
            std::string text = "m" + std::to_string(i);
            reader.AddEntry(i + 1, DF_NODES, DL_ERROR, 1, 0, 0, 0, text.data(), 0);
        }
    };
    // The running number goes in as the place to start and comes back as the place to go on from,
    // so the same variable is passed for both.
    const auto take = [&reader](uint32_t& next) {
        std::vector<std::string> texts;
        for (const DiagnosticsMessage& m : reader.GetMessagesFrom(next, next))
            texts.push_back(m.text);
        return texts;
    };
    uint32_t next = 0;
    EXPECT_TRUE(take(next).empty());
    EXPECT_EQ(next, 0u);
    add(0, 3);
    EXPECT_EQ(take(next), (std::vector<std::string>{"m0", "m1", "m2"}));
    EXPECT_EQ(next, 3u);
    EXPECT_TRUE(take(next).empty()) << "nothing new, nothing again";
    // The eighth message makes the store drop its two oldest.
    add(3, 8);
    // m0 and m1 have been dropped by now, yet number 3 still means m3. The number counts messages
    // since the reader began, not places in the store.
    EXPECT_EQ(take(next), (std::vector<std::string>{"m3", "m4", "m5", "m6", "m7"}));
    EXPECT_EQ(next, 8u);

    // Asks for m1, which is long gone. From m8 on the store fills up again at m9, m11, m13 and m15
    // and drops two each time, so m10 to m15 remain and reading resumes at m10.
    uint32_t behind = 1;
    add(8, 16);
    const std::vector<std::string> resumed = take(behind);
    ASSERT_FALSE(resumed.empty());
    EXPECT_EQ(resumed.front(), Texts(reader).front()) << "the oldest still kept";
    EXPECT_EQ(resumed.back(), "m15");
    // The number jumps over the dropped messages to the total ever added, so the next call would
    // not repeat anything.
    EXPECT_EQ(behind, 16u);
}

TEST(DiagnosticReader, WithoutWindowsEveryStoredLineGoesToStandardError)
{
    CDiagnosticReader reader;
    char quiet[] = "quiet";
    testing::internal::CaptureStderr();
    reader.AddEntry(1, DF_NODES, DL_ERROR, 1, 100, 0, 0, quiet, 0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << "only when asked";

    // The switch is static and holds for every reader, so it is turned off again as soon as the
    // output has been caught.
    CDiagnosticReader::SetWriteToStandardError(true);
    char loud[] = "loud";
    testing::internal::CaptureStderr();
    reader.AddEntry(2, DF_NODES, DL_ERROR, 1, 100, 0, 0, loud, 0);
    const std::string written = testing::internal::GetCapturedStderr();
    CDiagnosticReader::SetWriteToStandardError(false);
    // The numbers come in the order of AddEntry's arguments, with the text last: sequence 2, then
    // feature, level, origin and the time 100.
    EXPECT_EQ(written, "2,1,0,1,100,0,0,0,loud\n");
}

TEST(DiagnosticReader, TheStartRecordCarriesTheCaptureFiltersAndTheStopRecordEndsLogging)
{
    // Installed before anything asks for the reader, so that the shared one is the recording one.
    SetDiagnosticReaderProvider([]() -> CDiagnosticReader* { return &Recording(); });
    ASSERT_TRUE(GetUserProfile().SetString("Diagnostics Address Capture Filter", "10.0.*"));
    RecordingReader& reader = Recording();
    // Set by hand to show that the start clears it: the filters just sent are the current ones.
    CDiagnostics::SetCaptureSettingsChanged(true);
    EXPECT_EQ(reader.Start(), 0);
    EXPECT_FALSE(CDiagnostics::IsCaptureSettingsChanged());

    // Below the highest access level features 24 to 28 are sent switched off.
    DiagnosticsFeatureTable sent = reader.GetCaptureFeatures();
    for (uint32_t f = 24; f < kDiagnosticsFeatureCount; ++f)
        sent[f].enabled = 0;
    ASSERT_EQ(reader.records.size(), 1u);
    const std::string& start = reader.records[0];
    ASSERT_EQ(start.rfind("0,1000,0,0,", 0), 0u) << start;
    // The search starts at 11, the length of the prefix just checked. This passes over a value
    // that the test does not pin down. The text begins five characters on, behind ",0,0,".
    const size_t textAt = start.find(",0,0,", 11);
    ASSERT_NE(textAt, std::string::npos) << start;
    // The feature table and the address filter are joined by a bar.
    EXPECT_EQ(start.substr(textAt + 5), CDiagnostics::FormatFeatureTable(sent) + "|10.0.*");
    EXPECT_EQ(reader.routers[0], CDiagnosticReader::kAllRouters);

    // At the highest level the full table is sent, with features 24 and up unchanged. The level is
    // put back right after the call.
    GetApplicationState().SetUserMode(kUserLevelHighest);
    reader.SendCaptureFilter(true, inet_addr("10.0.0.3"));
    GetApplicationState().SetUserMode(kUserLevelLowest);
    ASSERT_EQ(reader.records.size(), 2u);
    EXPECT_NE(reader.records[1].find(CDiagnostics::FormatFeatureTable(reader.GetCaptureFeatures()) + "|"),
              std::string::npos);
    EXPECT_EQ(reader.routers[1], inet_addr("10.0.0.3"));

    reader.Shutdown();
    ASSERT_EQ(reader.records.size(), 3u);
    EXPECT_EQ(reader.records[2].rfind("0,1001,0,0,", 0), 0u);
    // The stop record ends behind its last comma: it carries no filter text.
    EXPECT_EQ(reader.records[2].substr(reader.records[2].size() - 5), ",0,0,");
    EXPECT_EQ(GetDiagnosticsMode(), DM_OFF);
    EXPECT_FALSE(DiagShouldLog(DF_SYSTEM, DL_ERROR));
    const size_t stored = reader.GetMessageCount();
    // Even an assert adds no message once logging has ended.
    ReportAssert("DiagnosticReaderTest", 1);
    EXPECT_EQ(reader.GetMessageCount(), stored);
    SetDiagnosticReaderProvider(nullptr);
}

// The reader's own sockets do not exist yet: the start and stop records it
// cannot send are told in the log, not dropped without a word.
TEST(DiagnosticReader, StartAndStopRecordsThatCannotBeSentAreLogged)
{
    CaptureLog();
    // The plain class, without the override above, so its records really cannot be sent.
    CDiagnosticReader reader;
    reader.AttachWriter(&GetDiagnosticWriter());
    reader.SendCaptureFilter(true, CDiagnosticReader::kAllRouters);
    reader.SendCaptureFilter(true, inet_addr("10.0.0.3"));
    // With false no start record is made for this router, so the total below stays at two.
    reader.SendCaptureFilter(false, inet_addr("10.0.0.4")); // no record: nothing to tell
    EXPECT_EQ(LinesContaining("CDiagnosticReader::SendCaptureFilter - start record not sent to all routers").size(),
              1u);
    EXPECT_EQ(LinesContaining("CDiagnosticReader::SendCaptureFilter - start record not sent to router 10.0.0.3").size(),
              1u);
    EXPECT_EQ(LinesContaining("start record not sent").size(), 2u);

    reader.Shutdown();
    EXPECT_EQ(LinesContaining("CDiagnosticReader::Shutdown - stop record not sent to all routers").size(), 1u);
    // Logging still ends with the stop.
    EXPECT_EQ(GetDiagnosticsMode(), DM_OFF);
    EXPECT_FALSE(DiagShouldLog(DF_SYSTEM, DL_ERROR));
    // The reader is local and the writer is not, so the link is cut before the reader goes out of
    // scope.
    reader.DetachWriter();
}

} // namespace
