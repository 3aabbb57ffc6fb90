// The diagnostic report: the gathering from the application root, its rows,
// and the options' presets as the dialog keeps them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "foundation/CSLockGuard.h"
#include "foundation/ExLock.h"
#include "foundation/Lang.h"
#include "model/XNode.h"
#include "settings/MachineProfile.h"
#include "tests/settings/ProfileTestHome.h"
#include "tests/support/LogCapture.h"
#include "tests/support/StandInNodes.h"
#include "ui/reports/DiagnosticReportDoc.h"
#include "ui/reports/DiagnosticReportViewModel.h"
#include "ui/reports/DiagnosticsDialogModel.h"

using namespace standin;

namespace {

// Sample data: the texts the tests read in place of the language file's.
const std::map<uint32_t, std::string> kSampleTexts = {
    {476, "Sample Standard"}, {467, "Sample Extended"}, {484, "Sample Complete"}, {477, "Sample Missing"},
    {481, "Preset"},          {1260, "New"},            {485, "Sample bit 28"},   {487, "Sample ungrouped loads"},
    {464, "Sample RVox"},
};

// The English file with the sample texts put in, read as the language.
void ReadSampleLanguage(const TempFolder& folder)
{
    // Read in binary so that the byte order mark and the CR LF pairs arrive unchanged on every
    // platform; the code below depends on both.
    std::ifstream in(CLang::GetLanguageFolder() + "/en.LNG", std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The mark must go before the split, or it would become part of the first line. It is written
    // back in front of the output.
    if (bytes.compare(0, 3, "\xEF\xBB\xBF") == 0)
        bytes.erase(0, 3);
    std::vector<std::string> lines;
    // Whatever follows the last line break is kept as a line, even when it is empty, so joining
    // the lines again restores the file's ending.
    for (size_t start = 0;;) {
        const size_t end = bytes.find("\r\n", start);
        lines.push_back(bytes.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos)
            break;
        start = end + 2;
    }
    for (const auto& [id, text] : kSampleTexts) {
        // Text N sits at index N + 1, so the list needs at least N + 2 lines: text 1260 goes to
        // index 1261 and needs 1262 lines. Missing lines are filled in as empty ones.
        if (lines.size() < id + 2)
            lines.resize(id + 2);
        lines[id + 1] = text; // text N is on 1-based line N + 2
    }
    std::string out = "\xEF\xBB\xBF";
    // The break goes between lines and not after the last one, the exact reverse of the split.
    for (size_t i = 0; i < lines.size(); ++i)
        out += lines[i] + (i + 1 < lines.size() ? "\r\n" : "");
    const std::string path = folder / "en.LNG";
    // The stream is a temporary and closes at the end of this statement, so the file is complete
    // before it is read below.
    std::ofstream(path, std::ios::binary) << out;
    ASSERT_TRUE(GetLang().ReadLanguageFile(path));
    // Reading one sample text back proves that the line offset above matches the one the language
    // reader uses.
    ASSERT_EQ(GetLang().GetText(477), "Sample Missing");
}

// A node standing alone with a name at an address of its own.
class NamedNode : public StandInNode {
public:
    NamedNode(uint32_t id, std::string name) : StandInNode(kDeviceKind, id), m_Name(std::move(name)) {}
    // The context is ignored, so a test sees the same name however it is asked for.
    std::string GetNameAtAddress(uint32_t /*context*/) const override { return m_Name; }

private:
    std::string m_Name;
};

// The application root: notes each gathering's context and reports the
// findings whose bits the context asks for.
class FindingsRoot : public CapturingRoot {
public:
    // A finding is reported when it shares at least one bit with the context, and it keeps all of
    // its bits. A finding of 0x21 asked for with 0x1 is therefore passed on as 0x21. The context
    // is noted even when nothing matches.
    void GetDiagnosticsData(std::vector<DiagnosticsRecord>& list, uint32_t context,
                            std::vector<uint32_t>& counters) override
    {
        contexts.push_back(context);
        countersSize = counters.size();
        for (const DiagnosticsRecord& finding : findings) {
            if ((finding.failedChecks & context) != 0)
                list.push_back(finding);
        }
    }
    // Grows with every call, so a test that generates more than once has to clear it in between.
    std::vector<uint32_t> contexts;
    size_t countersSize = 0;
    std::vector<DiagnosticsRecord> findings;
};

class DiagnosticReportTest : public ::testing::Test {
protected:
    // The sample language is read before the root is installed, so the texts are in place before a
    // test can generate a report.
    void SetUp() override
    {
        CaptureLog();
        RegisterStandInProducts();
        ReadSampleLanguage(folder);
        root = std::make_unique<FindingsRoot>();
        CXNode::SetAppRoot(root.get());
    }
    // The global pointer is cleared before the root it points to is destroyed.
    void TearDown() override
    {
        CXNode::SetAppRoot(nullptr);
        root.reset();
    }

    TempFolder folder{"diagnostic-report"};
    std::unique_ptr<FindingsRoot> root;
};

// Flattens the table into one string for each row, so that a single comparison covers headings,
// order and record indexes. Headings appear in brackets and records as their first item followed
// by the index. A record without an index shows #999, which stands out in a failure.
std::vector<std::string> Shown(const CDiagnosticReportViewModel& view)
{
    std::vector<std::string> shown;
    const CReportTable& table = view.Table();
    for (const ReportRow& row : table.GetRows()) {
        if (row.isGroup)
            shown.push_back("[" + row.groupText + "]");
        else
            shown.push_back(table.GetRecords()[row.record].items[0].value + " #" +
                            std::to_string(table.RecordIndexOf(row).value_or(999)));
    }
    return shown;
}

} // namespace

TEST_F(DiagnosticReportTest, InputConflictsAreCountedBeforeTheFindingsAreGathered)
{
    struct Case {
        uint32_t mask;
        std::vector<uint32_t> contexts;
    };
    // Bit 0x4 brings a separate first pass with 0x40000, and the order of the two passes is part
    // of what is compared. That value lies above the 17 category bits of 0x1FFFF, so it can't be
    // mistaken for a chosen category. Masks without 0x4, such as 0x380, gather once.
    const Case cases[] = {
        {0x4, {0x40000, 0x4}},
        {0x1, {0x1}},
        {0x5, {0x40000, 0x5}},
        {0x380, {0x380}},
        {0x1FFFF, {0x40000, 0x1FFFF}},
    };
    for (const Case& c : cases) {
        // The fixture's root serves all cases, so the contexts of the case before must go.
        root->contexts.clear();
        CDiagnosticReportDoc document;
        document.Generate(c.mask);
        EXPECT_EQ(root->contexts, c.contexts) << std::hex << c.mask;
        EXPECT_EQ(root->countersSize, CDiagnosticReportDoc::kCounterCount);
    }
}

TEST_F(DiagnosticReportTest, WithoutAnApplicationRootNothingIsGathered)
{
    // Only the global pointer is cleared. The root object lives on in the fixture, and its empty
    // context list shows that it wasn't called.
    CXNode::SetAppRoot(nullptr);
    CDiagnosticReportDoc document;
    CDiagnosticReportViewModel view(&document);
    document.AddView(&view);
    document.Generate(0x1);
    EXPECT_TRUE(root->contexts.empty());
    EXPECT_EQ(document.GetRecordCount(), 0u);
    // Exactly one assertion is expected, so neither the document nor the attached view may report
    // a second one.
    EXPECT_EQ(LinesContaining("Assert").size(), 1u);
}

TEST_F(DiagnosticReportTest, EachFindingShowsOnceUnderEachOfItsCategories)
{
    NamedNode lamp(1, "Lamp @ .1.2");
    NamedNode line(2, "Line @ .1");
    NamedNode other(3, "Condition @ .C.4");
    // Held by a pointer so that the test can delete this node while the document still has a
    // record of it.
    auto gone = std::make_unique<NamedNode>(4, "Gone @ .1.9");
    DiagnosticsRecord first(&lamp, 0x1);
    first.text = "bit 28 set";
    // This finding has two bits, 0x1 and 0x20, so it must show under both headings while remaining
    // a single record.
    DiagnosticsRecord second(&line, 0x1 | 0x20);
    second.detail = "a --> b --> a";
    second.associated = &other;
    DiagnosticsRecord third(gone.get(), 0x20);
    root->findings = {first, second, third};

    CDiagnosticReportDoc document;
    CDiagnosticReportViewModel view(&document);
    document.AddView(&view);
    // The mask 0x21 is bits 0 and 5, the two categories used above. The view fills its table
    // during this call, when all three nodes still exist.
    document.Generate(0x21);
    ASSERT_EQ(document.GetRecordCount(), 3u);
    {
        // The node is deleted with the global node lock held. The braces end the guard before the
        // table is filled again.
        CCSLockGuard guard(&CXNode::GetGlobalLock(), "test");
        gone.reset(); // deleted between gathering and display
    }
    // The table still holds the rows made before the deletion, so it is emptied and refilled from
    // the document's records.
    view.Table().Clear();
    view.AddRecords();

    // The deleted node's finding is left out without a blank row. The line appears twice with the
    // same #1, because the number names the record and not the row.
    EXPECT_EQ(Shown(view), (std::vector<std::string>{
                               "[Sample bit 28]",
                               "Lamp @ .1.2 #0",
                               "Line @ .1   [a --> b --> a] #1",
                               "[Sample ungrouped loads]",
                               "Line @ .1   [a --> b --> a] #1",
                           }));
    EXPECT_TRUE(view.Table().GetColumns()[1].hidden) << "the category is shown by the group headings";
    for (size_t c = 0; c < view.Table().GetColumns().size(); ++c)
        EXPECT_FALSE(view.Table().GetColumns()[c].caption.empty()) << "column " << c << " has a header";
    EXPECT_EQ(view.Table().GetRecords()[0].items[2].value, "bit 28 set");

    EXPECT_EQ(document.GetRecordNodes(1), std::make_pair(static_cast<CXNode*>(&line), static_cast<CXNode*>(&other)));
    // The valid indexes are 0 to 2; one past the end gives a pair of null pointers.
    EXPECT_EQ(document.GetRecordNodes(3), std::make_pair(static_cast<CXNode*>(nullptr), static_cast<CXNode*>(nullptr)));
}

TEST_F(DiagnosticReportTest, ADetailShowsInBracketsAfterThreeBlanks)
{
    struct Case {
        const char* detail;
        const char* text;
    };
    // Only an empty detail drops the brackets. A single blank counts as a detail and isn't
    // trimmed.
    const Case cases[] = {{"", "Lamp @ .1.2"}, {"detail", "Lamp @ .1.2   [detail]"}, {" ", "Lamp @ .1.2   [ ]"}};
    for (const Case& c : cases)
        EXPECT_EQ(CDiagnosticReportViewModel::FindingText("Lamp @ .1.2", c.detail), c.text) << c.detail;
}

namespace {

class DiagnosticsDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CaptureLog();
        ReadSampleLanguage(languageFolder);
        // The profile reads this file when it starts, so it must be written first. An empty object
        // gives a profile without stored presets.
        WriteText(home.MachineFile(CMachineProfile::kFileName), "{}");
        profile = std::make_unique<CMachineProfile>();
        ASSERT_EQ(profile->Start(), 0);
    }

