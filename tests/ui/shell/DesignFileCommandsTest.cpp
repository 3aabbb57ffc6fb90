/*
 * Runs the design file commands with real roots and real file loading, while unsaved marks, file
 * paths, the recent list, timers and dialogs are held in memory where a test can set and read
 * them. The fixture makes an application root and an upload root, and a command then works on one
 * of them through the root model. An open that succeeds puts a new root in place, so a test has to
 * ask the model again for the current root afterwards. Answers to questions and names for the file
 * dialog have to be set before the command that will ask for them. The tests for titles, backups
 * and display names call static functions and need no root.
 */
#include "ui/shell/DesignFileCommands.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>

#include "comms/Workgroup.h"
#include "devices/HistoryBaseDE.h"
#include "foundation/IPv4.h"
#include "foundation/Lang.h"
#include "model/ApplicationState.h"
#include "system/RootFactory.h"
#include "system/SysXRoot.h"
#include "tests/support/LogCapture.h"
#include "tests/support/RecordingDialogs.h"
#include "tests/support/SampleDesign.h"
#include "tests/support/TempFolder.h"
#include "tests/ui/shell/BoxTexts.h"
#include "tests/ui/shell/ShellFakes.h"
#include "tests/ui/shell/ShellFileFakes.h"
#include "ui/shell/FrameTimerControl.h"
#include "ui/shell/SystemRootModel.h"

namespace {

// The program's own root handling, with roots that sit on the sample's address.
class SampleRootModel : public IRootModel {
public:
    // Puts the three settings into a workgroup record and hands it to the free function of the
    // same name. An empty name becomes the sample's workgroup name, which is how the fixture
    // creates both of its roots. The last parameter is ignored.
    CSysXRoot* CreateSysXRoot(bool designOnly, bool connect, const std::string& name, bool) override
    {
        CWorkgroup record;
        record.SetDesignOnly(designOnly);
        record.SetOnline(connect);
        record.SetName(name.empty() ? sampledesign::kWorkgroupName : name, false);
        record.SetInterface(IPv4Interface("eth0", IPv4(sampledesign::kDesignAddress), IPv4(sampledesign::kNetmask),
                                          IPv4(), IPv4()));
        // The leading :: is needed: inside this class the plain name finds the member, which takes
        // no workgroup record, and the call would not compile.
        return ::CreateSysXRoot(record, nullptr, false);
    }
    uint32_t LoadDesignFile(CSysXRoot* root, const std::string& path, DesignFileProblem& problem) override
    {
        return real.LoadDesignFile(root, path, problem);
    }
    CSysXRoot* GetAppRoot() override { return real.GetAppRoot(); }
    CSysXRoot* GetUploadRoot() override { return real.GetUploadRoot(); }
    void ClearAppRoot() override { real.ClearAppRoot(); }
    void ClearUploadRoot() override { real.ClearUploadRoot(); }
    bool IsStandAlone() override { return standAlone; }
    bool IsTextProtocolServer() override { return false; }
    bool IsConnectAtStartup() override { return false; }
    std::string ConnectToSystemName() override { return std::string(); }
    bool IsLocalNodeLive() override { return live; }
    CSysXRoot* CreateConnectingRoot(const std::string& name, const IPv4Interface& pc) override
    {
        return real.CreateConnectingRoot(name, pc);
    }
    // Reports success without touching the root, so no line or device has to be prepared.
    bool PrepareStandAloneRoot(CSysXRoot* /*root*/) override { return true; }
    uint32_t ConnectStandAloneLine(CSysXRoot* root, const std::string& port, uint32_t discoverType) override
    {
        return real.ConnectStandAloneLine(root, port, discoverType);
    }
    std::string RootName(CSysXRoot* root) override { return real.RootName(root); }
    void PushWentOffline(const std::string&) override {}
    void ClearUploadStates(CSysXRoot* root) override { real.ClearUploadStates(root); }
    void SetClosing(bool on) override { real.SetClosing(on); }
    bool IsProgressRunning() override { return false; }
    void EndProgress() override {}
    void StopDiscovery() override {}
    void KillThreadAndEvents(CSysXRoot* root) override { real.KillThreadAndEvents(root); }
    void DestructorHelper(CSysXRoot* root, bool textProtocol) override { real.DestructorHelper(root, textProtocol); }
    void DeleteRoot(CSysXRoot* root) override { real.DeleteRoot(root); }

