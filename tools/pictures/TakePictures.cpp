// The README's pictures of the views a user looks at, taken from the main
// window on the sample design as the window tests drive it: each case opens
// the window, opens and fills one pane, floats it at a readable size and
// saves the pane as a PNG file in the folder TESSARY_PICTURES_DIR names.
// take-pictures.sh runs one case per process; a case that cannot make its
// picture fails with the reason, so the run ends with an error.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDockWidget>
#include <QImage>
#include <QPixmap>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QSet>
#include <QTest>
#include <QTreeView>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "foundation/CSLockGuard.h"
#include "foundation/Diagnostics.h"
#include "foundation/ObserverNotification.h"
#include "logic/XEventBase.h"
#include "model/ApplicationState.h"
#include "model/XParent.h"
#include "system/SysXRoot.h"
#include "startup/ProcessServices.h"
#include "system/XDomain.h"
#include "tests/support/NetNamespace.h"
#include "tests/support/RouterSimulator.h"
#include "tests/support/SampleDesign.h"
#include "tests/support/TemporaryHome.h"
#include "tests/support/TestProcessStart.h"
#include "tests/support/WaitUntil.h"
#include "tests/ui/grids/GridCellCentre.h"
#include "tests/ui/shell/OnlineFrameTest.h"
#include "tests/ui/shell/SampleFrameTest.h"
#include "ui/charts/LightOverTimeDockingFrame.h"
#include "ui/charts/LightOverTimeView.h"
#include "ui/charts/LoTChartContainer.h"
#include "ui/colour/ColorSpaceCtrl.h"
#include "ui/kit/ProgramPictureResources.h"
#include "ui/colour/ColorSpaceCtrlModel.h"
#include "ui/colour/ColourPickerView.h"
#include "ui/colour/ColourPickerViewModel.h"
#include "ui/grids/GridShellHooks.h"
#include "ui/grids/RoutersView.h"
#include "ui/grids/RoutersViewDockingFrame.h"
#include "ui/grids/SceneTable.h"
#include "ui/kit/SceneViewFilter.h"
#include "ui/reports/DeviceReportDialog.h"
#include "ui/reports/ReportDialogBase.h"
#include "ui/reports/ReportViewBase.h"
#include "ui/reports/ReportsView.h"
#include "ui/shell/CmdHandler.h"
#include "ui/shell/PaneManager.h"
#include "ui/trees/XList.h"
#include "ui/trees/XListModel.h"

namespace {

using namespace std::chrono_literals;

// The widest picture kept; wider grabs are scaled down to it.
constexpr int kMaxWidth = 1100;

// The folder the pictures go to, empty when none is given.
std::filesystem::path PictureFolder()
{
    const char* folder = std::getenv("TESSARY_PICTURES_DIR");
    return folder != nullptr ? std::filesystem::path(folder) : std::filesystem::path();
}

// Waits for the condition while the window's notifications and events go on.
bool Pump(const std::function<bool()>& done)
{
    return WaitUntil([&] {
        GetObserverNotification().DispatchPending();
        QApplication::processEvents();
        return done();
    });
}

// Lets the window paint what it has been given, a bounded while.
void Settle()
{
    const auto end = std::chrono::steady_clock::now() + 500ms;
    while (std::chrono::steady_clock::now() < end) {
        GetObserverNotification().DispatchPending();
        QApplication::processEvents();
        QTest::qWait(20);
    }
}

// A picture with something in it: more than a handful of colours.
bool ShowsSomething(const QImage& image)
{
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); y += 3)
        for (int x = 0; x < image.width(); x += 3) {
            colours.insert(image.pixel(x, y));
            if (colours.size() > 16)
                return true;
        }
    return false;
}

