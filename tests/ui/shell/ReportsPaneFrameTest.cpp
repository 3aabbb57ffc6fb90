// The Reports pane of the main window on the sample design: made on demand,
// a device report grouped by router and subnet, Find selecting a luminaire
// in the device tree, the properties view following the report's selection
// and forgetting a closed report, the Edit menu's node items, and export
// through the main window's file dialog.
#include <gtest/gtest.h>

#include <QApplication>
#include <QItemSelectionModel>
#include <QTest>
#include <QTreeWidgetItemIterator>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "foundation/CSLockGuard.h"
#include "foundation/ExLock.h"
#include "model/XNode.h"
#include "system/SysXRoot.h"
#include "system/XDomain.h"
#include "tests/ui/shell/ReportViewRows.h"
#include "tests/ui/shell/SampleFrameTest.h"
#include "ui/reports/DeviceReportDoc.h"
#include "ui/reports/DeviceReportViewModel.h"
#include "ui/reports/ReportTitle.h"
#include "ui/reports/ReportViewBase.h"
#include "ui/reports/ReportsView.h"
#include "ui/shell/CmdHandler.h"
#include "ui/trees/DeviceTreeDockingFrame.h"

namespace {

using ReportsPaneFrameTest = SampleFrameTest<>;
using Model = CDeviceReportViewModel;

CReportViewBase* AddDeviceReport(CReportsView& reports, uint32_t options)
{
    auto document = std::make_unique<CDeviceReportDoc>();
    auto* doc = document.get();
    return reports.AddReport(std::move(document), std::make_unique<Model>(doc), 1526,
                             [options](CReportDocumentBase& gathered) {
                                 static_cast<CDeviceReportDoc&>(gathered).Generate(options);
                             });
}

void SelectRecord(CReportViewBase& view, int record)
{
    const QModelIndex index = view.IndexOfRecord(static_cast<size_t>(record));
    view.selectionModel()->select(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

// The grid's value of the first row captioned so; empty when none.
std::string GridValue(CCmdHandler& frame, const QString& caption)
{
    for (QTreeWidgetItemIterator it(frame.PropertiesView()->Tree()); *it != nullptr; ++it)
        if ((*it)->text(0) == caption)
            return (*it)->text(1).toStdString();
    return {};
}

} // namespace

TEST_F(ReportsPaneFrameTest, ADeviceReportFindsItsLuminaireAndLeadsThePropertiesView)
{
    auto frame = OpenSample();
    ASSERT_NE(frame, nullptr);
    frame->OnCommand(51446);
    ASSERT_NE(frame->PropertiesView(), nullptr);
    CReportsView* reports = frame->ReportsView();
    ASSERT_NE(reports, nullptr);
    EXPECT_EQ(frame->ReportsView(), reports) << "the pane is made once";
    EXPECT_EQ(CCmdHandler::PaneTargetOf(reports), &reports->GetPaneTarget());

    CReportViewBase* view =
        AddDeviceReport(*reports, Model::kNotationV5 | Model::kKindBits | Model::kGroupByRouter);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(reports->count(), 1);

    // Grouped by router address, then subnet: the first router's heading holds
    // its lines' headings, which hold the luminaires.
    auto* app = dynamic_cast<CSysXRoot*>(CXNode::GetAppRoot());
    ASSERT_NE(app, nullptr);
    CXNode* line = sampleframe::FirstLine();
    ASSERT_NE(line, nullptr);
    const std::vector<CXNode*> luminaires = sampledesign::LineDevices(line);
    ASSERT_GE(luminaires.size(), 2u);
    const QAbstractItemModel& tree = *view->model();
    ASSERT_EQ(tree.rowCount(), static_cast<int>(app->GetRouters().size()));
    const QModelIndex firstRouter = tree.index(0, 0);
    EXPECT_EQ(tree.data(firstRouter).toString().toStdString(), "192.0.2.10");
    ASSERT_GT(tree.rowCount(firstRouter), 1);
    const QModelIndex firstSubnet = tree.index(0, 0, firstRouter);
    EXPECT_EQ(tree.data(firstSubnet).toString().toStdString(), "192.0.2.10.1");
    ASSERT_GT(tree.rowCount(firstSubnet), 0);
    EXPECT_EQ(tree.data(tree.index(0, Model::kName, firstSubnet)).toString().toStdString(),
              luminaires.front()->GetName(0));

    // Selecting a luminaire makes the report the properties view's source.
    const int record = RecordOf(*view, luminaires[1]);
    ASSERT_NE(record, -1);
    SelectRecord(*view, record);
    EXPECT_EQ(frame->SelectionSource(), static_cast<IPropertiesSelectionSource*>(view));
    const std::string name = luminaires[1]->GetName(0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return GridValue(*frame, "Name") == name; }, 30000))
        << GridValue(*frame, "Name");