    // Does the loading, clearing and deleting for the calls forwarded above. Questions about the
    // program's mode are answered from the two flags below or with a fixed value, so a test can
    // change the mode without a live system.
    CSystemRootModel real{nullptr};
    // Returned by IsLocalNodeLive. A test that sets it has to clear it again before it checks a
    // refusal that has another cause.
    bool live = false;
    bool standAlone = false;
};

// Holds the marks and paths by root address. The address serves as a key, so setting a mark or a
// path changes nothing in the root itself, and a test can write to the sets directly instead of
// editing a design.
class FakeRootState : public IDesignRootState {
public:
    bool HasUnsavedChanges(CSysXRoot* root) override { return changed.count(root) != 0; }
    void ClearUnsavedChanges(CSysXRoot* root) override { changed.erase(root); }
    void MarkUnsavedChanges(CSysXRoot* root) override { changed.insert(root); }
    bool IsLive(CSysXRoot* root) override { return live.count(root) != 0; }
    // The index operator adds an empty string for a root it does not know, so a root without a
    // file reads as "", the same as one whose path was set to empty.
    std::string GetFilePath(CSysXRoot* root) override { return paths[root]; }
    void SetFilePath(CSysXRoot* root, const std::string& path) override { paths[root] = path; }
    CXNode* AsNode(CSysXRoot* root) override { return root; }
    std::set<CSysXRoot*> changed;
    std::set<CSysXRoot*> live;
    std::map<CSysXRoot*, std::string> paths;
};

// Saving replaces the whole list. The list outlives the commands object that wrote it, so a second
// commands object over the same store can play the part of the next program start.
class MemoryRecentFiles : public IRecentFileStore {
public:
    std::vector<std::string> LoadRecentFiles() override { return files; }
    void SaveRecentFiles(const std::vector<std::string>& list) override { files = list; }
    std::vector<std::string> files;
};

// Start claims success but no timer ever fires, so nothing in these tests may wait for a timer
// event.
class NoTimers : public IFrameTimerControl {
public:
    bool Start(uint32_t, uint32_t) override { return true; }
    void Stop(uint32_t) override {}
};

// The members are built in the order they are declared and several take earlier ones as arguments:
// the log goes into the services, the model and timers into the roots, the file dialog into the
// manager, and nearly all of them into the commands. Moving a member above one it uses would hand
// over an object that is not yet constructed.
class DesignFileCommandsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CaptureLog();
        // The dialogs are installed for the whole process, while the object belongs to this
        // fixture. TearDown therefore has to take them out again before the fixture is destroyed.
        SetUserDialogs(&dialogs);
        sampledesign::LoadBuiltInProducts(data.path);
        manager.GetFileDialogSettings().extensions = {"tessary"};
        // A fatal failure here skips the test body, but TearDown still runs, at that point with no
        // roots created.
        ASSERT_TRUE(sampledesign::WriteSampleDesign(sample));
        // The first argument selects the root: false gives the application root, true the upload
        // root. The empty name makes the model use the sample's name.
        app = roots.CreateRoot(false, false, std::string(), false);
        upload = roots.CreateRoot(true, false, std::string(), false);
        ASSERT_NE(app, nullptr);
        ASSERT_NE(upload, nullptr);
    }
    void TearDown() override
    {
        // Undoes SetUp in reverse: the roots go while the products and the dialogs are still
        // there, then the products, then the dialogs.
        roots.Shutdown();
        sampledesign::UnloadProducts();
        SetUserDialogs(nullptr);
        // This option belongs to the process and not to the fixture. Clearing it here keeps a test
        // that stopped halfway from making a later save ask for a file name.
        GetApplicationState().SetOptionBitsTo(kOptionLegacyConverted, false);
    }
    // The default text gives a file that exists but holds no design, which is enough for tests
    // about names and lists.
    std::string Write(const std::string& name, const std::string& text = "x")
    {
        // The stream is a temporary, so it is flushed and closed at the end of this statement and
        // the file is complete before its path is returned.
        std::ofstream(folder / name) << text;
        return folder / name;
    }

    TempFolder data{"tessary-shell-data"};
    TempFolder folder{"tessary-shell-designs"};
    const std::string sample = folder / "Sample.tessary";
    EventLog log;
    RecordingServices services{log};
    SampleRootModel model;
    NoTimers timers;
    CFrameRoots roots{model, services.panes, services.automation, services.panels, timers};
    ShownQuestions dialogs;
    QueuedFileDialog fileDialog;
    CSysXFileMngr manager{fileDialog};
    FakeRootState state;
    MemoryRecentFiles recent;
    CDesignFileCommands commands{roots, model, services.panes, state, manager, recent};
    // These two are the roots made by SetUp. Once a command has replaced a root, the pointer here
    // no longer names the current one; it remains useful for comparing with what the model
    // returns.
    CSysXRoot* app = nullptr;
    CSysXRoot* upload = nullptr;
};