// Saves the image as the named PNG file of the picture folder.
void SaveImage(QImage image, const std::string& name)
{
    const std::filesystem::path folder = PictureFolder();
    ASSERT_FALSE(folder.empty()) << "TESSARY_PICTURES_DIR names no folder for " << name;
    ASSERT_FALSE(image.isNull()) << name << ": nothing to save";
    ASSERT_TRUE(ShowsSomething(image)) << name << ": the picture is blank";
    if (image.width() > kMaxWidth)
        image = image.scaledToWidth(kMaxWidth, Qt::SmoothTransformation);
    const std::string path = (folder / name).string();
    ASSERT_TRUE(image.save(QString::fromStdString(path), "PNG")) << "cannot write " << path;
    std::printf("Saved %s (%dx%d)\n", path.c_str(), image.width(), image.height());
}

// Floats the pane's dock at the size given and saves the dock as the picture.
void SavePane(CCmdHandler& frame, int paneId, QSize size, const std::string& name)
{
    QDockWidget* dock = frame.Panes().FindPane(paneId);
    ASSERT_NE(dock, nullptr) << name << ": the pane has no dock";
    dock->setFloating(true);
    dock->resize(size);
    dock->move(20, 20);
    dock->raise();
    ASSERT_TRUE(Pump([&] { return dock->isVisible() && dock->width() >= size.width() - 40; }))
        << name << ": the pane never showed at its size";
    Settle();
    ASSERT_NO_FATAL_FAILURE(SaveImage(dock->grab().toImage(), name));
}

CXNode* Named(const std::string& name)
{
    CCSLockGuard guard(&CXNode::GetGlobalLock(), "TakePictures");
    return sampleframe::FindNamed(CXNode::GetAppRoot(), name);
}

class Pictures : public SampleFrameTest<> {
protected:
    void SetUp() override
    {
        SampleFrameTest<>::SetUp();
        // As an ordinary start leaves it: the router layout of 128 scenes.
        GetApplicationState().SetStartUpMode(5);
    }
    void TearDown() override
    {
        SceneViewFilter::SetEditing(false);
        SceneViewFilter::filterFlags = 0;
        SceneViewFilter::filterNode = nullptr;
        SampleFrameTest<>::TearDown();
    }

    std::unique_ptr<CCmdHandler> OpenWindow()
    {
        auto frame = OpenSample();
        if (frame != nullptr)
            frame->resize(1280, 800);
        return frame;
    }
};

// The scene table of the offices' group, picked in the Groups pane.
TEST_F(Pictures, SceneTable)
{
    auto frame = OpenWindow();
    ASSERT_NE(frame, nullptr) << "the main window could not be made";
    ASSERT_TRUE(frame->ShowPane(51451) && frame->GroupsList() != nullptr) << "no Groups pane";
    CXList& list = *frame->GroupsList();
    int row = -1;
    ASSERT_TRUE(Pump([&] {
        return (row = sampleframe::RowNamed(list, "Sample offices")) >= 0 && list.ReportView().isVisible();
    })) << "the Groups pane never listed the sample's offices";
    QTreeView& view = list.ReportView();
    const QModelIndex index = view.model()->index(row, 0);
    view.scrollTo(index);
    QTest::mouseClick(view.viewport(), Qt::LeftButton, Qt::NoModifier, view.visualRect(index).center());

    frame->OnCommand(CSceneTable::kPaneId);
    CSceneTable* table = frame->GetSceneTable();
    ASSERT_NE(table, nullptr) << "no scene table";
    ASSERT_TRUE(Pump([&] { return table->GetColumnCount() > 2 && table->isVisible(); }))
        << "the offices' luminaires never filled the scene table";
    ASSERT_NO_FATAL_FAILURE(SavePane(*frame, CSceneTable::kPaneId, QSize(620, 430), "scene-table.png"));
}

