// The reports as a user makes them on the sample design, from the Tools menu
// through the options dialogs: the device report's tab of routers, lines and
// luminaires, Find on a luminaire, the export read back as the file it is;
// and the emergency report's row of the sample's unit.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QPrinter>
#include <QRegularExpression>
#include <QPushButton>
#include <QString>
#include <QTest>
#include <QTreeWidget>

#include <cstddef>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "devices/DaliEmergencyDE.h"
#include "foundation/CSLockGuard.h"
#include "foundation/ExLock.h"
#include "model/XNode.h"
#include "model/records/Entity.h"
#include "system/SysXRoot.h"
#include "system/XDomain.h"
#include "tests/ui/shell/ReportViewRows.h"
#include "tests/ui/shell/SampleFrameTest.h"
#include "ui/reports/DeviceReportDialog.h"
#include "ui/reports/DeviceReportViewModel.h"
#include "ui/reports/DiagnosticsDialog.h"
#include "ui/reports/EmergencyReportDialog.h"
#include "ui/reports/EmergencyReportViewModel.h"
#include "ui/reports/ReportDialogBase.h"
#include "ui/reports/ReportDocumentBase.h"
#include "ui/reports/ReportViewBase.h"
#include "ui/reports/ReportsView.h"
#include "ui/shell/CmdHandler.h"
#include "ui/properties/XTPPropertyGridItemBool.h"
#include "ui/trees/DeviceTreeDockingFrame.h"

namespace {

using ReportsSampleTest = SampleFrameTest<>;

// The report dialog the command opened, once it is up.
template <typename Dialog>
Dialog* OpenedDialog(CCmdHandler& frame)
{
    Dialog* dialog = nullptr;
    // Searching by the concrete type checks the kind as well: another report's dialog does not
    // match, and the wait ends in a failure after 30 seconds.
    EXPECT_TRUE(QTest::qWaitFor([&] { return (dialog = frame.findChild<Dialog*>()) != nullptr; }, 30000));
    return dialog;
}

// Generate and close, as the user clicks it; the new last tab's view.
CReportViewBase* GenerateAndClose(CCmdHandler& frame, CReportDialogBase& dialog)
{
    // Taken before the click, since the dialog is gone by the time the tabs are counted.
    CReportsView* reports = dialog.Reports();
    EXPECT_NE(reports, nullptr);
    // EXPECT only records the failure, and gtest's ASSERT cannot be used in a function that
    // returns a value, so the null case leaves by hand.
    if (reports == nullptr)
        return nullptr;
    const int before = reports->count();
    QTest::mouseClick(dialog.Button(CReportDialogBase::kGenerateAndClose), Qt::LeftButton);
    EXPECT_TRUE(QTest::qWaitFor([&frame] { return frame.findChild<CReportDialogBase*>() == nullptr; }, 30000));
    EXPECT_EQ(reports->count(), before + 1);
    return reports->ReportAt(reports->count() - 1);
}

// The shown text of one cell, by record index and not by the row on screen. A column past the
// record's items gives an empty string, while a record out of range throws from at(); so does -1,
// which the cast turns into a huge index.
std::string Cell(const CReportViewBase& view, int record, size_t column)
{
    const std::vector<ReportItem>& items = view.Model().Table().GetRecords().at(static_cast<size_t>(record)).items;
    return column < items.size() ? items[column].DisplayText() : std::string();
}

// Clicks the record's row, as the user picks it.
void ClickRecord(CReportViewBase& view, int record)
{
    const QModelIndex index = view.IndexOfRecord(static_cast<size_t>(record));
    // A failed ASSERT leaves only this helper, so a caller that must not go on wraps the call in
    // ASSERT_NO_FATAL_FAILURE.
    ASSERT_TRUE(index.isValid());
    // A row outside the visible part has its rectangle outside the viewport, where the click would
    // miss it, so it is scrolled into view first.
    view.scrollTo(index);
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, view.visualRect(index).center());
}