TEST_F(DesignFileCommandsTest, OpensByCommandLineDialogAndDrop)
{
    EXPECT_EQ(commands.OpenDesignFile(sample, model.GetAppRoot()), 0u);
    EXPECT_NE(model.GetAppRoot(), app);
    EXPECT_EQ(state.GetFilePath(model.GetAppRoot()), sample);
    EXPECT_EQ(manager.GetFullPath(), sample);

    fileDialog.Choose(sample);
    // The application root already holds the sample, so choosing it for the upload root gives 2
    // instead of loading it twice.
    EXPECT_EQ(commands.FileOpen(model.GetUploadRoot()), 2u) << "the file is open in the other root";
    ASSERT_FALSE(fileDialog.shown.empty());
    // Mode 1 is the open dialog; a save dialog records mode 0.
    EXPECT_EQ(fileDialog.shown.back().mode, 1);

    const std::string copy = folder / "Copy.tessary";
    // The copy has the same bytes under another path and is accepted, so the check for a file that
    // is already open does not go by content.
    std::filesystem::copy_file(sample, copy);
    fileDialog.Choose(copy);
    CSysXRoot* before = model.GetUploadRoot();
    EXPECT_EQ(commands.FileOpen(before), 0u);
    EXPECT_NE(model.GetUploadRoot(), before);
    EXPECT_EQ(state.GetFilePath(model.GetUploadRoot()), copy);

    // A drop goes to the application root. That root has this same file open, which is no reason
    // to refuse: the result 2 above concerned a file held by the other root.
    EXPECT_EQ(commands.DropFiles({sample}), 0u);
    EXPECT_EQ(state.GetFilePath(model.GetAppRoot()), sample);
}

TEST_F(DesignFileCommandsTest, OpensTheBundledSample)
{
    EXPECT_EQ(commands.OpenDesignFile(sampledesign::ShippedSamplePath(), model.GetAppRoot()), 0u);
    EXPECT_EQ(state.GetFilePath(model.GetAppRoot()), sampledesign::ShippedSamplePath());
}

TEST_F(DesignFileCommandsTest, OnlyDesignKindsAreOpened)
{
    // Besides a missing and a foreign suffix, the list has the capital forms of .tessary and of
    // .bin, the suffix under which a history log is imported.
    for (const char* name : {"A.TESSARY", "A", "A.txt", "A.BIN"})
        EXPECT_EQ(commands.OpenFileByExtension(Write(name), model.GetAppRoot()), 1u) << name;
    // The same root is still in place, so a refused name does not cost the user the open design.
    EXPECT_EQ(model.GetAppRoot(), app);
}

