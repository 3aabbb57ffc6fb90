/*
 * Lets router operations run with no dialogs, waiting or network, and keeps what they did for the
 * test to read. A test adds routers to the bed, sets the host's public answer fields, and passes
 * the borrowed node pointers to the operations under test. Each call into the host is answered
 * from those fields, and most calls are also appended to a record. File transfers go through the
 * host's FileTransfer(), which a derived host can override to use a real one. The bed changes
 * process-wide state such as the language, the user mode and the node factory, so a derived
 * fixture must call its SetUp and TearDown.
 */
#pragma once
// What the router operations' tests share: a host that answers from the
// test's rules and records what it is asked, a file transfer that records its
// runs (with the script as it lay when the run started), discovered router
// nodes of the router family, and a language file whose every text is "#id",
// so that a test sees which text ids the user was shown.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <deque>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "comms/DiscoMsg.h"
#include "foundation/Lang.h"
#include "foundation/tables/NodeFamilies.h"
#include "foundation/tables/SubFamilyNames.h"
#include "model/ApplicationState.h"
#include "model/records/ProductId.h"
#include "settings/UserNotification.h"
#include "system/XDomain.h"
#include "tests/support/LogCapture.h"
#include "tests/support/NodeTestHelpers.h"
#include "tests/support/StandInNodes.h"
#include "tests/support/TempFolder.h"
#include "ui/grids/RouterOperationsHost.h"
#include "ui/kit/FileTransfer.h"