// The headings of the group rows above a record's row, outermost first.
std::vector<std::string> GroupsAbove(const CReportViewBase& view, int record)
{
    std::vector<std::string> headings;
    // Climbs from the record's parent until the index is invalid, which is the tree's root,
    // putting each heading in front of those found before. A record under no group gives an empty
    // list.
    for (QModelIndex at = view.IndexOfRecord(static_cast<size_t>(record)).parent(); at.isValid(); at = at.parent())
        headings.insert(headings.begin(), view.model()->data(at.siblingAtColumn(0)).toString().toStdString());
    return headings;
}

// A file as the export writes it: UTF-16 LE after a byte-order mark, records
// ending in CR LF, fields in double quotes with their quotes doubled. Its
// records as fields; fails the test where the file is otherwise.
std::vector<std::vector<std::string>> ReadExported(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    EXPECT_TRUE(file.good()) << path;
    const std::string bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    EXPECT_EQ(bytes.substr(0, 2), std::string("\xFF\xFE")) << "byte-order mark";
    EXPECT_EQ(bytes.size() % 2, 0u);
    // The conversion below needs the two bytes of the mark and whole 16-bit units after it. The
    // checks above only record a failure and go on, so a file that breaks this is given up here.
    if (bytes.size() < 2 || bytes.size() % 2 != 0)
        return {};
    // The length is in 16-bit units without the mark: a file of 10 bytes has 4 of them. The text
    // is then parsed byte by byte as UTF-8, where no byte of a longer character can be mistaken
    // for a quote, comma or line ending.
    const std::string text = QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.data() + 2),
                                                static_cast<qsizetype>((bytes.size() - 2) / 2))
                                 .toStdString();
    std::vector<std::vector<std::string>> records;
    std::vector<std::string> fields;
    std::string field;
    bool quoted = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // Inside quotes a comma or line ending is plain data. A doubled quote adds one quote to
        // the field and its second half is skipped; a single one closes the field. So "a""b","c"
        // gives the fields a"b and c.
        if (quoted) {
            if (c != '"')
                field += c;
            else if (i + 1 < text.size() && text[i + 1] == '"')
                field += text[++i];
            else
                quoted = false;
        } else if (c == '"') {
            quoted = true;
        } else if (c == ',') {
            fields.push_back(std::move(field));
            // A moved-from string has no specified contents, so it is cleared before the next
            // field is gathered; the same goes for the vector of fields below.
            field.clear();
        } else if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            fields.push_back(std::move(field));
            field.clear();
            records.push_back(std::move(fields));
            fields.clear();
            // Steps onto the LF, which the loop's own increment then passes.
            ++i;
        } else {
            // Reached by an unquoted character and by a CR or LF that is not part of a pair. The
            // records finished so far are returned, without the one being read.
            ADD_FAILURE() << "outside quotes at " << i << ": " << static_cast<int>(c);
            return records;
        }
    }
    EXPECT_FALSE(quoted) << "the last field is closed";
    EXPECT_TRUE(field.empty() && fields.empty()) << "the last record ends in CR LF";
    return records;
}

// Runs the command through the shell and returns what it wrote to standard output. The exit status
// and standard error are not looked at, so a command that cannot run gives an empty string, and
// callers have to check the text they get.
std::string CommandOutput(const std::string& command)
{
    std::string output;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr)
        return output;
    char buffer[4096];
    size_t read = 0;
    // Appended by count and not as a C string, so zero bytes in the output are kept. A read of 0
    // means the end of the output or an error.
    while ((read = fread(buffer, 1, sizeof buffer, pipe)) > 0)
        output.append(buffer, read);
    pclose(pipe);
    return output;
}

} // namespace