// A saved history log opened like a design goes into the application root's
// history, which it replaces and which then stays frozen on it; the root's
// history pane is shown and the root finishes loading as after a file.
TEST_F(DesignFileCommandsTest, AHistoryLogIsImportedIntoTheApplicationRootsHistory)
{
    auto* history = dynamic_cast<CHistoryBaseDE*>(app->FindHistoryLog());
    ASSERT_NE(history, nullptr);
    // A saved log is a 4-byte word and then its records; this one has none.
    const std::string path = Write("Saved.bin", std::string("\x12\x34\x56\x78", 4));

    // The refusal has to be tried before the import. A successful import leaves the history
    // paused, and the check that it is not paused could no longer hold.
    model.standAlone = true;
    EXPECT_EQ(commands.OpenFileByExtension(path, app), 1u) << "stand-alone: no history to import into";
    EXPECT_FALSE(history->IsPaused());
    EXPECT_TRUE(services.panes.historyNodes.empty());
    model.standAlone = false;

    // The captured log may already have such lines from creating the roots, so the test compares
    // counts: one more than before, not exactly one.
    const size_t finishedBefore = LinesContaining("File load finished!").size();
    EXPECT_EQ(commands.OpenFileByExtension(path, app), 0u);
    EXPECT_EQ(model.GetAppRoot(), app) << "the design stays open";
    EXPECT_TRUE(history->IsPaused()) << "the history shows the file's picture";
    // Exactly one entry, the application root: the refused attempt added none and the import shows
    // the history pane once.
    EXPECT_EQ(services.panes.historyNodes, std::vector<CXNode*>{app});
    EXPECT_EQ(LinesContaining("File load finished!").size(), finishedBefore + 1) << "the root finished loading";
    EXPECT_FALSE(GetApplicationState().HasOptionBits(CDesignFileCommands::kOptionImportingHistoryLog))
        << "set only while importing";
    EXPECT_TRUE(LinesContaining("History logs cannot be imported").empty());
}

TEST_F(DesignFileCommandsTest, DropIsRefusedWhileLiveAndForSeveralFiles)
{
    model.live = true;
    EXPECT_EQ(commands.DropFiles({sample}), 1u);
    // With the live flag off again, the number of files is the one thing left that can cause the
    // next refusal.
    model.live = false;
    EXPECT_EQ(commands.DropFiles({sample, sample}), 1u);
    EXPECT_EQ(model.GetAppRoot(), app);
}

TEST_F(DesignFileCommandsTest, AFileThatDoesNotLoadIsNotReportedOpened)
{
    // Two bytes are too few for a design's header, so this open fails on the content although the
    // name is that of a design.
    EXPECT_EQ(commands.OpenDesignFile(Write("Broken.tessary", "no"), model.GetAppRoot()), 1u);
}

TEST_F(DesignFileCommandsTest, SaveWritesAFileThatOpensAgain)
{
    ASSERT_EQ(commands.OpenDesignFile(sample, model.GetAppRoot()), 0u);
    CSysXRoot* root = model.GetAppRoot();
    // Without a mark for unsaved changes a plain save returns 1 and shows no dialog, although the
    // root has a file path.
    EXPECT_EQ(commands.SaveDesign(root, false), 1u) << "nothing changed: nothing to do";
    EXPECT_TRUE(fileDialog.shown.empty());

    state.changed.insert(root);
    // With the file removed, the open at the end can succeed only if the save really wrote it
    // anew.
    std::filesystem::remove(sample);
    EXPECT_EQ(commands.SaveDesign(root, false), 0u);
    EXPECT_TRUE(fileDialog.shown.empty());
    EXPECT_FALSE(state.HasUnsavedChanges(root));
    EXPECT_EQ(commands.OpenDesignFile(sample, model.GetAppRoot()), 0u);
}

TEST_F(DesignFileCommandsTest, SaveAsAsksEvenWithoutChangesAndAppendsTheSuffix)
{
    fileDialog.Choose(folder / "Renamed");
    // The second argument asks for Save As. The root has neither changes nor a path here, and a
    // plain save of an unchanged root would return 1.
    EXPECT_EQ(commands.SaveDesign(app, true), 0u);
    // The suffix is added before the path is stored, so "Renamed" gives "Renamed.tessary" as the
    // root's path, on disk and at the front of the recent list alike.
    EXPECT_EQ(state.GetFilePath(app), folder / "Renamed.tessary");
    EXPECT_TRUE(std::filesystem::exists(folder / "Renamed.tessary"));
    EXPECT_EQ(commands.RecentFiles().front(), folder / "Renamed.tessary");
}

TEST_F(DesignFileCommandsTest, ConvertedDesignSavesThroughTheDialog)
{
    state.SetFilePath(app, sample);
    state.changed.insert(app);
    // With a path and a change mark alone, the save would go straight to the sample file. The
    // option for a converted design is what brings up the dialog, and a successful save clears it.
    GetApplicationState().SetOptionBitsTo(kOptionLegacyConverted, true);
    fileDialog.Choose(folder / "Converted.tessary");
    EXPECT_EQ(commands.SaveDesign(app, false), 0u);
    EXPECT_EQ(fileDialog.shown.size(), 1u);
    EXPECT_FALSE(GetApplicationState().HasOptionBits(kOptionLegacyConverted));
}