    // Lists the checked categories in rising order, so the expected lists must be sorted too.
    std::vector<uint32_t> Checked(const CDiagnosticsDialogModel& dialog) const
    {
        std::vector<uint32_t> checked;
        for (uint32_t c = 0; c < CDiagnosticsDialogModel::kCategoryCount; ++c) {
            if (dialog.IsChecked(c))
                checked.push_back(c);
        }
        return checked;
    }

    // Turns an identifier into a position in the list, which is what ChoosePreset takes. The two
    // differ: the new-preset entry has identifier 65535 but simply stands last. A missing
    // identifier is reported with EXPECT, since ASSERT can't be used in a function that returns a
    // value.
    size_t EntryOf(const CDiagnosticsDialogModel& dialog, uint32_t id) const
    {
        const auto& entries = dialog.Entries();
        const auto it = std::find_if(entries.begin(), entries.end(), [&](const auto& e) { return e.id == id; });
        EXPECT_NE(it, entries.end()) << id;
        return static_cast<size_t>(it - entries.begin());
    }

    // Reads the presets from the profile and not from the dialog, so a test sees what was really
    // stored.
    std::vector<ReportPreset> Stored() const
    {
        std::vector<ReportPreset> presets;
        profile->GetReportPresets(CDiagnosticsDialogModel::kPresetsEntry, presets);
        return presets;
    }