// The Colour pane's diagram with the sample's colour luminaire and its gamut.
TEST_F(Pictures, ColourDiagram)
{
    auto frame = OpenWindow();
    ASSERT_NE(frame, nullptr) << "the main window could not be made";
    frame->OnCommand(CColourPickerViewModel::kPaneId);
    auto* pane = dynamic_cast<CColourPickerView*>(frame->PickerPane(CColourPickerViewModel::kPaneId));
    ASSERT_NE(pane, nullptr) << "no Colour pane";
    CXNode* luminaire = Named("Sample luminaire 1.3");
    ASSERT_NE(luminaire, nullptr) << "the sample has no colour luminaire";
    frame->ShowNodeInSceneViews(luminaire);
    ASSERT_TRUE(Pump([&] { return pane->Diagram()->isVisible(); })) << "the Colour pane never showed its diagram";
    // A warm white inside the luminaire's gamut, clicked as the user picks it.
    CColorSpaceCtrl& diagram = *pane->Diagram();
    ASSERT_TRUE(Pump([&] { return diagram.Model().Width() > 200; })) << "the diagram never got its size";
    const ClientPixel pick = diagram.Model().PixelOf(ChromaPoint{0.40, 0.42});
    QTest::mouseClick(&diagram, Qt::LeftButton, {}, QPoint(pick.x, pick.y));
    ASSERT_NO_FATAL_FAILURE(SavePane(*frame, CColourPickerViewModel::kPaneId, QSize(720, 560), "colour.png"));
}

// The sample's day curve in the Light-over-Time pane, as its row in the
// Routing pane hands it over.
TEST_F(Pictures, LightOverTime)
{
    auto frame = OpenWindow();
    ASSERT_NE(frame, nullptr) << "the main window could not be made";
    CXNode* curve = nullptr;
    {
        CCSLockGuard guard(&CXNode::GetGlobalLock(), "TakePictures");
        auto* root = dynamic_cast<CSysXRoot*>(CXNode::GetAppRoot());
        CXDomain* local = root != nullptr ? root->GetLocalDomain() : nullptr;
        CXParent* routings = local != nullptr ? local->GetRoutingsContainer() : nullptr;
        curve = routings != nullptr ? routings->GetChild(sampledesign::kSampleLoTId) : nullptr;
    }
    ASSERT_NE(curve, nullptr) << "the sample has no Light-over-Time entry";
    ASSERT_TRUE(GridShowLoTEntry(curve)) << "the entry's curve could not be shown";
    CLightOverTimeDockingFrame* lot = frame->LoTFrame();
    ASSERT_NE(lot, nullptr) << "no Light-over-Time pane";
    CLoTChartContainer& container = lot->View()->Container();
    ASSERT_NO_FATAL_FAILURE(SavePane(*frame, CLightOverTimeDockingFrame::kPaneId, QSize(1000, 420), "light-over-time.png"));
    EXPECT_GT(container.width(), 600);
}

// The device report from the Tools menu, printed to a PDF file as the
// report's Print does, and the PDF's first page drawn by pdftoppm.
TEST_F(Pictures, ReportPage)
{
    auto frame = OpenWindow();
    ASSERT_NE(frame, nullptr) << "the main window could not be made";
    frame->OnCommand(51890);
    CDeviceReportDialog* dialog = nullptr;
    ASSERT_TRUE(Pump([&] { return (dialog = frame->findChild<CDeviceReportDialog*>()) != nullptr; }))
        << "the device report's dialog never opened";
    CReportsView* reports = dialog->Reports();
    ASSERT_NE(reports, nullptr);
    const int before = reports->count();
    QTest::mouseClick(dialog->Button(CReportDialogBase::kGenerateAndClose), Qt::LeftButton);
    ASSERT_TRUE(Pump([&] { return frame->findChild<CReportDialogBase*>() == nullptr && reports->count() > before; }))
        << "Generate made no report";
    CReportViewBase* view = reports->ReportAt(reports->count() - 1);
    ASSERT_NE(view, nullptr);

    const std::string pdf = folder / "report.pdf";
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(pdf));
    view->PrintTo(printer);
    ASSERT_TRUE(std::filesystem::exists(pdf)) << "the report printed no PDF file";

    const std::string page = folder / "report-page";
    QProcess pdftoppm;
    pdftoppm.start("pdftoppm", {"-png", "-r", "100", "-f", "1", "-l", "1", "-singlefile", QString::fromStdString(pdf),
                                QString::fromStdString(page)});
    ASSERT_TRUE(pdftoppm.waitForStarted(30000)) << "pdftoppm cannot be started (package poppler-utils)";
    ASSERT_TRUE(pdftoppm.waitForFinished(60000)) << "pdftoppm did not finish";
    ASSERT_EQ(pdftoppm.exitCode(), 0) << "pdftoppm: " << pdftoppm.readAllStandardError().toStdString();
    QImage image(QString::fromStdString(page + ".png"));
    ASSERT_FALSE(image.isNull()) << "pdftoppm drew no page";
    ASSERT_NO_FATAL_FAILURE(SaveImage(image, "report.png"));
    frame->Shutdown();
}

