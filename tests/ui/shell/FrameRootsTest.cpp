/*
 * Checks CFrameRoots, which creates, replaces and deletes the application root and the upload
 * root, mainly by the exact order of its steps. The fake root model, timers and online host write
 * into one shared EventLog together with the recording services, and the tests compare that log as
 * a whole or the positions of two lines in it. Table-driven tests on the fixture build a fresh
 * model and frame for each case and clear the log before the call under test, so an expected list
 * holds only the steps of that call. The answers of the fakes are public fields, to be set before
 * the call that reads them. The last test reads the state of SceneViewFilter instead of the log.
 */
#include "ui/shell/FrameRoots.h"

#include <gtest/gtest.h>

#include <map>

#include "tests/support/LogCapture.h"
#include "tests/ui/shell/ShellFakes.h"
#include "ui/kit/SceneViewFilter.h"
#include "ui/shell/FrameTimerControl.h"

namespace {

// Roots are handles the frame never looks into: the fake hands out addresses
// of its own slots and names them.
class FakeRootModel : public IRootModel {
public:
    explicit FakeRootModel(EventLog& l) : log(l) {}

    CSysXRoot* CreateSysXRoot(bool designOnly, bool connect, const std::string& name, bool local) override
    {
        // The line is written before failCreate is looked at, so a failed attempt shows in the log
        // too. The name appears only with connect set: "create app connect Hall local" against a
        // plain "create app local".
        log.push_back(std::string("create ") + (designOnly ? "upload" : "app") + (connect ? " connect " + name : "") +
                      (local ? " local" : ""));
        // A failed creation uses up no slot and leaves app and upload as they were.
        if (failCreate)
            return nullptr;
        // The slot address is only a unique, non-null key and is never dereferenced as a
        // CSysXRoot. Slots are not reused after a delete, so a new root always differs from a
        // deleted one, and one fake can hand out eight roots at most.
        CSysXRoot* root = reinterpret_cast<CSysXRoot*>(&slots[next++]);
        // next has already been raised, and both kinds of root draw on the same counter: an
        // application root made first is "app1", one made after the upload root is "app2". The
        // upload root carries no number.
        names[root] = designOnly ? "upload" : "app" + std::to_string(next);
        (designOnly ? upload : app) = root;
        return root;
    }
    // Connects through a chosen interface and logs its address, which tells this path from a
    // connecting CreateSysXRoot. The result always becomes the application root.
    CSysXRoot* CreateConnectingRoot(const std::string& name, const IPv4Interface& pc) override
    {
        log.push_back("create app connect " + name + " on " + IPv4Text(pc.address));
        if (failCreate)
            return nullptr;
        CSysXRoot* root = reinterpret_cast<CSysXRoot*>(&slots[next++]);
        names[root] = "app" + std::to_string(next);
        app = root;
        return root;
    }
    uint32_t LoadDesignFile(CSysXRoot* root, const std::string& path, DesignFileProblem& /*problem*/) override
    {
        log.push_back("load " + path + " into " + names[root]);
        return 0;
    }
    CSysXRoot* GetAppRoot() override { return app; }
    CSysXRoot* GetUploadRoot() override { return upload; }
    // Only the pointer is forgotten. The entry in names stays, because the frame deletes the root
    // after this call and "delete app1" still has to find its name.
    void ClearAppRoot() override
    {
        log.push_back("clear app root");
        app = nullptr;
    }
    void ClearUploadRoot() override
    {
        log.push_back("clear upload root");
        upload = nullptr;
    }
    bool IsStandAlone() override { return standAlone; }
    bool IsTextProtocolServer() override { return textProtocol; }
    bool IsConnectAtStartup() override { return connectAtStartup; }
    std::string ConnectToSystemName() override { return connectName; }
    bool IsLocalNodeLive() override { return live; }
    bool PrepareStandAloneRoot(CSysXRoot* root) override
    {
        log.push_back("stand-alone line of " + names[root]);
        return hasLine;
    }
    uint32_t ConnectStandAloneLine(CSysXRoot* root, const std::string& port, uint32_t discoverType) override
    {
        // Type 1 is left out of the line, so expected lists mention the discovery type only where
        // it differs, as in "connect /dev/ttyUSB0 on app2 discover type 0".
        log.push_back("connect " + port + " on " + names[root] +
                      (discoverType != 1 ? " discover type " + std::to_string(discoverType) : ""));
        return 0;
    }
    std::string RootName(CSysXRoot* root) override { return names[root]; }
    void PushWentOffline(const std::string& name) override { log.push_back("went offline " + name); }
    void ClearUploadStates(CSysXRoot* root) override { log.push_back("clear upload states " + names[root]); }
    void SetClosing(bool on) override { log.push_back(on ? "closing on" : "closing off"); }
    bool IsProgressRunning() override { return progressRunning; }
    void EndProgress() override
    {
        log.push_back("end progress");
        progressRunning = false;
    }
    void StopDiscovery() override { log.push_back("stop discovery"); }
    void KillThreadAndEvents(CSysXRoot* root) override { log.push_back("kill threads " + names[root]); }
    void DestructorHelper(CSysXRoot* root, bool textProtocol) override
    {
        log.push_back("destructor helper " + names[root] + (textProtocol ? " text protocol" : ""));
    }
    void DeleteRoot(CSysXRoot* root) override { log.push_back("delete " + names[root]); }