    ProfileTestHome home;
    TempFolder languageFolder{"diagnostic-dialog"};
    // Declared last and so destroyed first, while the folders above still exist.
    std::unique_ptr<CMachineProfile> profile;
};

} // namespace

TEST_F(DiagnosticsDialogTest, ABuiltInPresetChecksExactlyItsCategories)
{
    struct Case {
        uint32_t id;
        std::vector<uint32_t> categories;
    };
    // The first preset comes back at the end, after the one that checks all 17 categories. If
    // choosing a preset only added boxes, this last case would still show all of them.
    const Case cases[] = {
        {4, {7, 8, 9}},
        {1, {0, 1, 8, 9, 15, 16}},
        {2, {0, 1, 2, 5, 6, 7, 8, 9, 13, 14, 15, 16}},
        {3, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}},
        {4, {7, 8, 9}}, // after all of them: the boxes are set, not added to
    };
    CDiagnosticsDialogModel dialog(*profile);
    // A new dialog has no preset chosen and no box checked, so there is nothing to generate yet.
    EXPECT_EQ(dialog.Chosen(), std::nullopt);
    EXPECT_FALSE(dialog.CanGenerate());
    for (const Case& c : cases) {
        dialog.ChoosePreset(EntryOf(dialog, c.id));
        EXPECT_EQ(Checked(dialog), c.categories) << c.id;
        EXPECT_TRUE(dialog.CanGenerate());
        // A built-in preset can be used but neither saved nor renamed.
        EXPECT_FALSE(dialog.CanSave());
        EXPECT_FALSE(dialog.IsNameEditable());
    }
}