// The Routers pane (F12) listing two simulated routers that announce
// themselves on the process's own network namespace.
class RoutersPicture : public OnlineFrameTest {
protected:
    void TearDown() override
    {
        routers.clear();
        OnlineFrameTest::TearDown();
    }
    std::vector<std::unique_ptr<routersim::RouterSimulator>> routers;
};

TEST_F(RoutersPicture, Routers)
{
    std::string why;
    ASSERT_TRUE(nettest::AddBroadcastAdapterHere(&why)) << why;
    struct Router {
        const char* name;
        const char* address;
        uint32_t serial;
    };
    const Router kRouters[] = {
        {"North wing", "127.0.0.2", 0x00012001},
        {"South wing", "127.0.0.3", 0x00012002},
        {"Plant room", "127.0.0.4", 0x00012003},
    };
    for (const Router& router : kRouters) {
        routersim::Config config = routersim::AnnouncingRouter("0.0.0.0", "127.0.0.1", 60000, router.serial, "Sample");
        config.inNamespace = true;
        config.discoPort = 60000;
        config.answerPcRecords = false;
        config.identity.routerName = router.name;
        config.identity.workgroupName = "Sample";
        auto simulator = std::make_unique<routersim::RouterSimulator>(config);
        ASSERT_TRUE(simulator->Start()) << "a simulated router could not start: " << simulator->Why();
        simulator->SetRecord(routersim::RouterSimulator::MakeRecord(config.identity, router.address));
        routers.push_back(std::move(simulator));
    }

    CCmdHandler frame(services.Services(), &fileDialog, folder / "layouts.ini");
    ASSERT_TRUE(frame.Create()) << "the main window could not be made";
    frame.StartupOpen(sampledesign::ShippedSamplePath());
    frame.show();
    frame.resize(1280, 800);
    frame.activateWindow();
    QApplication::setActiveWindow(&frame);
    QTest::keyClick(&frame, Qt::Key_F12);
    CRoutersViewDockingFrame* pane = frame.RoutersFrame();
    ASSERT_NE(pane, nullptr) << "F12 made no Routers pane";
    CRoutersView* view = pane->View();
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(Pump([&] { return view->GetRowCount() == 3; }))
        << "the simulated routers were not all listed; the pane has " << view->GetRowCount();
    // Sorted by name from its header, as the user does, so that each run lists them alike.
    const QPoint nameHeader = GridCellCentre(*view, 2, 0);
    ASSERT_FALSE(nameHeader.isNull()) << "the Routers pane shows no Name header";
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, nameHeader);
    ASSERT_NO_FATAL_FAILURE(SavePane(frame, CRoutersViewDockingFrame::kPaneId, QSize(1250, 220), "routers.png"));
    frame.Shutdown();
}

// The program's own home, as every test program has, so that nothing it
// writes reaches the real one; made before static initialisation.
__attribute__((constructor(101))) void MakePictureHome()
{
    temporaryhome::Make();
}

} // namespace

int main(int argc, char** argv)
{
    testsupport::StartTestProcess();
    // The program's own pictures (icons, the colour diagram), as the program loads them.
    ProgramPictureResources pictures(ProgramPictureResources::ProgramFolder());
    SetPictureResources(&pictures);
    ::testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    // On a real display the toolkit's input devices belong to its platform
    // plug-in, which the test programs' tear-down (made for the offscreen
    // platform) would delete twice: the pictures are saved, so the process
    // ends here, without tearing the toolkit down.
    temporaryhome::Remove();
    std::fflush(nullptr);
    std::_Exit(result);
}