// One report is carried through the whole chain: generated from its dialog, compared with the
// design, used for Find and then exported. The record number found for the emergency unit is used
// again to pick its line in the exported file, so the report must not be regenerated in between.
TEST_F(ReportsSampleTest, TheDeviceReportListsTheSampleFindsALuminaireAndExportsIt)
{
    auto frame = OpenSample();
    ASSERT_NE(frame, nullptr);
    auto* app = dynamic_cast<CSysXRoot*>(CXNode::GetAppRoot());
    ASSERT_NE(app, nullptr);
    // The expected rows below index both routers, so the test stops here on any other count.
    ASSERT_EQ(app->GetRouters().size(), 2u);

    frame->OnCommand(51890);
    auto* dialog = OpenedDialog<CDeviceReportDialog>(*frame);
    ASSERT_NE(dialog, nullptr);
    CReportViewBase* view = GenerateAndClose(*frame, *dialog);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(frame->ReportsView()->currentWidget(), view);

    // The routers, the first router's lines and every luminaire, each with its
    // address and name, and shown in the tree.
    CXDomain* router = app->GetRouters()[0];
    CXNode* daliLine = sampleframe::FirstLine();
    ASSERT_NE(daliLine, nullptr);
    struct Row {
        CXNode* node;
        std::string address;
        std::string name;
    };
    // An address gains one number per level, counted from 1: router, then line, then device. The
    // luminaire at index 4 of the first line therefore ends in .1.5 and is named "Sample luminaire
    // 1.5".
    std::vector<Row> expected = {
        {router, "192.0.2.10", router->GetName(0)},
        {app->GetRouters()[1], "192.0.2.11", app->GetRouters()[1]->GetName(0)},
        {daliLine, "192.0.2.10.1", "DALI Subnet"},
        {router->GetChild(1), "192.0.2.10.2", "DMX Input"},
        {router->GetChild(2), "192.0.2.10.3", "RVox Subnet"},
    };
    const std::vector<CXNode*> luminaires = sampledesign::LineDevices(daliLine);
    // At least this many, as the loop below indexes the first devicesPerLine devices; further ones
    // on the line are allowed and not compared.
    ASSERT_GE(luminaires.size(), sampledesign::kSampleShape.devicesPerLine);
    for (uint32_t i = 0; i < sampledesign::kSampleShape.devicesPerLine; ++i)
        expected.push_back({luminaires[i], "192.0.2.10.1." + std::to_string(i + 1),
                            "Sample luminaire 1." + std::to_string(i + 1)});
    for (const Row& row : expected) {
        SCOPED_TRACE(row.address);
        ASSERT_NE(row.node, nullptr);
        const int record = RecordOf(*view, row.node);
        ASSERT_NE(record, -1);
        EXPECT_EQ(Cell(*view, record, CDeviceReportViewModel::kAddress), row.address);
        EXPECT_EQ(Cell(*view, record, CDeviceReportViewModel::kName), row.name);
        EXPECT_TRUE(view->IndexOfRecord(static_cast<size_t>(record)).isValid());
    }

    // Find on the emergency unit's row, through the frame's command, selects it
    // alone in the device tree.
    CXNode* unit = sampleframe::FindNamed(daliLine, "Sample luminaire 1.5");
    // The cast gives null for a null pointer too, so this covers both a name that was not found
    // and a device of another kind.
    ASSERT_NE(dynamic_cast<CDaliEmergencyDE*>(unit), nullptr);
    const int unitRecord = RecordOf(*view, unit);
    ASSERT_NO_FATAL_FAILURE(ClickRecord(*view, unitRecord));
    ASSERT_EQ(view->GetSelectedNode(), unit);
    // Find goes through the frame here and not straight to the view, so the reports pane is made
    // the active one first.
    sampleframe::Activate(*frame, *frame->ReportsView());
    frame->OnCommand(51841);
    ASSERT_NE(frame->DeviceTreeFrame(), nullptr);
    CXTree& devices = frame->DeviceTreeFrame()->Tree();
    EXPECT_TRUE(QTest::qWaitFor([&] { return devices.currentItem() != nullptr; }, 30000));
    {
        // Taken only after the wait, so that the event loop does not run while this thread holds
        // the node lock.
        CCSLockGuard guard(&CXNode::GetGlobalLock(), "ReportsSampleTest");
        ASSERT_NE(devices.currentItem(), nullptr);
        EXPECT_EQ(devices.GetItemNode(devices.currentItem()), unit);
        EXPECT_EQ(devices.GetSelectedRefs().size(), 1u);
    }

    // Exported as CSV to the path the save dialog answers, and read back: the
    // header, then a record of twelve fields per row in the report's order.
    const std::string path = folder / "devices.csv";
    // The answer is set before the command, because the export asks the dialog for a path while
    // the command runs.
    fileDialog.Choose(path);
    ASSERT_TRUE(view->OnReportCommand(51616));
    const auto records = ReadExported(path);
    ASSERT_EQ(records.size(), 1 + view->Model().Table().GetRecords().size());
    EXPECT_EQ(records[0], (std::vector<std::string>{"Address", "Name", "Default Name", "Full Address", "Groups",
                                                    "Status", "Data word", "Information", "Serial number", "Type",
                                                    "Router", "Line"}));
    for (size_t i = 1; i < records.size(); ++i)
        EXPECT_EQ(records[i].size(), 12u) << "record " << i;
    // Record 0 of the file is the header, so the report's record n is the file's record n + 1.
    const std::vector<std::string>& unitRow = records.at(1 + static_cast<size_t>(unitRecord));
    ASSERT_EQ(unitRow.size(), 12u);
    EXPECT_EQ(unitRow[0], "192.0.2.10.1.5");
    EXPECT_EQ(unitRow[1], "Sample luminaire 1.5");
    EXPECT_EQ(unitRow[2], "DALI Emergency Non-maintained");
    EXPECT_EQ(unitRow[4], "Sample corridor");
    EXPECT_EQ(unitRow[10], "192.0.2.10");
    EXPECT_EQ(unitRow[11], "192.0.2.10.1");
    frame->Shutdown();
}