    // The Edit menu offers the luminaire's own entries.
    std::vector<MenuItem> items;
    CCmdHandler::PaneTargetOf(reports)->GetEditMenuItems(items);
    EXPECT_FALSE(items.empty());

    // Find selects it alone in the device tree.
    ASSERT_TRUE(view->OnReportCommand(51841));
    ASSERT_NE(frame->DeviceTreeFrame(), nullptr);
    CXTree& devices = frame->DeviceTreeFrame()->Tree();
    {
        CCSLockGuard guard(&CXNode::GetGlobalLock(), "ReportsPaneFrameTest");
        ASSERT_NE(devices.currentItem(), nullptr);
        EXPECT_EQ(devices.GetItemNode(devices.currentItem()), luminaires[1]);
        EXPECT_EQ(devices.GetSelectedRefs().size(), 1u);
    }

    // A closed report is no source any more.
    SelectRecord(*view, RecordOf(*view, luminaires[0]));
    ASSERT_EQ(frame->SelectionSource(), static_cast<IPropertiesSelectionSource*>(view));
    reports->CloseReport(0);
    EXPECT_EQ(reports->count(), 0);
    EXPECT_EQ(frame->SelectionSource(), nullptr);
}

TEST_F(ReportsPaneFrameTest, ExportGoesThroughTheFileDialogWithTheReportsTitle)
{
    auto frame = OpenSample();
    ASSERT_NE(frame, nullptr);
    CReportsView* reports = frame->ReportsView();
    ASSERT_NE(reports, nullptr);
    CReportViewBase* view = AddDeviceReport(*reports, Model::kNotationV5 | Model::kLoadDevices);
    ASSERT_NE(view, nullptr);
    const std::string title = view->Document()->GetTitle();
    EXPECT_NE(title.find(" " + CXNode::GetAppRoot()->GetName(0) + " "), std::string::npos) << title;

    const std::string chosen = folder / "devices";
    fileDialog.Choose(chosen);
    ASSERT_TRUE(view->OnReportCommand(51616));
    ASSERT_EQ(fileDialog.shown.size(), 1u);
    const FileDialogSettings& shown = fileDialog.shown.front();
    EXPECT_EQ(shown.mode, 0);
    EXPECT_EQ(shown.fileName, ExportFileNameFor(title));
    EXPECT_EQ(shown.extensions, std::vector<std::string>{"csv"});
    EXPECT_NE(shown.saveFilter.find("(*.tsv)|*.tsv||"), std::string::npos) << shown.saveFilter;

    // The default extension is added; the file holds a line per luminaire after the header.
    std::ifstream file(chosen + ".csv", std::ios::binary);
    ASSERT_TRUE(file.good());
    const std::string bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    ASSERT_GE(bytes.size(), 2u);
    EXPECT_EQ(bytes.substr(0, 2), std::string("\xFF\xFE"));
    size_t lines = 0;
    for (size_t i = 2; i + 1 < bytes.size(); i += 2)
        lines += bytes[i] == '\n' && bytes[i + 1] == '\0';
    EXPECT_EQ(lines, 1 + view->Model().Table().GetRecords().size());
    EXPECT_GT(view->Model().Table().GetRecords().size(), 0u);
    EXPECT_FALSE(std::filesystem::exists(chosen)) << "no file without the extension";
}