    // A reference, so the log must outlive the fake. The models built inside the test loops write
    // to the fixture's log through it.
    EventLog& log;
    int slots[8] = {};
    int next = 0;
    std::map<CSysXRoot*, std::string> names;
    CSysXRoot* app = nullptr;
    CSysXRoot* upload = nullptr;
    bool failCreate = false;
    bool standAlone = false;
    bool hasLine = true;
    bool textProtocol = false;
    bool connectAtStartup = false;
    bool live = false;
    bool progressRunning = false;
    // The system a start-up or automation connect goes to; an empty name means that there is none
    // to connect to.
    std::string connectName = "Hall";
};

// The frame's side of going online and offline: every step into the log,
// the answers as the test sets them.
class FakeOnlineHost : public IGoOnlineHost {
public:
    explicit FakeOnlineHost(EventLog& l) : log(l) {}
    bool EndViewEditing() override
    {
        log.push_back("end view editing");
        return editsEnd;
    }
    int AskToSaveChanges() override
    {
        log.push_back("ask to save");
        return saveAnswer;
    }
    std::optional<ConnectChoice> RunConnectDialog() override
    {
        log.push_back("connect dialog");
        return choice;
    }
    void BeforeConnect() override { log.push_back("before connect"); }
    void PrepareCacheFile() override { log.push_back("prepare cache file"); }
    void AfterConnect(const std::string& name) override { log.push_back("after connect " + name); }
    bool IsCachingOrUploading() override { return caching; }
    bool AskGoOfflineDuringProgress() override
    {
        log.push_back("progress question");
        return goOfflineAnyway;
    }
    bool BackupWhenGoingOffline() override { return backup; }
    void SaveBackupCopy(const std::string& suffix) override { log.push_back("backup" + suffix); }
    void CheckGroups() override { log.push_back("check groups"); }
    std::string LocalWorkgroupName() override { return "Hall"; }
    // Together with the workgroup name above it gives the line "router count BRENWRKGRP_Hall 3"
    // when the frame goes offline.
    uint32_t RouterCount() override { return 3; }
    void StoreRouterCount(const std::string& entry, uint32_t count) override
    {
        log.push_back("router count " + entry + " " + std::to_string(count));
    }
    void LeaveRouterClock() override { log.push_back("computer clock"); }
    void AfterDisconnect() override { log.push_back("after disconnect"); }
    void ClearOnlineOption() override { log.push_back("clear online option"); }
    void ShowOnlineCommands() override { log.push_back("show online commands"); }

