/*
 * Runs the design file manager on real files in temporary folders, while fakes stand in for the
 * file dialog and the message boxes, hand out prepared answers and record what was asked. A save
 * goes to the full path, or to one asked for in a dialog when that path cannot be used, and the
 * written file is proved by loading it again. A result of 0 means done, and 2 means that no usable
 * path came out of the dialog. The dialogs, products and option bits are shared by the process, so
 * the fixture puts them back after a test.
 */
#include "ui/shell/SysXFileMngr.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <memory>

#include "model/ApplicationState.h"
#include "settings/UserProfile.h"
#include "system/SysXRoot.h"
#include "tests/support/LogCapture.h"
#include "tests/support/RecordingDialogs.h"
#include "tests/support/SampleDesign.h"
#include "tests/support/TempFolder.h"
#include "tests/ui/shell/ShellFileFakes.h"

namespace {

class SysXFileMngrTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CaptureLog();
        SetUserDialogs(&dialogs);
        sampledesign::LoadBuiltInProducts(data.path);
        manager.GetFileDialogSettings().extensions = {"tessary"};
        design = sampledesign::NewDesignRoot();
        // A fatal failure in SetUp keeps GoogleTest from running the test body, so no test works
        // on a half-built design.
        ASSERT_TRUE(sampledesign::BuildDesign(*design, sampledesign::kSampleShape));
    }
    void TearDown() override
    {
        // The design goes before the products are unloaded, the reverse of the order in SetUp. The
        // dialogs pointer is cleared because the fake it points to dies with the fixture.
        design.reset();
        sampledesign::UnloadProducts();
        SetUserDialogs(nullptr);
        GetApplicationState().SetOptionBitsTo(kOptionLegacyConverted, false);
    }
    static bool Loads(const std::string& path)
    {
        // The file is read into a new root, so a success owes nothing to the design that was
        // saved.
        std::unique_ptr<CSysXRoot> again = sampledesign::NewDesignRoot();
        CWin32FileMngr file(path);
        return file.StartThread(again.get(), false) == 0;
    }

    TempFolder data{"tessary-shell-data"};
    TempFolder folder{"tessary-shell-files"};
    RecordingDialogs dialogs;
    // The manager is built on this fake, so the fake is declared first and outlives it.
    QueuedFileDialog fileDialog;
    CSysXFileMngr manager{fileDialog};
    std::unique_ptr<CSysXRoot> design;
};

TEST_F(SysXFileMngrTest, AcceptsListedExtensionsAndAppendsTheDefaultToBareNames)
{
    // In "/d.x/a" the dot belongs to the folder, so the name still counts as bare and becomes
    // "/d.x/a.tessary". "/d/a.txt" is refused while only "tessary" is listed, which leaves the
    // path empty, and is taken as it stands once "*" is listed too.
    struct Case {
        std::vector<std::string> extensions;
        std::string chosen;
        uint32_t result;
        std::string path;
    } cases[] = {
        {{"tessary"}, "/d/a.tessary", 0, "/d/a.tessary"},
        {{"tessary"}, "/d/a", 0, "/d/a.tessary"},
        {{"tessary"}, "/d.x/a", 0, "/d.x/a.tessary"},
        {{"tessary"}, "/d/a.txt", 2, ""},
        {{"tessary", "*"}, "/d/a.txt", 0, "/d/a.txt"},
    };
    for (const Case& c : cases) {
        // A dialog and a manager for each case keep queued answers and settings from reaching the
        // next one.
        QueuedFileDialog answers;
        CSysXFileMngr files(answers);
        files.GetFileDialogSettings().extensions = c.extensions;
        answers.Choose(c.chosen);
        std::string path;
        EXPECT_EQ(files.ShowFileDialog(path), c.result) << c.chosen;
        EXPECT_EQ(path, c.path) << c.chosen;
    }
}

TEST_F(SysXFileMngrTest, RefusedNameAsksAgainUntilAnAcceptedOne)
{
    // OK to the message about the refused name leads back to the file dialog, hence two dialogs
    // shown but one question asked.
    dialogs.answer = DA_OK;
    fileDialog.Choose("/d/a.txt");
    fileDialog.Choose("/d/b.tessary");
    std::string path;
    EXPECT_EQ(manager.ShowFileDialog(path), 0u);
    EXPECT_EQ(path, "/d/b.tessary");
    EXPECT_EQ(fileDialog.shown.size(), 2u);
    ASSERT_EQ(dialogs.asked.size(), 1u);
    EXPECT_EQ(dialogs.asked[0].buttons, DB_OKCancel);
}

TEST_F(SysXFileMngrTest, ModeFollowsTheOperationAndTheProposedNameServesOneDialog)
{
    // No answer is queued, as what each dialog was shown is all that counts here: kind 1 gives
    // mode 1, and kind 4 gives mode 0.
    manager.SetDialogKind(1);
    std::string path;
    manager.ShowFileDialog(path);
    EXPECT_EQ(fileDialog.shown.back().mode, 1);

    manager.GetFileDialogSettings().fileName = "Hall";
    manager.SetDialogKind(4);
    manager.ShowFileDialog(path);
    // The first of these two dialogs uses up the proposed "Hall", so this one starts with an empty
    // name.
    manager.ShowFileDialog(path);
    ASSERT_EQ(fileDialog.shown.size(), 3u);
    EXPECT_EQ(fileDialog.shown[1].mode, 0);
    EXPECT_EQ(fileDialog.shown[1].fileName, "Hall");
    EXPECT_EQ(fileDialog.shown[2].fileName, "");
}