TEST_F(ReportsSampleTest, TheEmergencyReportListsTheSampleUnitAtItsRatedThreeHours)
{
    auto frame = OpenSample();
    ASSERT_NE(frame, nullptr);
    CXNode* unit = sampleframe::FindNamed(sampleframe::FirstLine(), "Sample luminaire 1.5");
    ASSERT_NE(dynamic_cast<CDaliEmergencyDE*>(unit), nullptr);

    frame->OnCommand(51893);
    auto* dialog = OpenedDialog<CEmergencyReportDialog>(*frame);
    ASSERT_NE(dialog, nullptr);
    // The function tests of the last seven days, chosen in the grid's list.
    auto* periods = qobject_cast<QComboBox*>(dialog->Grid()->itemWidget(dialog->RowOf(dialog->FunctionPeriodItem()), 1));
    ASSERT_NE(periods, nullptr);
    // The entry is found by its data value 1 and not by its place in the list; findData gives -1
    // when no entry carries it.
    const int lastWeek = periods->findData(1);
    ASSERT_GE(lastWeek, 0);
    EXPECT_EQ(periods->itemText(lastWeek), "Last 7 days");
    periods->setCurrentIndex(lastWeek);
    // A click on a disabled button does nothing, and the helper would then wait its full 30
    // seconds for the dialog to close.
    ASSERT_TRUE(dialog->Button(CReportDialogBase::kGenerateAndClose)->isEnabled());
    CReportViewBase* view = GenerateAndClose(*frame, *dialog);
    ASSERT_NE(view, nullptr);

    // The unit, never tested, under the period's and the result's headings.
    const int record = RecordOf(*view, unit);
    ASSERT_NE(record, -1);
    using Model = CEmergencyReportViewModel;
    EXPECT_EQ(Cell(*view, record, Model::kDeviceColumn), "Sample luminaire 1.5 @ 192.0.2.10.1.5");
    EXPECT_EQ(Cell(*view, record, Model::kRatedDurationColumn), "3 h");
    EXPECT_EQ(Cell(*view, record, Model::kTestTimeColumn), "Unknown");
    EXPECT_EQ(GroupsAbove(*view, record),
              (std::vector<std::string>{"No function test recorded", "No test recorded"}));
    frame->Shutdown();
}