    EventLog& log;
    bool editsEnd = true;
    // 0 lets the change of system go on; 1 (not saved) and 2 (cancelled) both keep the present
    // system.
    int saveAnswer = 0;
    // Empty stands for a cancelled connect dialog, which is also the state before a test sets a
    // choice.
    std::optional<ConnectChoice> choice;
    bool caching = false;
    bool goOfflineAnyway = true;
    bool backup = false;
};

// Records starts and stops without any clock: no timer ever fires here, and a start always
// succeeds.
class FakeTimers : public IFrameTimerControl {
public:
    explicit FakeTimers(EventLog& l) : log(l) {}
    bool Start(uint32_t id, uint32_t ms) override
    {
        log.push_back("start timer " + std::to_string(id) + " " + std::to_string(ms));
        return true;
    }
    void Stop(uint32_t id) override { log.push_back("stop timer " + std::to_string(id)); }
    EventLog& log;
};

class FrameRootsTest : public ::testing::Test {
protected:
    CSysXRoot* MakeAppRoot() { return roots.CreateRoot(false, false, "", false); }
    // Members are constructed in the order they are declared, and the ones below take references
    // to the log and to each other. The log has to stay first, and roots has to stay after the
    // model, services and timers.
    EventLog log;
    RecordingServices services{log};
    FakeRootModel model{log};
    FakeTimers timers{log};
    CFrameRoots roots{model, services.panes, services.automation, services.panels, timers};
    FakeOnlineHost host{log};
};

ConnectChoice Workgroup(const std::string& name)
{
    ConnectChoice choice;
    choice.name = name;
    choice.pcInterface.address = IPv4(NetU32::FromOctets(10, 0, 0, 7));
    return choice;
}

} // namespace