TEST_F(SysXFileMngrTest, SaveWritesAFileThatLoadsAgainAndClearsTheConvertedMark)
{
    // The mark is set by hand so that the save has something to clear.
    GetApplicationState().SetOptionBitsTo(kOptionLegacyConverted, true);
    manager.SetFullPath(folder / "Hall.tessary");
    EXPECT_EQ(manager.SaveToFile(design.get()), 0u);
    EXPECT_TRUE(fileDialog.shown.empty());
    EXPECT_TRUE(Loads(folder / "Hall.tessary"));
    EXPECT_FALSE(GetApplicationState().HasOptionBits(kOptionLegacyConverted));
}

TEST_F(SysXFileMngrTest, MissingFolderOrPathAsksForAPathWithTheNodesName)
{
    // An empty path and a path into a folder that does not exist must end the same way, in a save
    // dialog.
    for (const std::string& start : {std::string(), folder / "missing/Hall.tessary"}) {
        manager.SetFullPath(start);
        fileDialog.Choose(folder / "Chosen");
        // Clearing the record lets each round count its own dialog.
        fileDialog.shown.clear();
        EXPECT_EQ(manager.SaveToFile(design.get()), 0u);
        ASSERT_EQ(fileDialog.shown.size(), 1u);
        EXPECT_EQ(fileDialog.shown[0].mode, 0);
        // The proposal is the design's own name, not the "Hall" of the unusable path.
        EXPECT_EQ(fileDialog.shown[0].fileName, design->GetName(0));
        EXPECT_EQ(manager.GetFullPath(), folder / "Chosen.tessary");
        EXPECT_TRUE(Loads(folder / "Chosen.tessary"));
    }
}

TEST_F(SysXFileMngrTest, CancelledDialogIsNotASave)
{
    manager.SetFullPath(std::string());
    EXPECT_EQ(manager.SaveToFile(design.get()), 2u);
}

TEST_F(SysXFileMngrTest, ExistingFileOfAnUnlistedExtensionIsKeptAndAnotherNameAsked)
{
    const std::string other = folder / "Hall.txt";
    { std::FILE* f = std::fopen(other.c_str(), "w"); ASSERT_NE(f, nullptr); std::fputs("keep", f); std::fclose(f); }
    manager.SetFullPath(other);
    EXPECT_EQ(manager.SaveToFile(design.get()), 2u);
    // Still the four bytes of "keep": the file was neither emptied nor overwritten before the
    // other name was asked for.
    EXPECT_EQ(std::filesystem::file_size(other), 4u);
    EXPECT_EQ(fileDialog.shown.size(), 1u);
}

TEST_F(SysXFileMngrTest, ReadOnlyFileAsksForAnotherPath)
{
    const std::string locked = folder / "Locked.tessary";
    manager.SetFullPath(locked);
    // The first save makes a genuine design file, so what the second one objects to is the missing
    // write permission.
    ASSERT_EQ(manager.SaveToFile(design.get()), 0u);
    chmod(locked.c_str(), 0444);
    fileDialog.Choose(folder / "Free.tessary");
    EXPECT_EQ(manager.SaveToFile(design.get()), 0u);
    EXPECT_EQ(manager.GetFullPath(), folder / "Free.tessary");
    ASSERT_EQ(dialogs.asked.size(), 1u);
    EXPECT_EQ(dialogs.asked[0].icon, DialogIcon::Warning);
    EXPECT_TRUE(Loads(folder / "Free.tessary"));
}

} // namespace

TEST(SysXFileMngrBackups, TheTimeTextHasNoColons)
{
    // std::tm counts years from 1900 and months from 0, so month 2 comes out as 03. The single
    // digits 5, 7 and 9 are padded to two. Windows does not allow a colon in a file name, hence
    // the dots in the time.
    std::tm time{};
    time.tm_year = 2024 - 1900;
    time.tm_mon = 2;
    time.tm_mday = 5;
    time.tm_hour = 14;
    time.tm_min = 7;
    time.tm_sec = 9;
    EXPECT_EQ(CSysXFileMngr::BackupTimeText(time), " - 2024.03.05 14.07.09");
}

TEST_F(SysXFileMngrTest, ABackupCopyGoesToTheSystemsBackupsFolder)
{
    TempFolder repository{"tessary-repository"};
    // The profile outlives this test, so the last line puts the old path back.
    const std::string before = GetUserProfile().GetString("Repository Path");
    GetUserProfile().SetString("Repository Path", repository.path);
    // A name that would climb out of the repository stays one folder in it.
    design->SetName("../Site", false);
    EXPECT_EQ(manager.SaveBackupCopy(design.get(), " - auto save"), 0u);
    // The slash of "../Site" has become an underscore, which takes away its meaning as a step up.
    const std::string folder = repository / ".._Site/Backups";
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        files.push_back(entry.path());
    ASSERT_EQ(files.size(), 1u);
    const std::string name = files.front().filename().string();
    // The time stands between the name and the suffix and changes from run to run, so only the
    // parts around it are compared.
    EXPECT_EQ(name.rfind(".._Site - ", 0), 0u) << name;
    EXPECT_NE(name.find(" - auto save.tessary"), std::string::npos) << name;
    EXPECT_TRUE(Loads(files.front().string()));
    GetUserProfile().SetString("Repository Path", before);
}
