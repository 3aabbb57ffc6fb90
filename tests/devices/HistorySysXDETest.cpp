/*
 * Checks the histories that record SysX messages for the system, a workgroup and a router: their
 * cells, titles, stored logging modes and session files. Messages enter through MessageIn, mostly
 * by way of the Log helper, and are read back as cell text or from the file on disk. Choosing a
 * mode with SetLogFolder also changes the shared preferences, so the fixture saves them before
 * each test and restores them afterwards. Tests that use files point the repository path at a
 * temporary folder and put it back once the histories are gone.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "devices/HistoryRouterDE.h"
#include "devices/HistorySysXDE.h"
#include "devices/HistoryWorkgroupDE.h"
#include "foundation/IPv4.h"
#include "foundation/Lang.h"
#include "model/SysXMessageNames.h"
#include "model/SysXCommandDisplayNames.h"
#include "model/SysXMsgTrace.h"
#include "model/SystemOptions.h"
#include "settings/UserProfile.h"
#include "tests/support/FileText.h"
#include "tests/support/HistoryMessages.h"
#include "tests/support/TempFolder.h"

namespace {

bool PlentyOfRoom(const std::string& /*folder*/, uint64_t& available, int& error)
{
    // One tebibyte, far more than these small files need, so the real state of the disk plays no
    // part.
    available = 1ull << 40;
    error = 0;
    return true;
}

class HistorySysXDETest : public ::testing::Test {
protected:
    void SetUp() override { more = GetSystemOptions().GetMorePreferences(); }
    void TearDown() override { GetSystemOptions().SetMorePreferences(more); }

    static std::string Cell(const CHistoryBaseDE& history, int32_t column, int32_t row)
    {
        std::string out;
        uint32_t colour = 0;
        history.GetCellTextDEData(out, &colour, column, row);
        return out;
    }
    // The source is an IPv4 address in its stored form; 0 stands for this PC and is shown as "From
    // PC". The rest of the message is the same for every call, since these tests vary only command
    // and sender.
    static void Log(CHistoryBaseDE& history, uint16_t command, uint32_t source)
    {
        HistoryMessage message(RouterAddress(0x000203), command, 7);
        history.MessageIn(message.msg, 0, source);
    }

    uint32_t more = 0;
};

TEST_F(HistorySysXDETest, CellsShowNumberSourceTimeAndMessage)
{
    CHistoryWorkgroupDE history("Workgroup");
    Log(history, SysXEnable, IPv4(0xC0000201).Stored());
    Log(history, SysXTrigger, 0);
    ASSERT_EQ(history.GetPausedEntryCount(), 2u);
    std::string time;
    std::string text;
    // The time and message texts are fetched from the history itself, because the time changes
    // from run to run. The check is that columns 2 and 3 show exactly these texts for the same
    // row.
    history.GetTimeText(time, 1);
    history.GetMessageText(text, 1);
    // Rows are indexed from 0 but numbered from 1, so the second message, at index 1, shows "2".
    EXPECT_EQ(Cell(history, 0, 1), "2");
    EXPECT_EQ(Cell(history, 1, 0), "192.0.2.1");
    EXPECT_EQ(Cell(history, 1, 1), "From PC");
    EXPECT_EQ(Cell(history, 2, 1), time);
    EXPECT_EQ(Cell(history, 3, 1), text);
    EXPECT_FALSE(text.empty());
    EXPECT_EQ(Cell(history, 4, 1), "");
}