TEST_F(DiagnosticsDialogTest, ANewPresetTakesTheNextFreeIdentifier)
{
    using List = std::vector<ReportPreset>;
    struct Case {
        List stored;
        std::optional<uint32_t> id;
    };
    // The expected identifier follows the last entry in the list and not the highest one: 7 then 5
    // gives 6. Identifiers already stored are passed over, and the search returns to 5 instead of
    // reaching 65535. With 5 and 65534 stored it returns to 5, finds it taken and gives 6.
    const Case cases[] = {
        {{}, 5u},
        {{{5, "a", 1}, {7, "b", 1}}, 8u},
        {{{7, "a", 1}, {5, "b", 1}}, 6u},
        {{{5, "a", 1}, {7, "b", 1}, {6, "c", 1}}, 8u},    // last + 1 is stored already
        {{{65534, "a", 1}}, 5u},                          // never the new-preset entry's 65535
        {{{5, "a", 1}, {65534, "b", 1}}, 6u},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CDiagnosticsDialogModel::NextPresetId(c.stored), c.id) << c.stored.size() << " stored";
}

TEST_F(DiagnosticsDialogTest, SavingNewPresetsStoresThemUnderTheNextIdentifiers)
{
    ASSERT_TRUE(profile->AddReportPreset(CDiagnosticsDialogModel::kPresetsEntry, {5, "Preset 2", 0x3}));
    ASSERT_TRUE(profile->AddReportPreset(CDiagnosticsDialogModel::kPresetsEntry, {7, "Lines", 0x2}));
    CDiagnosticsDialogModel dialog(*profile);
    // Four built-in presets, the two stored above and the new-preset entry, which closes the list.
    ASSERT_EQ(dialog.Entries().size(), 4u + 2u + 1u);
    EXPECT_EQ(dialog.Entries().back().id, 65535u);
    EXPECT_EQ(dialog.Entries().back().name, "<New...>");

    dialog.ChoosePreset(EntryOf(dialog, 65535));
    EXPECT_TRUE(dialog.IsNameEditable());
    // Two presets are stored, so the number tried first is 3.
    EXPECT_EQ(dialog.NameValue(), "Preset 3") << "count + 1 is free";
    // Saving needs only a usable name, while generating needs at least one checked category. That
    // is why the two answers differ until a box is checked.
    EXPECT_TRUE(dialog.CanSave());
    EXPECT_FALSE(dialog.CanDelete());
    EXPECT_FALSE(dialog.CanGenerate());
    dialog.SetCategory(3, true);
    dialog.SetCategory(10, true);
    EXPECT_TRUE(dialog.CanGenerate());
    ASSERT_TRUE(dialog.Save());
    EXPECT_FALSE(dialog.CanSave());
    // The last stored identifier is 7, so the new preset gets 8. Saving also makes it the current
    // preset.
    EXPECT_EQ(dialog.Current().presetId, 8u);
    EXPECT_EQ(dialog.Entries()[*dialog.Chosen()].name, "Preset 3");
    // The saved preset is put in before the new-preset entry, which must stay last.
    EXPECT_EQ(dialog.Entries().back().id, 65535u);

    dialog.ChoosePreset(EntryOf(dialog, 65535));
    EXPECT_EQ(dialog.NameValue(), "Preset 4");
    dialog.SetName("Loads");
    ASSERT_TRUE(dialog.Save());
    const std::vector<ReportPreset> stored = Stored();
    ASSERT_EQ(stored.size(), 4u);
    EXPECT_EQ(stored[2].presetId, 8u);
    EXPECT_EQ(stored[2].name, "Preset 3");
    // Categories 3 and 10 are the bits 0x8 and 0x400.
    EXPECT_EQ(stored[2].flags, 0x408u);
    EXPECT_EQ(stored[3].presetId, 9u);
    EXPECT_EQ(stored[3].name, "Loads");

    // A user preset brings back its categories and can go.
    dialog.ChoosePreset(EntryOf(dialog, 8));
    EXPECT_EQ(Checked(dialog), (std::vector<uint32_t>{3, 10}));
    EXPECT_TRUE(dialog.CanDelete());
    ASSERT_TRUE(dialog.Delete());
    EXPECT_EQ(Stored().size(), 3u);
    // Deleting also drops the choice and clears the boxes, so the dialog is back in its opening
    // state.
    EXPECT_EQ(dialog.Chosen(), std::nullopt);
    EXPECT_TRUE(Checked(dialog).empty());
    EXPECT_FALSE(dialog.CanDelete());
    EXPECT_FALSE(dialog.Delete()) << "no preset is chosen any more";
    EXPECT_EQ(Stored().size(), 3u);
}