TEST_F(DesignFileCommandsTest, FailedSaveKeepsTheChangesAndOffersAnotherName)
{
    // A folder where the file should be: the write fails.
    const std::string blocked = folder / "Blocked.tessary";
    std::filesystem::create_directory(blocked);
    state.SetFilePath(app, blocked);
    state.changed.insert(app);
    // Declining another name ends the save with an error and keeps the change mark, so the user's
    // work still counts as unsaved.
    dialogs.answer = DA_No;
    EXPECT_NE(commands.SaveDesign(app, false), 0u);
    EXPECT_TRUE(state.HasUnsavedChanges(app));
    ASSERT_FALSE(dialogs.asked.empty());
    EXPECT_EQ(dialogs.asked.back().buttons, DB_YesNo);

    // The path is still the blocked one, so this save fails first as well. Answering yes then
    // leads to the file dialog, and the root takes over the name under which the write succeeded.
    dialogs.answer = DA_Yes;
    fileDialog.Choose(folder / "Instead.tessary");
    EXPECT_EQ(commands.SaveDesign(app, false), 0u);
    EXPECT_FALSE(state.HasUnsavedChanges(app));
    EXPECT_EQ(state.GetFilePath(app), folder / "Instead.tessary");
}

TEST_F(DesignFileCommandsTest, AskToSaveChangesAnswers)
{
    struct Case {
        DialogAnswer answer;
        int result;
        // The result tells the caller whether to go on: 2 stops it, 0 lets it continue. No and Yes
        // both give 0 and differ in whether the file is written.
        bool written;
    } cases[] = {{DA_Cancel, 2, false}, {DA_No, 0, false}, {DA_Yes, 0, true}};
    for (const Case& c : cases) {
        // A file name for each answer keeps a file written in one case from being found in
        // another.
        const std::string path = folder / ("Ask" + std::to_string(c.answer) + ".tessary");
        state.SetFilePath(app, path);
        state.changed.insert(app);
        dialogs.answer = c.answer;
        EXPECT_EQ(commands.AskToSaveChanges(app), c.result);
        EXPECT_EQ(std::filesystem::exists(path), c.written);
    }
    state.changed.clear();
    dialogs.asked.clear();
    // A root without changes gives 0, the same as a declined save, and the user is not asked.
    EXPECT_EQ(commands.AskToSaveChanges(app), 0);
    EXPECT_TRUE(dialogs.asked.empty());
}

// The save question in each of its forms has its title and whole texts, and
// names the file when there is one.
TEST_F(DesignFileCommandsTest, TheSaveQuestionHasItsTitleAndTextsInEachForm)
{
    // Cancel makes the function return 2 and save nothing, so the same root and path can be used
    // again in the next case.
    dialogs.answer = DA_Cancel;
    const std::string path = folder / "Named.tessary";
    struct Case {
        const char* name;
        bool uploadRoot;
        bool live;
        bool named;
        uint32_t title;
        uint32_t firstText;
    };
    // The last two columns are text numbers. A live root changes both the title and the first
    // text; the upload root changes only the first text, from 834 to 2577.
    const Case cases[] = {
        {"a design with its file", false, false, true, 833, 834},
        {"an untitled design", false, false, false, 833, 834},
        {"the upload design", true, false, true, 833, 2577},
        {"a live system with its cache file", false, true, true, 837, 838},
        {"a live system without a file", false, true, false, 837, 838},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CSysXRoot* root = c.uploadRoot ? upload : app;
        state.changed = {root};
        state.live.clear();
        if (c.live)
            state.live.insert(root);
        state.SetFilePath(root, c.named ? path : std::string());
        dialogs.shown.clear();
        EXPECT_EQ(commands.AskToSaveChanges(root), 2);
        ASSERT_EQ(dialogs.shown.size(), 1u);
        const TaskDialogSpec& box = dialogs.shown.front();
        for (const std::string& fault : BoxTextFaults(box))
            ADD_FAILURE() << fault << "\n" << DescribeBox(box);
        EXPECT_EQ(box.title, GetLang().GetText(c.title));
        // Searching backwards from position 0 can match only at the start, so this checks that the
        // content begins with the text.
        EXPECT_EQ(box.content.rfind(GetLang().GetText(c.firstText), 0), 0u) << box.content;
        // Compares in both directions: the path has to appear when the root has one and must be
        // absent when it has none.
        EXPECT_EQ(box.content.find(path) != std::string::npos, c.named) << box.content;
        // A box with fewer than three buttons makes at() throw, which the test framework reports
        // as a failure of this test. The order of the buttons is part of the check.
        EXPECT_EQ(std::vector<int32_t>({box.buttons.at(0).id, box.buttons.at(1).id, box.buttons.at(2).id}),
                  std::vector<int32_t>({TA_Yes, TA_No, TA_Cancel}));
    }
    state.changed.clear();
    state.live.clear();
}