TEST_F(HistorySysXDETest, TheMessageCellSaysWhatHappenedWithoutTheTransportsQueueNames)
{
    CHistoryWorkgroupDE history("Workgroup");
    // A direct level to a device, and an enable whose trace has no words of its own.
    HistoryMessage level(DeviceAddress(0x000203, 1, 4), SysXDirectLevelLastTP, 25600);
    HistoryMessage enable(DeviceAddress(0x000203, 0, 4), SysXEnable, 1);
    for (HistoryMessage* message : {&level, &enable}) {
        // The destinations are set before the message is recorded, so the trace that the history
        // makes of it has queue names to leave out.
        message->msg.SetDestinations(Send_Internal | Send_Routers | Send_Clients);
        history.MessageIn(message->msg, 0, 0);
    }
    ASSERT_EQ(history.GetPausedEntryCount(), 2u);

    // The log line keeps the queue names, the trace being the transport's record; the cell does not.
    std::string line;
    TraceSysXMsg(level.msg, line, nullptr);
    const std::string queues = " Send_Internal Send_Routers Send_Clients";
    // The subtraction below is unsigned and would wrap round if the line were shorter than the
    // queue names, so the test stops here in that case.
    ASSERT_GT(line.size(), queues.size());
    EXPECT_EQ(line.substr(line.size() - queues.size()), queues) << line;
    EXPECT_EQ(Cell(history, 3, 0), line.substr(0, line.size() - queues.size()));
    TraceSysXMsg(enable.msg, line, nullptr);
    // The string still held the first trace before this call, so equality also shows that
    // TraceSysXMsg replaces the text instead of adding to it. With the queue names taken away
    // nothing is left, which is why the cell falls back to the display name of the command.
    EXPECT_EQ(line, queues) << "nothing but the queues in the log";
    EXPECT_EQ(Cell(history, 3, 1), GetSysXCommandDisplayName(SysXEnable)) << "the row names the message";
}

TEST_F(HistorySysXDETest, TitlesColumnsAndOffMode)
{
    CHistorySysXDE system("System", 0x100000);
    CHistoryWorkgroupDE workgroup("Workgroup");
    CHistoryRouterDE router("Workgroup", "Router 1");
    EXPECT_EQ(system.GetRecordText(), "History");
    EXPECT_EQ(workgroup.GetRecordText(), "Workgroup History");
    EXPECT_EQ(router.GetRecordText(), "Router History");
    EXPECT_EQ(workgroup.GetLogTitle(), "Workgroup History") << "the folder is named after the title";
    EXPECT_EQ(router.GetLogTitle(), "Router History");
    EXPECT_EQ(router.GetFileTemplate().GetBaseName(), "Router 1");

    const uint32_t headers[] = {955, 957, 958, 952};
    const int32_t widths[] = {60, 150, 150, 460};
    ASSERT_EQ(router.GetColumnCount(), 4);
    for (int32_t column = 0; column < 4; ++column) {
        std::string header;
        router.GetColumnHeader(header, column);
        EXPECT_EQ(header, GetLang().GetText(headers[column]));
        EXPECT_EQ(router.GetColumnWidth(column), widths[column]);
    }
    std::string header = "x";
    router.GetColumnHeader(header, 4);
    EXPECT_EQ(header, "");

    // Mode 0 switches recording off altogether: the message that follows makes no row, rather than
    // merely staying out of a file.
    router.SetLogFolder(0);
    Log(router, SysXEnable, 0);
    EXPECT_EQ(router.GetPausedEntryCount(), 0u) << "mode 0 records nothing";
}

TEST_F(HistorySysXDETest, EachKindKeepsItsModeInItsOwnBits)
{
    SystemOptions& options = GetSystemOptions();
    // The test starts from the known initial preferences instead of whatever the process holds,
    // because it compares the complete value at the end.
    options.SetMorePreferences(SystemOptions::kInitialMorePreferences);
    {
        CHistoryWorkgroupDE workgroup("Workgroup");
        CHistoryRouterDE router("Workgroup", "Router 1");
        EXPECT_EQ(workgroup.GetLoggingMode(), 1u);
        EXPECT_EQ(router.GetLoggingMode(), 1u);
        router.SetLogFolder(3);
        EXPECT_EQ(options.GetRouterHistoryMode(), 3u);
        EXPECT_EQ(options.GetWorkgroupHistoryMode(), 1u) << "the workgroup's bits stay";
        workgroup.SetLogFolder(0);
        EXPECT_EQ(options.GetWorkgroupHistoryMode(), 0u);
        EXPECT_EQ(options.GetRouterHistoryMode(), 3u);
    }
    // The mask 0x3C covers two fields of two bits each. The router's mode 3 in bits 4 and 5 gives
    // 0x30, the workgroup's mode 0 leaves bits 2 and 3 clear, and all other bits must be as they
    // were. The histories are already destroyed, so the modes outlive them and are picked up by
    // the new ones below.
    EXPECT_EQ(options.GetMorePreferences(), (SystemOptions::kInitialMorePreferences & ~0x3Cu) | 0x30u);
    EXPECT_EQ(CHistoryRouterDE("Workgroup", "Router 2").GetLoggingMode(), 3u);
    EXPECT_EQ(CHistoryWorkgroupDE("Workgroup").GetLoggingMode(), 0u);
}