// The page is checked in three ways: the text extracted from the PDF, the position of each word on
// the first page, and a picture of that page. The text alone would not show a column that runs off
// the paper or is not drawn.
TEST_F(ReportsSampleTest, ThePrintedDeviceReportHasItsTitleAndEveryColumnOnThePage)
{
    auto frame = OpenSample();
    ASSERT_NE(frame, nullptr);
    frame->OnCommand(51890);
    auto* dialog = OpenedDialog<CDeviceReportDialog>(*frame);
    ASSERT_NE(dialog, nullptr);
    CReportViewBase* view = GenerateAndClose(*frame, *dialog);
    ASSERT_NE(view, nullptr);
    const std::string title = view->Document()->GetTitle();
    ASSERT_FALSE(title.empty());

    // A luminaire's type is its product's name, not the product's identity.
    CXNode* luminaire = sampleframe::FindNamed(sampleframe::FirstLine(), "Sample luminaire 1.1");
    ASSERT_NE(luminaire, nullptr);
    const int record = RecordOf(*view, luminaire);
    ASSERT_NE(record, -1);
    const std::string type = Cell(*view, record, CDeviceReportViewModel::kProduct);
    EXPECT_EQ(type, luminaire->GetProductInfo()->GetTypeName());
    EXPECT_EQ(type.find("GTIN"), std::string::npos) << type;

    const std::string pdf = folder / "devices.pdf";
    QPrinter printer(QPrinter::HighResolution);
    // Printing to a PDF file needs no printer, and the command-line tools below can read the
    // result back.
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(pdf));
    view->PrintTo(printer);

    // The title, every column's caption (the grouped ones too) and the rows' texts.
    const std::string text = CommandOutput("pdftotext -layout '" + pdf + "' -");
    EXPECT_NE(text.find(title), std::string::npos) << text.substr(0, 400);
    for (const ReportColumn& column : view->Model().Table().GetColumns())
        EXPECT_NE(text.find(column.caption), std::string::npos) << column.caption;
    EXPECT_NE(text.find("Sample luminaire 1.1"), std::string::npos);

    // Every word lies on the page: turned across, nothing is cut at its right edge.
    const QString boxes = QString::fromStdString(CommandOutput("pdftotext -f 1 -l 1 -bbox '" + pdf + "' -"));
    // The tool's output has a page tag with the page's size and a word tag with the corners of
    // each word. Both use the same unit, so a word's right edge can be compared with the page
    // width directly.
    const QRegularExpressionMatch page =
        QRegularExpression(R"re(<page width="([0-9.]+)" height="([0-9.]+)")re").match(boxes);
    // Empty output, as when the tool cannot be run, has no page tag and stops the test here;
    // otherwise the sizes would all be read as zero.
    ASSERT_TRUE(page.hasMatch()) << boxes.left(400).toStdString();
    const double width = page.captured(1).toDouble();
    EXPECT_GT(width, page.captured(2).toDouble()) << "landscape";
    int words = 0;
    double rightmost = 0;
    QRegularExpressionMatchIterator word = QRegularExpression(R"re(<word xMin="[0-9.]+" yMin="[0-9.]+" xMax="([0-9.]+)")re")
                                               .globalMatch(boxes);
    while (word.hasNext()) {
        const double xMax = word.next().captured(1).toDouble();
        rightmost = std::max(rightmost, xMax);
        EXPECT_LE(xMax, width);
        ++words;
    }
    // Guards the loop above, which checks nothing at all if no word tag is matched.
    EXPECT_GT(words, 100);
    EXPECT_GT(rightmost, width / 2) << "the columns spread across the page";

    // The page as a picture: ink in its right half, where the last columns are.
    const std::string image = folder / "page";
    // At 40 dots per inch the picture stays small, with a page 11 inches wide giving 440 columns.
    // Grey output takes one byte per pixel, which the index arithmetic below relies on.
    CommandOutput("pdftoppm -f 1 -l 1 -r 40 -gray '" + pdf + "' '" + image + "'");
    std::string pixels;
    // The tool pads the page number to the width of the last page's number: -1 for a document of
    // up to nine pages, -01 for ten to 99.
    for (const char* suffix : {"-1.pgm", "-01.pgm"}) {
        std::ifstream in(image + suffix, std::ios::binary);
        pixels.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        if (!pixels.empty())
            break;
    }
    ASSERT_FALSE(pixels.empty()) << "pdftoppm made no page image";
    int columns = 0;
    int rows = 0;
    int maximum = 0;
    int read = 0;
    // The %n stores how many characters were read up to that point and is not counted in the
    // result, so three numbers read give 3.
    ASSERT_EQ(std::sscanf(pixels.c_str(), "P5 %d %d %d%n", &columns, &rows, &maximum, &read), 3);
    // A single whitespace byte stands between the header and the pixels. The header "P5 440 340
    // 255" is 14 characters long, so its pixels start at 15.
    const size_t start = static_cast<size_t>(read) + 1;
    // Keeps each index in the loop below inside the string.
    ASSERT_GE(pixels.size(), start + static_cast<size_t>(columns) * static_cast<size_t>(rows));
    bool ink = false;
    // The pixels lie row after row, so pixel x of row y is at y * columns + x. They are compared
    // as unsigned: as a signed char, white, 255, would be -1 and pass for ink. The search ends at
    // the first dark pixel.
    for (int y = 0; y < rows && !ink; ++y)
        for (int x = columns / 2; x < columns && !ink; ++x)
            ink = static_cast<unsigned char>(pixels[start + static_cast<size_t>(y * columns + x)]) < 128;
    EXPECT_TRUE(ink);
    frame->Shutdown();
}