TEST_F(DesignFileCommandsTest, NewAfterCancelKeepsTheRootAndOtherwiseReplacesIt)
{
    state.changed.insert(app);
    dialogs.answer = DA_Cancel;
    EXPECT_EQ(commands.FileNew(app), 2u);
    EXPECT_EQ(model.GetAppRoot(), app);
    // No discards the changes and lets the command go on, so the result is 0 and the file manager
    // ends up with no path.
    dialogs.answer = DA_No;
    EXPECT_EQ(commands.FileNew(app), 0u);
    EXPECT_NE(model.GetAppRoot(), nullptr);
    EXPECT_EQ(manager.GetFullPath(), "");
}

TEST_F(DesignFileCommandsTest, RecentFilesKeepFourNewestFirst)
{
    std::vector<std::string> files;
    // The files have to exist on disk, because a missing file is not taken into the list, as the
    // last addition below shows.
    for (int i = 0; i < 5; ++i)
        files.push_back(Write("R" + std::to_string(i) + ".tessary"));
    for (int i = 0; i < 4; ++i)
        commands.AddToRecentFiles(files[i]);
    // After R0 to R3 the list is R3, R2, R1, R0. Adding R1 again moves it to the front without a
    // second entry: R1, R3, R2, R0. R4 then makes five, and R0 drops off the end.
    commands.AddToRecentFiles(files[1]);
    EXPECT_EQ(commands.RecentFiles(), (std::vector<std::string>{files[1], files[3], files[2], files[0]}));
    commands.AddToRecentFiles(files[4]);
    EXPECT_EQ(commands.RecentFiles(), (std::vector<std::string>{files[4], files[1], files[3], files[2]}));
    commands.AddToRecentFiles(folder / "missing.tessary");
    EXPECT_EQ(commands.FindRecentFile(folder / "missing.tessary"), -1);
    EXPECT_EQ(recent.files, commands.RecentFiles());
}

TEST_F(DesignFileCommandsTest, RecentFileOpensOrIsDroppedWhenMissing)
{
    const std::string gone = Write("Gone.tessary");
    commands.AddToRecentFiles(gone);
    // Added last, the sample is entry 0 and the removed file entry 1, so the first command number
    // plus 1 means the missing file.
    commands.AddToRecentFiles(sample);
    std::filesystem::remove(gone);
    EXPECT_FALSE(commands.OpenRecentFile(CDesignFileCommands::kFirstRecentFileCommand + 1));
    EXPECT_EQ(commands.RecentFiles(), std::vector<std::string>{sample});
    EXPECT_EQ(recent.files, std::vector<std::string>{sample});
    EXPECT_TRUE(commands.OpenRecentFile(CDesignFileCommands::kFirstRecentFileCommand));
    // One entry is left, so a command number three places on points past the end of the list and
    // has to be turned down.
    EXPECT_FALSE(commands.OpenRecentFile(CDesignFileCommands::kFirstRecentFileCommand + 3));
}

// The folder the program runs in, changed for one test.
struct WorkingFolder {
    explicit WorkingFolder(const std::filesystem::path& folder) { std::filesystem::current_path(folder); }
    // Restores the folder on every way out of the block, as the current folder belongs to the
    // whole process.
    ~WorkingFolder() { std::filesystem::current_path(before); }
    // This initializer runs before the constructor's body changes the folder, so it holds the
    // folder to go back to.
    std::filesystem::path before = std::filesystem::current_path();
};