TEST_F(HistorySysXDETest, RouterSessionFileIsEndedWhenTheHistoryGoes)
{
    TempFolder repository;
    CUserProfile& profile = GetUserProfile();
    const std::string oldRepository =
        profile.GetString(CLogDE::kRepositoryPathKey, profile.GetDefaultRepositoryPath().c_str());
    profile.SetString(CLogDE::kRepositoryPathKey, repository.path);
    CLogDE::SetFreeSpaceQuery(&PlentyOfRoom);
    // Declared outside the block because the file is read after the router history has gone, when
    // its file object can no longer be asked.
    std::string path;
    {
        CHistoryRouterDE router("My Site", "Router 1");
        router.SetLogFolder(2);
        Log(router, SysXEnable, IPv4(0xC0000201).Stored());
        ASSERT_NE(router.GetCurrentFile(), nullptr);
        path = router.GetCurrentFile()->GetFullPath();
    }
    CLogDE::SetFreeSpaceQuery(nullptr);
    profile.SetString(CLogDE::kRepositoryPathKey, oldRepository);

    EXPECT_EQ(std::filesystem::path(path).parent_path(),
              std::filesystem::path(repository.path) / "My Site" / "Router History");
    EXPECT_EQ(std::filesystem::path(path).filename().string().rfind("Router 1", 0), 0u) << path;
    const std::string text = ReadText(path);
    // The newline is part of the header. Without one in the file, find returns npos, adding 1
    // wraps to 0 and the header is empty, which the next check catches.
    const std::string header = text.substr(0, text.find('\n') + 1);
    ASSERT_FALSE(header.empty());
    // The sender's address proves that a recorded row is in the file. Without it, a file with
    // nothing but its opening header would pass the comparison below as well.
    EXPECT_NE(text.find("192.0.2.1"), std::string::npos);
    EXPECT_EQ(text.substr(text.size() - header.size()), header) << "the header line closes the file";
}

TEST_F(HistorySysXDETest, NamesFromDesignsStayOnePathComponent)
{
    TempFolder repository;
    CUserProfile& profile = GetUserProfile();
    const std::string oldRepository =
        profile.GetString(CLogDE::kRepositoryPathKey, profile.GetDefaultRepositoryPath().c_str());
    profile.SetString(CLogDE::kRepositoryPathKey, repository.path);
    {
        // Site and router names become parts of a path, so separators and parent-folder steps in
        // them must not lead out of the repository.
        CHistoryWorkgroupDE workgroup("../../escape");
        CHistoryRouterDE router("Site/../..", "Router/../../x");
        // The casts give both pointers the common base type, which the braced list needs for its
        // elements.
        for (const CLogDE* log : {static_cast<const CLogDE*>(&workgroup), static_cast<const CLogDE*>(&router)}) {
            const std::filesystem::path folder(log->GetFileTemplate().GetDirectory());
            // Going up two levels, past the title folder and the site folder, must arrive exactly
            // at the repository. A separator left in the site name would add levels and break
            // this.
            EXPECT_EQ(folder.parent_path().parent_path(), std::filesystem::path(repository.path)) << folder;
            EXPECT_EQ(folder.parent_path().filename().string().find('/'), std::string::npos);
            EXPECT_NE(folder.parent_path().filename(), "..");
        }
        EXPECT_EQ(router.GetFileTemplate().GetBaseName().find('/'), std::string::npos);
    }
    profile.SetString(CLogDE::kRepositoryPathKey, oldRepository);
}

} // namespace