TEST_F(ReportsSampleTest, TheDiagnosticCategoriesAreNamedByWhatTheyFind)
{
    auto frame = OpenSample();
    ASSERT_NE(frame, nullptr);
    frame->OnCommand(51889);
    auto* dialog = OpenedDialog<CDiagnosticsDialog>(*frame);
    ASSERT_NE(dialog, nullptr);
    // No category is named by a status bit or flag number, the program's own word for it.
    const QRegularExpression internal(R"(\bbit\b|0x[0-9A-Fa-f]|flag)", QRegularExpression::CaseInsensitiveOption);
    for (uint32_t category = 0; category < CDiagnosticsDialogModel::kCategoryCount; ++category) {
        SCOPED_TRACE(category);
        const CXTPPropertyGridItemBool* item = dialog->CategoryItem(category);
        ASSERT_NE(item, nullptr);
        for (const std::string& text : {item->GetCaption(), item->GetDescription()}) {
            EXPECT_FALSE(text.empty());
            // Case is ignored. The word bit counts only when it stands alone, while flag, or 0x
            // before a hex digit, counts anywhere: "Bit 3" is refused and "arbitrary" is not.
            EXPECT_FALSE(internal.match(QString::fromStdString(text)).hasMatch()) << text;
        }
    }
    // Two captions are compared in full, as the loop above would accept any wording without those
    // terms.
    EXPECT_EQ(dialog->CategoryItem(0)->GetCaption(), "No free short addresses");
    EXPECT_EQ(dialog->CategoryItem(9)->GetCaption(), "Lamp failure");
    // Closes the dialog without generating a report, before the frame that owns it is shut down.
    dialog->reject();
    frame->Shutdown();
}