// The panes let go of the root before its threads end, and the model forgets it before it is
// deleted, so GetAppRoot cannot hand out a root that is already gone.
TEST_F(FrameRootsTest, DeletingARootDetachesThePanesAndEndsItsThreadsFirst)
{
    struct Case {
        const char* name;
        bool standAlone;
        bool textProtocol;
        EventLog expected;
    };
    // The lists differ in two ways. The text-protocol server has no "kill threads" line, since its
    // tear-down does that work; stand-alone mode has neither "address space cleared" nor "stop
    // discovery".
    const Case cases[] = {
        {"normal mode",
         false,
         false,
         {"address space cleared", "panes null", "stop discovery", "kill threads app1", "destructor helper app1",
          "clear app root", "delete app1"}},
        {"text-protocol server: the tear-down stops the threads",
         false,
         true,
         {"address space cleared", "panes null", "stop discovery", "destructor helper app1 text protocol",
          "clear app root", "delete app1"}},
        {"stand-alone mode",
         true,
         false,
         {"panes null", "kill threads app1", "destructor helper app1", "clear app root", "delete app1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new model starts its numbering again, so the root is app1 in every case although the
        // log and the services are shared.
        FakeRootModel fresh(log);
        fresh.standAlone = c.standAlone;
        fresh.textProtocol = c.textProtocol;
        CFrameRoots frame(fresh, services.panes, services.automation, services.panels, timers);
        CSysXRoot* root = frame.CreateRoot(false, false, "", false);
        // Creating the root has logged its own lines; without this they would stand at the front
        // of the comparison.
        log.clear();
        frame.DeleteRootNode(root);
        EXPECT_EQ(log, c.expected);
        EXPECT_EQ(fresh.GetAppRoot(), nullptr);
    }
}

TEST_F(FrameRootsTest, DeletingTheUploadRootLeavesTheApplicationPanesAlone)
{
    CSysXRoot* upload = roots.CreateRoot(true, false, "", false);
    MakeAppRoot();
    log.clear();
    roots.DeleteRootNode(upload);
    // Neither "panes null" nor "kill threads" belongs here: only the upload tree is emptied, and
    // that happens before the root it shows is deleted.
    const EventLog expected = {"destructor helper upload", "clear upload root", "upload tree null", "delete upload"};
    EXPECT_EQ(log, expected);
    EXPECT_NE(model.GetAppRoot(), nullptr);
}

TEST_F(FrameRootsTest, AProgressLeftRunningIsEndedBeforeTheThreadsStop)
{
    CaptureLog();
    LogEveryLevel(DF_UI);
    model.progressRunning = true;
    CSysXRoot* root = MakeAppRoot();
    log.clear();
    roots.DeleteRootNode(root);
    // IndexOf answers log.size() for a line that is not there, so the left-hand line must be
    // present for this comparison to hold.
    EXPECT_LT(IndexOf(log, "end progress"), IndexOf(log, "kill threads app1"));
    EXPECT_EQ(LinesContaining("Shutting down transport with incomplete progress monitoring.").size(), 1u);
}

TEST_F(FrameRootsTest, CloseSystemOfALiveSystem)
{
    // Made first, so the application root becomes app2. The upload root survives CloseSystem: its
    // states are cleared, but no "delete upload" follows.
    roots.CreateRoot(true, false, "", false);
    MakeAppRoot();
    // A live system adds the "went offline" line and the stop of timer 1008. The closing list of
    // the going-online test, where nothing is live, has neither.
    model.live = true;
    log.clear();
    roots.CloseSystem();
    // "closing on" and "closing off" enclose the whole deletion of the root. Panels, trees and
    // history are dealt with before that, while the root still exists.
    const EventLog expected = {"went offline app2",
                               "stop timer 1008",
                               "close device panels",
                               "clear trees",
                               "close history",
                               "clear upload states upload",
                               "closing on",
                               "address space cleared",
                               "panes null",
                               "stop discovery",
                               "kill threads app2",
                               "destructor helper app2",
                               "clear app root",
                               "delete app2",
                               "closing off"};
    EXPECT_EQ(log, expected);
}

TEST_F(FrameRootsTest, ShutdownEndsTheApplicationRootThenTheUploadRoot)
{
    // With true the upload root is made as well, and before the application root, hence app2
    // below.
    roots.StartupOpen(true, "");
    log.clear();
    roots.Shutdown();
    EXPECT_LT(IndexOf(log, "delete app2"), IndexOf(log, "delete upload"));
    EXPECT_LT(IndexOf(log, "panes null"), IndexOf(log, "delete app2"));
    EXPECT_LT(IndexOf(log, "upload tree null"), IndexOf(log, "delete upload"));
    EXPECT_EQ(model.GetAppRoot(), nullptr);
    EXPECT_EQ(model.GetUploadRoot(), nullptr);
}

// In each path the panes receive the root last, after the design is loaded or the line is
// connected, so they do not show a half-prepared root.
TEST_F(FrameRootsTest, StartupOpenPaths)
{
    struct Case {
        const char* name;
        bool connectAtStartup;
        bool standAlone;
        std::string file;
        EventLog expected;
    };
    // The upload root takes the first slot in each case, so the application root is app2. A path
    // without a design extension is dropped in normal mode, while stand-alone mode takes it as a
    // port: "/dev/ttyUSB0" leads to a connect line. A design file in stand-alone mode is loaded
    // without the line being prepared. For the connect at start-up, "Hall" comes from the model's
    // connectName and not from the file path.
    const Case cases[] = {
        {"nothing named: an empty design with the local settings",
         false,
         false,
         "",
         {"create upload", "address space changed", "upload tree root", "create app local", "address space changed",
          "panes root"}},
        {"a file named: opened into a new application root",
         false,
         false,
         "/home/Ann/Hall.tessary",
         {"create upload", "address space changed", "upload tree root", "create app", "address space changed",
          "load /home/Ann/Hall.tessary into app2", "panes root"}},
        {"a file of an unknown extension is forgotten",
         false,
         false,
         "/home/Ann/Hall.txt",
         {"create upload", "address space changed", "upload tree root", "create app local", "address space changed",
          "panes root"}},
        {"connect at start-up wins over the file",
         true,
         false,
         "/home/Ann/Hall.tessary",
         {"create upload", "address space changed", "upload tree root", "create app connect Hall local",
          "address space changed", "panes root"}},
        {"stand-alone mode",
         false,
         true,
         "",
         {"create upload", "address space changed", "upload tree root", "create app", "address space changed",
          "stand-alone line of app2", "panes root"}},
        {"stand-alone mode on a port: the line opens it before the panes show the root",
         false,
         true,
         "/dev/ttyUSB0",
         {"create upload", "address space changed", "upload tree root", "create app", "address space changed",
          "stand-alone line of app2", "connect /dev/ttyUSB0 on app2", "panes root"}},
        {"stand-alone mode with a design file: no port",
         false,
         true,
         "/home/Ann/Hall.tessary",
         {"create upload", "address space changed", "upload tree root", "create app", "address space changed",
          "load /home/Ann/Hall.tessary into app2", "panes root"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared before the frame is built, since here the whole start-up is compared, the
        // creation of the roots included.
        log.clear();
        FakeRootModel fresh(log);
        fresh.connectAtStartup = c.connectAtStartup;
        fresh.standAlone = c.standAlone;
        CFrameRoots frame(fresh, services.panes, services.automation, services.panels, timers);
        frame.StartupOpen(true, c.file);
        EXPECT_EQ(log, c.expected);
    }
}

TEST(FrameRootsNames, OnlyDesignFilesAreOpenedAtStartUp)
{
    struct Case {
        const char* named;
        const char* kept;
    };
    // The extension is matched without regard to case and the path comes back unchanged. A file
    // merely called "tessary" has no extension and is dropped, as is a command-line switch.
    const Case cases[] = {{"", ""},
                          {"/home/Ann/Hall.tessary", "/home/Ann/Hall.tessary"},
                          {"/home/Ann/Big Hall.TESSARY", "/home/Ann/Big Hall.TESSARY"},
                          {"/home/Ann/Hall.txt", ""},
                          {"-regserver", ""},
                          {"/home/Ann/tessary", ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.named);
        EXPECT_EQ(CFrameRoots::KnownDesignFile(c.named), c.kept);
    }
}

TEST_F(FrameRootsTest, ReplacingTheApplicationRootDeletesTheOldOneAfterThePanesLetGo)
{
    CSysXRoot* first = MakeAppRoot();
    log.clear();
    // 0 means success and is what the fake's LoadDesignFile answers. The old root is gone before
    // the new one is created, so there are never two application roots side by side.
    ASSERT_EQ(roots.OpenDesignFile("Two.tessary"), 0u);
    EXPECT_NE(model.GetAppRoot(), first);
    EXPECT_LT(IndexOf(log, "panes null"), IndexOf(log, "delete app1"));
    EXPECT_LT(IndexOf(log, "delete app1"), IndexOf(log, "create app"));
    EXPECT_EQ(log.back(), "panes root");
}

TEST_F(FrameRootsTest, AStandAloneRootWithoutItsLineIsReportedAndStillShown)
{
    CaptureLog();
    model.standAlone = true;
    // Makes PrepareStandAloneRoot answer false. The frame then logs an assertion and leaves the
    // port closed, but goes on to hand the root to the panes.
    model.hasLine = false;
    roots.StartupOpen(false, "/dev/ttyUSB0");
    EXPECT_EQ(IndexOf(log, "connect /dev/ttyUSB0 on app1"), log.size()) << "no line, no port to open";
    EXPECT_EQ(log.back(), "panes root");
    EXPECT_EQ(LinesContaining("Assert in file CTMainFrame line 2034").size(), 1u);
}

TEST_F(FrameRootsTest, ARootThatCannotBeMadeLeavesThePanesWithout)
{
    // The model logs the attempt and answers null. The panes are still told, with null, while the
    // change of address space is not announced for a root that does not exist.
    model.failCreate = true;
    roots.StartupOpen(false, "");
    EXPECT_EQ(log.back(), "panes null");
    EXPECT_EQ(IndexOf(log, "address space changed"), log.size());
}

TEST_F(FrameRootsTest, GoingOnlineReplacesTheRootByOneThatConnects)
{
    struct Case {
        const char* name;
        bool standAlone;
        int saveAnswer;
        std::optional<ConnectChoice> choice;
        EventLog expected;
    };
    ConnectChoice port;
    port.name = "/dev/ttyUSB0";
    port.serialPort = true;
    // 0 and not 1, because the fake logs only types other than 1; this way the log proves that the
    // dialog's value is passed on.
    port.discoverType = 0;
    // Closing steps for a system in normal mode that is not live and has no upload root.
    const EventLog closing = {"close device panels", "clear trees", "close history", "closing on",
                              "address space cleared", "panes null", "stop discovery", "kill threads app1",
                              "destructor helper app1", "clear app root", "delete app1", "closing off"};
    // Joins head, the closing steps and tail. head is taken by value, so it can be extended and
    // returned without touching the caller's list.
    auto then = [&closing](EventLog head, const EventLog& tail) {
        head.insert(head.end(), closing.begin(), closing.end());
        head.insert(head.end(), tail.begin(), tail.end());
        return head;
    };
    // The serial case spells its closing steps out, because a stand-alone root goes without
    // "address space cleared" and "stop discovery". Only the workgroup prepares a cache file, and
    // it does so after the root is created and before the panes see it. The cancelled cases end at
    // the question that stopped them, with nothing closed yet.
    const Case cases[] = {
        {"a workgroup: connected through the chosen interface, the cache file prepared",
         false,
         0,
         Workgroup("Hall"),
         then({"end view editing", "ask to save", "connect dialog"},
              {"before connect", "create app connect Hall on 10.0.0.7", "address space changed",
               "prepare cache file", "panes root", "after connect Hall", "show online commands"})},
        {"a serial port: the line opens on a stand-alone root with the dialog's discovery type",
         true,
         0,
         port,
         {"end view editing", "ask to save", "connect dialog", "close device panels", "clear trees",
          "close history", "closing on", "panes null", "kill threads app1", "destructor helper app1",
          "clear app root", "delete app1", "closing off", "before connect", "create app", "address space changed",
          "connect /dev/ttyUSB0 on app2 discover type 0", "panes root", "after connect /dev/ttyUSB0",
          "show online commands"}},
        {"the save question cancelled: the system stays",
         false,
         2,
         Workgroup("Hall"),
         {"end view editing", "ask to save"}},
        {"the design not saved: the same",
         false,
         1,
         Workgroup("Hall"),
         {"end view editing", "ask to save"}},
        {"the dialog cancelled: the system stays",
         false,
         0,
         std::nullopt,
         {"end view editing", "ask to save", "connect dialog"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeRootModel fresh(log);
        fresh.standAlone = c.standAlone;
        CFrameRoots frame(fresh, services.panes, services.automation, services.panels, timers);
        frame.CreateRoot(false, false, "", false);
        // The host belongs to the fixture and is shared by the cases, so both answers are set anew
        // each time; otherwise those of the previous case would still apply.
        host.saveAnswer = c.saveAnswer;
        host.choice = c.choice;
        log.clear();
        frame.ToggleOnline(host);
        EXPECT_EQ(log, c.expected);
    }
}

// ConnectToLastSystem gets the host but puts no question to it: no edit is ended, no save is
// offered and no dialog runs. When the system is live or no name is known it returns false before
// its first logged step.
TEST_F(FrameRootsTest, TheAutomationSideConnectsToTheSystemLastUsed)
{
    struct Case {
        const char* name;
        bool live;
        std::string connectName;
        bool connected;
        EventLog expected;
    };
    const Case cases[] = {
        {"offline: the design closes and a root connects as at start-up, asking nothing",
         false,
         "Hall",
         true,
         {"close device panels", "clear trees", "close history", "closing on", "address space cleared",
          "panes null", "stop discovery", "kill threads app1", "destructor helper app1", "clear app root",
          "delete app1", "closing off", "before connect", "create app connect Hall local", "address space changed",
          "panes root", "after connect Hall"}},
        {"online already: the system stays", true, "Hall", false, {}},
        {"no system named: the design stays", false, "", false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeRootModel fresh(log);
        fresh.live = c.live;
        fresh.connectName = c.connectName;
        CFrameRoots frame(fresh, services.panes, services.automation, services.panels, timers);
        frame.CreateRoot(false, false, "", false);
        log.clear();
        EXPECT_EQ(frame.ConnectToLastSystem(host), c.connected);
        EXPECT_EQ(log, c.expected);
    }
}

TEST_F(FrameRootsTest, GoingOfflineLeavesAnEmptyDesignAndKeepsTheRouterCount)
{
    struct Case {
        const char* name;
        bool caching;
        bool goOfflineAnyway;
        bool backup;
        int saveAnswer;
        EventLog expected;
    };
    // The save question comes before the clock, the router count and the closing, so cancelling it
    // leaves the connection untouched. After the old root is deleted, a local root without a
    // connection takes its place.
    const EventLog offline = {"check groups", "ask to save", "computer clock", "router count BRENWRKGRP_Hall 3", "went offline app1",
                              "stop timer 1008", "close device panels", "clear trees", "close history", "closing on",
                              "address space cleared", "panes null", "stop discovery", "kill threads app1",
                              "destructor helper app1", "clear app root", "delete app1", "closing off",
                              "create app local", "address space changed", "panes root", "after disconnect",
                              "clear online option", "show online commands"};
    auto after = [&offline](EventLog head) {
        head.insert(head.end(), offline.begin(), offline.end());
        return head;
    };
    // The checks run in a fixed order: view edit, progress question, backup, groups, save
    // question. A No to the progress question therefore ends the list after two lines, while a
    // cancelled save question still has "check groups" before it.
    const Case cases[] = {
        {"nothing running", false, true, false, 0, after({"end view editing"})},
        {"a backup of the cache copy first", false, true, true, 0,
         after({"end view editing", "backup - going offline"})},
        {"a caching progress, the user goes on", true, true, false, 0,
         after({"end view editing", "progress question"})},
        {"a caching progress, No: still online", true, false, false, 0, {"end view editing", "progress question"}},
        {"the save question cancelled: still online", false, true, false, 2,
         {"end view editing", "check groups", "ask to save"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeRootModel fresh(log);
        CFrameRoots frame(fresh, services.panes, services.automation, services.panels, timers);
        frame.CreateRoot(false, true, "Hall", false);
        // The fake does not derive this from the connecting root made above, so it is set by hand.
        // ToggleOnline goes offline for a live system and online for any other.
        fresh.live = true;
        host.caching = c.caching;
        host.goOfflineAnyway = c.goOfflineAnyway;
        host.backup = c.backup;
        host.saveAnswer = c.saveAnswer;
        log.clear();
        frame.ToggleOnline(host);
        EXPECT_EQ(log, c.expected);
        // After going offline this is the new local root; in the two cases that stay online it is
        // still the first one.
        EXPECT_EQ(fresh.GetAppRoot() != nullptr, true) << "there is always a system";
    }
}

TEST_F(FrameRootsTest, AViewThatKeepsItsEditOnlyRefreshesTheCommands)
{
    // The refusal stops the toggle before the save question, yet the online commands are shown
    // again. A cancelled save question, by contrast, logs no such line.
    host.editsEnd = false;
    MakeAppRoot();
    log.clear();
    roots.ToggleOnline(host);
    // The extra parentheses are needed: the preprocessor does not treat braces as grouping, so the
    // comma in the list would split the macro's argument.
    EXPECT_EQ(log, (EventLog{"end view editing", "show online commands"}));
}

TEST(FrameRootsNames, TheRouterCountEntryIsCutWithinACharacterBoundary)
{
    EXPECT_EQ(CFrameRoots::RouterCountEntry("Hall"), "BRENWRKGRP_Hall");
    // 11 bytes of prefix and 86 of name: the 98th byte would be the first half of a two-byte character.
    const std::string name(86, 'a');
    // The two-byte character goes as a whole and the "b" behind it goes too, which leaves 11 + 86
    // = 97 bytes. The literal is split because "b" is a hex digit and would otherwise be read as
    // part of the \xA9 escape.
    EXPECT_EQ(CFrameRoots::RouterCountEntry(name + "\xC3\xA9" "b"), "BRENWRKGRP_" + name);
}

// Closing a system leaves the scene views on group 0, whatever the lock.
TEST_F(FrameRootsTest, CloseSystemFiltersTheSceneViewsByGroupZero)
{
    // This state belongs to SceneViewFilter and not to the fixture, so the test puts it into a
    // known condition itself. The lock is on and the context differs from the one expected after
    // closing.
    SceneViewFilter::filterLocked = 1;
    SceneViewFilter::filterFlags = 0;
    SceneViewFilter::SetSceneContext(0x00070300);
    roots.CreateRoot(true, false, "", false);
    MakeAppRoot();
    roots.CloseSystem();
    // The lock has not kept the earlier context, and the flags have moved from 0 to filtering by
    // group.
    EXPECT_EQ(SceneViewFilter::GetSceneContext(), 0x0000FF00u);
    EXPECT_EQ(SceneViewFilter::filterFlags, SceneViewFilter::FilterByGroup);
    EXPECT_EQ(SceneViewFilter::groupOnly, 1);
}