TEST_F(DiagnosticsDialogTest, TheFreeNameSkipsNamesInUse)
{
    ASSERT_TRUE(profile->AddReportPreset(CDiagnosticsDialogModel::kPresetsEntry, {5, "Preset 2", 0x3}));
    ASSERT_TRUE(profile->AddReportPreset(CDiagnosticsDialogModel::kPresetsEntry, {6, "Preset 3", 0x3}));
    CDiagnosticsDialogModel dialog(*profile);
    dialog.ChoosePreset(EntryOf(dialog, 65535));
    // Two presets are stored, so 3 is tried first; that name is taken and the number moves on to
    // 4.
    EXPECT_EQ(dialog.NameValue(), "Preset 4");
}

TEST_F(DiagnosticsDialogTest, ABuiltInNameInAnotherCaseSelectsItsCategoriesAndNothingIsSaved)
{
    CDiagnosticsDialogModel dialog(*profile);
    dialog.ChoosePreset(EntryOf(dialog, 65535));
    // A box outside the first case's categories, so that case also shows that the typed name
    // replaces the boxes.
    dialog.SetCategory(0, true);
    struct Case {
        const char* name;
        std::vector<uint32_t> categories;
        bool save;
    };
    // The order matters: the third case expects the boxes that the second one left behind.
    const Case cases[] = {
        {"sample missing", {7, 8, 9}, false},
        {"SAMPLE STANDARD", {0, 1, 8, 9, 15, 16}, false},
        {"Sample Missing 2", {0, 1, 8, 9, 15, 16}, true}, // not a built-in name: the boxes stay
    };
    for (const Case& c : cases) {
        dialog.SetName(c.name);
        EXPECT_EQ(Checked(dialog), c.categories) << c.name;
        EXPECT_EQ(dialog.CanSave(), c.save) << c.name;
    }
    dialog.SetName("sample Missing");
    // Save itself refuses the name, so the rule holds even when a caller hasn't asked CanSave
    // first.
    EXPECT_FALSE(dialog.Save());
    EXPECT_TRUE(Stored().empty());
}

TEST_F(DiagnosticsDialogTest, TheSelectAllButtonTogglesEveryCategory)
{
    CDiagnosticsDialogModel dialog(*profile);
    dialog.ToggleAll();
    // 0x1FFFF is 17 bits, one for each category from 0 to 16.
    EXPECT_EQ(dialog.Mask(), 0x1FFFFu);
    // The button's text changes with each press: 1522 once everything is checked and 1523 once
    // everything is cleared.
    EXPECT_EQ(dialog.SelectAllButtonText(), 1522u);
    EXPECT_TRUE(dialog.CanGenerate());
    dialog.ToggleAll();
    EXPECT_EQ(dialog.Mask(), 0u);
    EXPECT_EQ(dialog.SelectAllButtonText(), 1523u);
    EXPECT_FALSE(dialog.CanGenerate());
}