namespace routerops {

struct MessageCall {
    std::string title;
    std::string instruction;
    std::string content;
    uint32_t style = 0;
};

// The script is copied here because the operation may delete the file once the run is over, and a
// test could then no longer look at its text or permissions.
struct ScriptRun {
    uint32_t address = 0;
    std::string path;
    std::string folder;
    std::string title;
    std::string script; // the file's bytes when the run started
    unsigned mode = 0;  // its permission bits then
};

// A file that is missing gives an empty string, the same as an empty file, so a test that cares
// about the difference must check that the file exists.
inline std::string ReadWhole(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

class RecordingTransfer : public IFileTransfer {
public:
    // The stored pointers are borrowed from the caller, so they may be followed only while the
    // routers still exist.
    bool UpgradeFirmware(const std::vector<CXNode*>& routers) override
    {
        upgrades.push_back(routers);
        return true;
    }
    bool RunScript(uint32_t address, const std::string& scriptPath, const std::string& folder,
                   const std::string& title) override
    {
        struct stat status {};
        // The mask keeps the permission bits and drops the file type: a regular file with mode
        // 0100600 gives 0600. A file that cannot be examined gives 0.
        const unsigned mode = ::stat(scriptPath.c_str(), &status) == 0 ? (status.st_mode & 07777) : 0;
        runs.push_back({address, scriptPath, folder, title, ReadWhole(scriptPath), mode});
        // The run is recorded even when the test has set this to false, so a refused start can
        // still be inspected.
        return started;
    }

    std::vector<std::vector<CXNode*>> upgrades;
    std::vector<ScriptRun> runs;
    bool started = true;
};

class FakeRouterOperationsHost : public IRouterOperationsHost {
public:
    int32_t Message(const std::string& title, const std::string& instruction, const std::string& content,
                    uint32_t style) override
    {
        messages.push_back({title, instruction, content, style});
        // Queued answers are used up from the front. With {7, 6} the first call returns 7 and the
        // second 6; after that the default of 6 applies.
        if (answers.empty())
            return 6;
        const int32_t answer = answers.front();
        answers.pop_front();
        return answer;
    }
    bool RequireAccessLevel(int32_t level, bool flag, int32_t mode) override
    {
        // The request is recorded before the answer is given, so a denied one shows up as well.
        accessAsked.push_back({level, flag ? 1 : 0, mode});
        return grant;
    }
    GridTaskDialogAnswer TaskDialog(const GridTaskDialog& dialog) override
    {
        dialogs.push_back(dialog);
        return dialogAnswer;
    }
    std::optional<std::string> ChooseScriptFile(const FileDialogSettings& settings) override
    {
        fileDialogs.push_back(settings);
        return scriptFile;
    }
    std::optional<ProgramRoutersAnswer> AskProgramRouters() override
    {
        ++programDialogs;
        return programAnswer;
    }
    bool IdentifyThroughMainFrame() override
    {
        ++identifies;
        return mainFrame;
    }
    std::vector<CXNode*> RowsSortedBySerial() override
    {
        ++sorts;
        // The rows come back in the order the test stored them; nothing is sorted here, the
        // request is only counted.
        return rows;
    }
    void Wait(uint32_t ms) override
    {
        // Returns at once, so tests do not spend the time. Both lists grow together: entry i of
        // one belongs to entry i of the other.
        waits.push_back(ms);
        waitsUnderLock.push_back(CXNode::GetGlobalLock().IsHeldByCurrentThread());
    }
    bool IsControlHeld() override { return control; }
    bool IsShiftHeld() override { return shift; }
    IFileTransfer& FileTransfer() override { return transfer; }
    bool RunProgram(const std::vector<std::string>& arguments, const std::string& title) override
    {
        programs.push_back(arguments);
        programTitles.push_back(title);
        return true;
    }

    std::vector<MessageCall> messages;
    std::deque<int32_t> answers; // empty: Yes
    struct Access {
        int32_t level, flag, mode;
        bool operator==(const Access&) const = default;
    };
    std::vector<Access> accessAsked;
    bool grant = true;
    std::vector<GridTaskDialog> dialogs;
    GridTaskDialogAnswer dialogAnswer{11, false};
    std::vector<FileDialogSettings> fileDialogs;
    std::optional<std::string> scriptFile;
    int programDialogs = 0;
    std::optional<ProgramRoutersAnswer> programAnswer;
    bool mainFrame = true;
    int identifies = 0;
    std::vector<CXNode*> rows;
    int sorts = 0;
    std::vector<uint32_t> waits;
    std::vector<bool> waitsUnderLock; // whether the global system lock was held
    bool control = false;
    bool shift = false;
    RecordingTransfer transfer;
    std::vector<std::vector<std::string>> programs;
    std::vector<std::string> programTitles;
};

// "#id", as the test language file gives each text.
inline std::string T(uint32_t id)
{
    // Must match the lines that SetUp writes to the language file, or comparisons with shown texts
    // would fail.
    return "#" + std::to_string(id);
}

// The bits of a discovered router's record that the operations read.
struct RouterSpec {
    uint32_t serial = 1;
    uint32_t address = 0x0A010002; // host order
    uint32_t version = 0x05010000;
    std::string name = "Plant room";
    bool pauseBit = false;
};

// Stand-in products with the router family added, every text "#id", the user
// mode saved, notifications and the log captured.
class RouterOperationsBed : public ::testing::Test {
protected:
    void SetUp() override
    {
        CaptureLog();
        standin::RegisterStandInProducts();
        AddKind(SF_Router, NF_Router, "Stand-in discovered router");
        savedUserMode = GetApplicationState().GetUserMode();
        std::ofstream out(texts / "ids.LNG", std::ios::binary);
        // The file starts with the UTF-8 byte order mark and a name line, so the text with id 0
        // stands on the second line.
        out << "\xEF\xBB\xBF" << "Ids\r\n";
        for (uint32_t id = 0; id < CLang::kTextCount; ++id)
            out << T(id) << "\r\n";
        // Closing writes out what is still buffered; without it the read that follows could find a
        // shortened file.
        out.close();
        ASSERT_TRUE(GetLang().ReadLanguageFile(texts / "ids.LNG"));
        UserNotification drained;
        // Notifications left by earlier tests are thrown away, so that Notified counts only those
        // of this one.
        while (GetUserNotifications().Pop(drained)) {
        }
    }
    void TearDown() override
    {
        // The routers go while the factory still knows their kind, since the last step of this
        // method clears it.
        routers.clear();
        GetApplicationState().SetUserMode(savedUserMode);
        GetLang().ReadLanguageFile(CLang::GetLanguageFolder() + "/en.LNG");
        GetNodeFactory().ClearForTests();
    }

    // The bed owns the node. The returned pointer stays good when more routers are added, because
    // the vector moves only the owning pointers, and it ends when the routers are cleared.
    CXDomain* AddRouter(const RouterSpec& spec)
    {
        auto router = std::make_unique<CXDomain>(CProductId(SF_Router), static_cast<uint32_t>(routers.size() + 1),
                                                 nullptr);
        CDiscoMsg record;
        record.SetSerialNumber(spec.serial);
        // The address in the spec is in host order and the record takes network order: 0x0A010002
        // stands for 10.1.0.2.
        record.SetIPv4Address(IPv4(NetU32(spec.address)));
        record.SetAppVersion(AppVersion(spec.version));
        record.SetWorkgroupName(spec.name);
        record.GetBSPFlags().SetBit4(spec.pauseBit);
        router->SetDiscoMsg(record);
        router->SetIntegrity(4);
        routers.push_back(std::move(router));
        return routers.back().get();
    }
    // Borrowed pointers in the order the routers were added.
    std::vector<CXNode*> Nodes() const
    {
        std::vector<CXNode*> nodes;
        for (const auto& router : routers)
            nodes.push_back(router.get());
        return nodes;
    }
    // The notifications of the type raised since the last look.
    static int Notified(int32_t type)
    {
        // The whole queue is emptied, including records of other types. A second call for another
        // type straight afterwards therefore returns 0.
        int count = 0;
        UserNotification record;
        while (GetUserNotifications().Pop(record))
            count += record.Type == type ? 1 : 0;
        return count;
    }

    TempFolder texts{"tessary-routerops-texts"};
    uint32_t savedUserMode = 0;
    std::vector<std::unique_ptr<CXDomain>> routers;
    FakeRouterOperationsHost host;
};

} // namespace routerops
