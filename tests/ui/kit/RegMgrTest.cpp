/*
 * Checks a settings store with registry-style keys that is kept in an INI file, and the grid
 * layout store built on it. Writes return 0 on success, and reads fall back to a default when a
 * value is missing or unusable. Several tests close one store and open another on the same file,
 * which shows that values were really written. Layouts fall back to built-in ones for known view
 * titles.
 */
#include "ui/kit/RegMgr.h"

#include <gtest/gtest.h>

#include <QSettings>

#include <filesystem>
#include <fstream>

#include "diagnostics/Diagnostics.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"
#include "ui/kit/RegMgrGrid.h"

TEST(RegMgr, ValuesLastBeyondTheStoreUnderTheirKey)
{
    TempFolder folder;
    const std::string file = folder / "settings.ini";
    {
        // The block ends the first store before the second opens the same file.
        CRegMgr store("Options\\Dialog", file);
        ASSERT_TRUE(store.IsOpen());
        EXPECT_EQ(store.GetKeyPath(), "Software\\BRENIK\\Tessary Du10\\Options\\Dialog");
        EXPECT_EQ(store.SetDWord("Width", 0xFFFFFFFFu), 0);
        EXPECT_EQ(store.SetString("Name", "Büro Nord"), 0);
    }
    CRegMgr again("Options\\Dialog", file);
    EXPECT_EQ(again.GetDWord("Width"), 0xFFFFFFFFu);
    EXPECT_EQ(again.GetString("Name"), "Büro Nord");
    // The parent key must not see a value that was stored under its subkey.
    CRegMgr other("Options", file);
    EXPECT_EQ(other.GetString("Name", "none"), "none");
    QSettings raw(QString::fromStdString(file), QSettings::IniFormat);
    // In the file the key's backslash has become a slash, and the prefix shown by GetKeyPath is
    // absent.
    EXPECT_EQ(raw.value("Options/Dialog/Width").toUInt(), 0xFFFFFFFFu);
}

TEST(RegMgr, MissingValuesGiveTheirDefaults)
{
    TempFolder folder;
    CRegMgr store("", folder / "settings.ini");
    const uint32_t seven = 7;
    EXPECT_EQ(store.GetDWord("Missing"), 0u);
    // The numeric default is passed by pointer, and without one the result is 0. Text that is no
    // number counts as missing, so "Text" gives 7 further down.
    EXPECT_EQ(store.GetDWord("Missing", &seven), 7u);
    EXPECT_EQ(store.GetString("Missing"), "");
    EXPECT_EQ(store.GetString("Missing", "fallback"), "fallback");
    ASSERT_EQ(store.SetString("Text", "not a number"), 0);
    EXPECT_EQ(store.GetDWord("Text", &seven), 7u);
}

TEST(RegMgr, AKeyThatCannotBeOpenedReadsDefaultsAndFailsWrites)
{
    TempFolder folder;
    // A regular file stands where a folder would be needed, so no settings file can be created
    // beneath it.
    const std::string blocker = folder / "file";
    std::ofstream(blocker) << "x";
    CaptureLog();
    DiagnosticsFeatureEntry entry = GetDiagnostics().GetFeatureEntry(DF_INFO);
    entry.enabled = 1;
    entry.maxLevel = DL_DETAIL;
    // Logging must be enabled before the store is constructed, because the open error is logged
    // during construction.
    GetDiagnostics().SetFeatureEntry(DF_INFO, entry);
    CRegMgr store("Views", blocker + "/settings.ini");
    EXPECT_FALSE(store.IsOpen());
    EXPECT_FALSE(LinesContaining("CRegMgr - Error - Could not open the registry key Software\\BRENIK").empty());
    EXPECT_EQ(store.GetDWord("Any"), 0u);
    EXPECT_EQ(store.GetString("Any", "d"), "d");
    EXPECT_FALSE(LinesContaining("GetString - Error - Could not retrieve the registry value").empty());
    EXPECT_NE(store.SetDWord("Any", 1), 0);
    EXPECT_NE(store.SetString("Any", "t"), 0);
}

TEST(RegMgr, TheUsersStoreLivesInTheConfigFolder)
{
    TempFolder folder;
    // This path applies to the whole process. The store below gets no file name, so it uses this
    // folder.
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, QString::fromStdString(folder.path));
    {
        CRegMgr store("Views");
        ASSERT_TRUE(store.IsOpen());
        ASSERT_EQ(store.SetDWord("Count", 3), 0);
    }
    EXPECT_TRUE(std::filesystem::exists(folder.Path() / "BRENIK" / "Tessary Du10.ini"));
    EXPECT_EQ(CRegMgr("Views").GetDWord("Count"), 3u);
}

TEST(RegMgrGrid, BuiltInLayoutsFillInForKnownViews)
{
    TempFolder folder;
    CRegMgrGrid store(folder / "settings.ini");
    EXPECT_EQ(store.GetGridDimensions("Scene Table"),
              "<WndPlacement> 493 149 931 607 <NoCustomWidths> 3 <ColWidths> 25 150 28 <NoCustomHeights> 5 "
              "<RowHeights> 33 22 22 116 22 <ColTransposeWidths> 60 60 60 60 60 <RowTransposeHeights> 22 22 22 "
              "<TransposeStatus> 0 <ColSorts> 0 0 ");
    for (const char* title : {"Routers View", "Scene Table", "DALI History", "History", "Event Log", "Routing View",
                              "Scheduler View", "Diagnostic Log", "RVOX History"}) {
        // The assertion comes first because the comparison below would otherwise build a string
        // from a null pointer.
        ASSERT_NE(CRegMgrGrid::BuiltInLayout(title), nullptr) << title;
        EXPECT_EQ(store.GetGridDimensions(title), CRegMgrGrid::BuiltInLayout(title));
    }
    // Titles must match exactly: another case, a trailing space or an unknown title gives an empty
    // layout.
    for (const char* title : {"scene table", "Scene Table ", "Other View", ""})
        EXPECT_EQ(store.GetGridDimensions(title), "") << title;
}

TEST(RegMgrGrid, StoredLayoutsOfAnyLengthReadBack)
{
    TempFolder folder;
    const std::string file = folder / "settings.ini";
    // The 300 digits make the layout long enough to expose a cut at a fixed length such as 256.
    const std::string longLayout = "<WndPlacement> 1 2 3 4 <NoCustomWidths> 60 <ColWidths>" + std::string(300, '7');
    {
        CRegMgrGrid store(file);
        ASSERT_EQ(store.SetGridDimensions("Scene Table", longLayout), 0);
        ASSERT_EQ(store.SetGridDimensions("My View", "<ColSorts> 1 0 "), 0);
    }
    CRegMgrGrid store(file);
    // "Scene Table" also has a built-in layout, and the stored one takes precedence over it.
    EXPECT_EQ(store.GetGridDimensions("Scene Table"), longLayout);
    EXPECT_EQ(store.GetGridDimensions("My View"), "<ColSorts> 1 0 ");
    QSettings raw(QString::fromStdString(file), QSettings::IniFormat);
    EXPECT_EQ(raw.value("Views/GridDimensions/My View").toString(), "<ColSorts> 1 0 ");
}