TEST_F(DesignFileCommandsTest, RecentFilesAreAbsoluteNewestFirstAndSurviveARestart)
{
    // A store of its own keeps the fixture's commands, which use another one, out of this list.
    MemoryRecentFiles profile;
    const std::string other = folder / "Other.tessary";
    std::filesystem::copy_file(sample, other);
    {
        CDesignFileCommands running{roots, model, services.panes, state, manager, profile};
        {
            const WorkingFolder here(folder.path);
            // A file named on the command line comes relative to the folder started in.
            running.AddToRecentFiles("Sample.tessary");
            // Both spellings lead to the same absolute path, so they make one entry. The list is
            // compared after the old folder is back, which shows that the path was resolved when
            // it was added.
            running.AddToRecentFiles("./Sample.tessary");
        }
        EXPECT_EQ(running.RecentFiles(), std::vector<std::string>{sample});
        fileDialog.Choose(other);
        ASSERT_EQ(running.FileOpen(model.GetAppRoot()), 0u);
        EXPECT_EQ(running.RecentFiles(), (std::vector<std::string>{other, sample}));
        // Entry 1 is the sample. Opening it from the list moves it to the front, just as adding it
        // would.
        ASSERT_TRUE(running.OpenRecentFile(CDesignFileCommands::kFirstRecentFileCommand + 1));
        EXPECT_EQ(running.RecentFiles(), (std::vector<std::string>{sample, other}));
    }
    // The next start reads the list back from the profile as it was left.
    CDesignFileCommands next{roots, model, services.panes, state, manager, profile};
    EXPECT_EQ(next.RecentFiles(), (std::vector<std::string>{sample, other}));
}

TEST(DesignFileTitle, NameFileMarkAndProduct)
{
    const std::string untitled = "(" + GetLang().GetText(819) + ")";
    struct Case {
        bool omitFile;
        std::string path;
        bool changed;
        std::string title;
    } cases[] = {
        {false, "/d/Hall.tessary", false, "Sample - Hall.tessary - Tessary"},
        {false, "/d/Hall.tessary", true, "Sample - Hall.tessary* - Tessary"},
        {true, "/d/Hall.tessary", true, "Sample - Tessary"},
        {false, "", false, "Sample - " + untitled + " - Tessary"},
        // An untitled design that was edited shows its change like a named one.
        {false, "", true, "Sample - " + untitled + "* - Tessary"},
    };
    // The star belongs to the file part, directly after the name, so leaving out the file leaves
    // out the star too: a changed Hall.tessary then gives "Sample - Tessary".
    for (const Case& c : cases)
        EXPECT_EQ(CDesignFileCommands::FrameTitleText("Sample", true, c.omitFile, c.path, c.changed, "Tessary", false),
                  c.title);
    // With the second argument false the product name stands alone, even though a path is given.
    EXPECT_EQ(CDesignFileCommands::FrameTitleText("", false, false, "/d/a.tessary", false, "Tessary", false), "Tessary");
    EXPECT_EQ(CDesignFileCommands::FrameTitleText("S", true, true, "", false, "T", true),
              "S - T - " + GetLang().GetText(1246));
}

TEST(DesignFileBackups, QuestionOnlyAboveTheThreshold)
{
    RecordingDialogs dialogs;
    SetUserDialogs(&dialogs);
    dialogs.answer = DA_Yes;
    std::vector<std::string> opened;
    // The opener is static and this one refers to a local list, so it has to be replaced before
    // the test returns.
    CDesignFileCommands::SetFolderOpener([&](const std::string& path, const std::string&) { opened.push_back(path); });
    TempFolder folder{"tessary-backups"};
    const std::string backups = folder / "Backups";
    std::filesystem::create_directory(backups);
    // Exactly as many files as the threshold still raise no question. One more does, and its text
    // names the number found, 201.
    for (uint32_t i = 0; i < CDesignFileCommands::kBackupCleanUpThreshold; ++i)
        std::ofstream(backups + "/b" + std::to_string(i) + ".tessary") << "x";
    EXPECT_FALSE(CDesignFileCommands::CleanUpCacheBackups(backups));
    EXPECT_TRUE(dialogs.asked.empty());
    std::ofstream(backups + "/one-more.tessary") << "x";
    EXPECT_TRUE(CDesignFileCommands::CleanUpCacheBackups(backups));
    ASSERT_EQ(dialogs.asked.size(), 1u);
    EXPECT_NE(dialogs.asked[0].text.find("201"), std::string::npos);
    EXPECT_NE(dialogs.asked[0].text.find(folder.path), std::string::npos);
    EXPECT_EQ(opened, std::vector<std::string>{folder.path}) << "the folder above the backups";
    CDesignFileCommands::SetFolderOpener({});
    SetUserDialogs(nullptr);
}

} // namespace

TEST_F(DesignFileCommandsTest, RouterNamesNeverLeaveTheChosenFolder)
{
    // Both kinds of slash become "_", which makes the name a single path component. Dots inside a
    // longer name stay, but a name that is empty or just ".." is replaced by "Router".
    const std::pair<const char*, const char*> rows[] = {
        {"Router 1", "Router 1.tessary"},
        {"../../etc/passwd", ".._.._etc_passwd.tessary"},
        {"a\\b", "a_b.tessary"},
        {"..", "Router.tessary"},
        {"", "Router.tessary"},
    };
    for (const auto& [name, file] : rows)
        EXPECT_EQ(CDesignFileCommands::RouterFileName(name), file) << name;
}

TEST_F(DesignFileCommandsTest, SaveRouterFilesWritesOneLoadableFilePerRouter)
{
    ASSERT_EQ(commands.OpenDesignFile(sample, model.GetAppRoot()), 0u);
    CSysXRoot* root = model.GetAppRoot();
    TempFolder out{"tessary-router-files"};
    int picked = 0;
    const auto picker = [&] {
        // Counting the calls lets the test show that Cancel returns 2 before the folder is asked
        // for.
        ++picked;
        return out.path;
    };

    dialogs.answer = DA_Cancel;
    EXPECT_EQ(commands.SaveRouterFiles(root, picker), 2u);
    EXPECT_EQ(picked, 0) << "cancelled before the folder is asked";
    dialogs.answer = DA_Yes;
    EXPECT_EQ(commands.SaveRouterFiles(root, [] { return std::string(); }), 1u) << "no folder chosen";

    // Yes and No both write the files; Cancel alone stops. The two rounds share one folder, and
    // the count below still has to equal the number of routers, so the second round must reuse the
    // names of the first.
    for (DialogAnswer answer : {DA_Yes, DA_No}) {
        SCOPED_TRACE(answer);
        dialogs.answer = answer;
        EXPECT_EQ(commands.SaveRouterFiles(root, picker), 0u);
        size_t files = 0;
        for (const auto& entry : std::filesystem::directory_iterator(out.path)) {
            ++files;
            EXPECT_GT(std::filesystem::file_size(entry.path()), 0u);
            EXPECT_EQ(entry.path().extension(), ".tessary");
            // Each file opens again as a design of its own.
            EXPECT_EQ(commands.OpenDesignFile(entry.path().string(), model.GetUploadRoot()), 0u) << entry.path();
        }
        EXPECT_EQ(files, sampledesign::kSampleShape.routers);
    }
}

TEST(DesignFileRecentNames, RelativeBelowTheCurrentFolderAndShortened)
{
    const std::string longFolder = "/srv/projects/customers/north-wing/lighting/designs/2026";
    const std::pair<std::string, std::string> rows[] = {
        {"/home/user/sites/Plant.tessary", "/home/user"},  // below: relative
        {"/opt/Plant.tessary", "/home/user"},              // elsewhere: as it is
        {longFolder + "/Plant.tessary", "/home/user"},     // too long: the nearest folders
        {"relative/Plant.tessary", "/home/user"},
    };
    // The long path has 70 characters. Leading folders give way to "..." until the rest fits:
    // starting at north-wing it has 50, and keeping customers as well would make 60. A path that
    // is already relative stays as it is.
    const std::string expected[] = {"sites/Plant.tessary", "/opt/Plant.tessary", ".../north-wing/lighting/designs/2026/Plant.tessary",
                                    "relative/Plant.tessary"};
    for (size_t i = 0; i < std::size(rows); ++i) {
        const std::string shown = CDesignFileCommands::RecentFileDisplayName(rows[i].first, rows[i].second);
        EXPECT_EQ(shown, expected[i]) << rows[i].first;
        EXPECT_LE(shown.size(), CDesignFileCommands::kRecentFileNameLength);
    }
}
