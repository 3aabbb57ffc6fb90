// The picker panes in the main window on the sample design, as a user works
// them: the colour luminaire chosen in the device tree and shown in the
// scene views (F), a click in the Colour pane's diagram, then a drag of the
// Intensity slider. The sample's lower half shows the picked colour and the
// luminaire's level messages carry the colour and the dragged level.
#include <QApplication>
#include <QDockWidget>
#include <QTest>

#include <memory>
#include <string>
#include <vector>

#include "devices/DaliColourDE.h"
#include "foundation/CSLockGuard.h"
#include "foundation/Diagnostics.h"
#include "foundation/Lang.h"
#include "model/XParent.h"
#include "tests/support/LogCapture.h"
#include "tests/support/NodeTestHelpers.h"
#include "tests/support/WaitUntil.h"
#include "tests/ui/shell/SampleFrameTest.h"
#include "ui/colour/CCTSample.h"
#include "ui/colour/CieDiagram.h"
#include "ui/colour/ColorSpaceCtrl.h"
#include "ui/colour/ColourPickerView.h"
#include "ui/colour/IntensityPickerView.h"
#include "ui/colour/LuminositySlider.h"
#include "ui/kit/ColorStaticST.h"
#include "ui/kit/ColourRef.h"
#include "ui/kit/ObjectRefs.h"
#include "ui/kit/CtrlEditDouble.h"
#include "ui/kit/SceneViewFilter.h"
#include "ui/kit/StringPlus.h"
#include "ui/shell/PaneManager.h"
#include "ui/trees/XTreeDevice.h"
#include "ui/trees/DeviceTreeDockingFrame.h"

namespace {

// Every message a node hands to the transport is traced under this feature.
constexpr uint32_t kTransportTrace = DF_QUEUES;

class PickerPanesFrameTest : public SampleFrameTest<> {
protected:
    void SetUp() override
    {
        SampleFrameTest<>::SetUp();
        m_Saved = GetDiagnostics().GetFeatureEntry(kTransportTrace);
        m_Locked = SceneViewFilter::filterLocked;
    }
    void TearDown() override
    {
        GetDiagnostics().SetFeatureEntry(kTransportTrace, m_Saved);
        // The scene views' state is process-wide: the next test starts from its first state.
        SceneViewFilter::filterLocked = m_Locked;
        SceneViewFilter::SetEditing(false);
        SceneViewFilter::filterFlags = 0;
        SceneViewFilter::groupOnly = 0;
        SceneViewFilter::filterNode = nullptr;
        SceneViewFilter::SetSceneContext(SceneViewFilter::kNoScene);
        SampleFrameTest<>::TearDown();
    }

private:
    DiagnosticsFeatureEntry m_Saved{};
    uint8_t m_Locked = 1;
};

CXNode* FindNamed(CXNode* node, const std::string& name)
{
    if (node == nullptr || node->GetName(0) == name)
        return node;
    auto* parent = dynamic_cast<CXParent*>(node);
    if (parent == nullptr)
        return nullptr;
    std::vector<CXNode*> children;
    parent->GetChildren(children);
    for (CXNode* child : children)
        if (CXNode* found = FindNamed(child, name))
            return found;
    return nullptr;
}

bool Pump(const std::function<bool()>& done)
{
    return WaitUntil([&] {
        QApplication::processEvents();
        return done();
    });
}

// The direct-level messages handed to the transport so far, as traced.
std::vector<std::string> LevelMessages()
{
    std::vector<std::string> levels;
    for (const std::string& line : LinesContaining("CXNode::SendToTransport()"))
        if (line.find("Direct Level") != std::string::npos)
            levels.push_back(line);
    return levels;
}

// Whether one of the lines names the device and carries the text.
bool AnyContains(const std::vector<std::string>& lines, const std::string& device, const std::string& text)
{
    for (const std::string& line : lines)
        if (line.find(device + ", Direct Level") != std::string::npos && line.find(text) != std::string::npos)
            return true;
    return false;
}

TEST_F(PickerPanesFrameTest, TheOpenedSamplesIntensityPaneShowsItsCaptionNotItsName)
{
    auto frame = OpenSample();
    ASSERT_NE(frame, nullptr);
    // The layout makes the pane at the start; nothing is chosen yet.
    auto* intensity = dynamic_cast<CIntensityPickerView*>(frame->PickerPane(CPickerViewModel::kIntensityPaneId));
    ASSERT_NE(intensity, nullptr);
    ASSERT_TRUE(Pump([&] { return intensity->isVisible(); }));
    EXPECT_TRUE(intensity->Caption()->isVisible());
    EXPECT_EQ(intensity->Caption()->text().toStdString(), GetLang().GetText(CPickerViewModel::kCaptionText));
    EXPECT_NE(intensity->Caption()->text().toStdString(), GetLang().GetText(119)) << "not the pane's name";
    EXPECT_FALSE(intensity->Caption()->text().isEmpty());
    // The pane follows the application root.
    EXPECT_EQ(intensity->Model().GetObservedNode(), CXNode::GetAppRoot());
    EXPECT_NE(CXNode::GetAppRoot(), nullptr);
    frame->CloseFrame();
}

TEST_F(PickerPanesFrameTest, APickedColourAndADraggedLevelReachTheColourLuminaire)
{
    auto frame = OpenSample();
    ASSERT_NE(frame, nullptr);
    frame->resize(1600, 1200);

    // Both panes open, the Intensity pane beside the Colour pane.
    frame->OnCommand(CPickerViewModel::kChromaticityPaneId);
    frame->OnCommand(CPickerViewModel::kIntensityPaneId);
    auto* colour = dynamic_cast<CColourPickerView*>(frame->PickerPane(CPickerViewModel::kChromaticityPaneId));
    auto* intensity = dynamic_cast<CIntensityPickerView*>(frame->PickerPane(CPickerViewModel::kIntensityPaneId));
    ASSERT_NE(colour, nullptr);
    ASSERT_NE(intensity, nullptr);
    QDockWidget* dock = frame->Panes().FindPane(CPickerViewModel::kIntensityPaneId);
    ASSERT_NE(dock, nullptr);
    dock->setFloating(true);
    dock->resize(420, 460);
    frame->OnCommand(CPickerViewModel::kChromaticityPaneId);
    ASSERT_TRUE(Pump([&] { return colour->isVisible() && intensity->isVisible(); }));
    // Nothing chosen yet: each pane shows its caption.
    EXPECT_TRUE(intensity->Caption()->isVisible());
    EXPECT_FALSE(intensity->Slider()->isVisible());
    EXPECT_FALSE(intensity->Caption()->text().isEmpty());

    // The colour luminaire chosen in the device tree and shown in the scene views.
    CDaliColourDE* luminaire = nullptr;
    {
        CCSLockGuard guard(&CXNode::GetGlobalLock(), "PickerPanesFrameTest");
        luminaire = dynamic_cast<CDaliColourDE*>(FindNamed(CXNode::GetAppRoot(), "Sample luminaire 1.3"));
    }
    ASSERT_NE(luminaire, nullptr);
    frame->OnCommand(51440);
    ASSERT_NE(frame->DeviceTreeFrame(), nullptr);
    CXTreeDevice& tree = frame->DeviceTreeFrame()->Tree();
    ASSERT_TRUE(tree.OnSelectTreeItem(luminaire));
    frame->activateWindow();
    QApplication::setActiveWindow(frame.get());
    tree.setFocus();
    ASSERT_TRUE(Pump([&] { return QApplication::focusWidget() == &tree; }));
    QTest::keyClick(&tree, Qt::Key_F, Qt::NoModifier);
    ASSERT_TRUE(Pump([&] { return colour->Diagram()->isVisible() && intensity->Slider()->isVisible(); }))
        << "F hands the luminaire to both panes";
    EXPECT_FALSE(intensity->Caption()->isVisible());
    EXPECT_EQ(SceneViewFilter::filterNode, luminaire);

    CLuminositySlider* slider = intensity->Slider();
    const CGradientSliderModel& track = slider->Model();
    CColorSpaceCtrl* diagram = colour->Diagram();
    ASSERT_TRUE(Pump([&] {
        return track.Height() >= 300 && track.ThumbShown() && diagram->Model().Width() >= 200 &&
               diagram->Model().Height() >= 150;
    }));

    // From here the messages are traced; the events are not run again, as
    // the trace of every queue would slow them down.
    LetThrough(kTransportTrace, DL_DETAIL);
    TestReader().Clear();

    // A click inside the luminaire's gamut.
    const ClientPixel pixel = diagram->Model().PixelOf(ChromaPoint{.y = 0.34, .x = 0.36});
    QTest::mouseClick(diagram, Qt::LeftButton, {}, QPoint(pixel.x, pixel.y));
    const ColourValue picked = colour->Sample()->Model().AfterColour();
    ASSERT_EQ(picked.GetKind(), kColourXY);
    EXPECT_NEAR(picked.GetX(), 0.36, 0.01);
    EXPECT_NEAR(picked.GetY(), 0.34, 0.01);
    // The trace counts a device's address within its line from 1.
    const std::string device = "Device " + std::to_string(luminaire->GetID() + 1);
    std::string colourText;
    picked.ToText(&colourText, true);
    // The first pick goes out at once.
    EXPECT_TRUE(AnyContains(LevelMessages(), device, colourText)) << "the luminaire's level message carries the colour";

    // The Intensity slider dragged from its thumb to three quarters: the
    // first change of the pane goes out at once.
    const QPoint thumb(track.ThumbColumn(), track.ThumbRow());
    const QPoint target(track.ThumbColumn(), static_cast<int>(track.RowOf(75.0) + 0.5));
    QTest::mousePress(slider, Qt::LeftButton, {}, thumb);
    QTest::mouseMove(slider, target);
    const double value = slider->GetValue();
    EXPECT_NEAR(value, 75.0, 0.5);
    EXPECT_EQ(intensity->PercentEdit()->text().toStdString(), StringPlus::DoubleToString(value, 1));
    QTest::mouseRelease(slider, Qt::LeftButton, {}, target);
    const uint16_t level = CIntensityPickerModel::PercentToLevel(value);
    const std::string levelText = "Direct Level " + StringPlus::DoubleToString(level / 512.0, 1) + "%";
    EXPECT_TRUE(AnyContains(LevelMessages(), device, levelText)) << "the luminaire's level message carries the dragged level";

    // The sample's lower half shows the picked colour.
    CCCTSample* sample = colour->Sample();
    const QImage shown = sample->grab().toImage();
    const QColor expected = FromColourRef(GetCieDiagram().GetColourAtXY(picked.GetX(), picked.GetY()));
    EXPECT_EQ(shown.pixelColor(shown.width() / 2, shown.height() * 3 / 4).rgb(), expected.rgb());

    frame->CloseFrame();
}

// The Colour pane first brought to the front after the user chose the colour
// luminaire in the device tree shows that luminaire, not the prompt to choose one.
TEST_F(PickerPanesFrameTest, AColourPaneOpenedAfterTheChoiceShowsTheChosenLuminaire)
{
    auto frame = OpenSample();
    ASSERT_NE(frame, nullptr);
    frame->resize(1600, 1200);
    ASSERT_EQ(frame->PickerPane(CPickerViewModel::kChromaticityPaneId), nullptr)
        << "the layout opens the Colour pane only when it is first shown";

    CDaliColourDE* luminaire = nullptr;
    {
        CCSLockGuard guard(&CXNode::GetGlobalLock(), "PickerPanesFrameTest");
        luminaire = dynamic_cast<CDaliColourDE*>(FindNamed(CXNode::GetAppRoot(), "Sample luminaire 1.3"));
    }
    ASSERT_NE(luminaire, nullptr);
    frame->OnCommand(51440);
    ASSERT_NE(frame->DeviceTreeFrame(), nullptr);
    CXTreeDevice& tree = frame->DeviceTreeFrame()->Tree();
    ASSERT_TRUE(tree.OnSelectTreeItem(luminaire));
    // The focus asked for again until the window has it, whatever window had it before.
    ASSERT_TRUE(Pump([&] {
        frame->activateWindow();
        QApplication::setActiveWindow(frame.get());
        tree.setFocus();
        return QApplication::focusWidget() == &tree;
    }));
    QTest::keyClick(&tree, Qt::Key_F, Qt::NoModifier);
    auto* intensity = dynamic_cast<CIntensityPickerView*>(frame->PickerPane(CPickerViewModel::kIntensityPaneId));
    ASSERT_NE(intensity, nullptr);
    ASSERT_TRUE(Pump([&] { return intensity->Slider()->isVisible(); })) << "the open Intensity pane shows it";

    // A click on the Colour tab beside the Intensity pane brings it to the front.
    QDockWidget* dock = frame->Panes().FindPane(CPickerViewModel::kChromaticityPaneId);
    ASSERT_NE(dock, nullptr);
    dock->raise();
    CColourPickerView* colour = nullptr;
    ASSERT_TRUE(Pump([&] {
        colour = dynamic_cast<CColourPickerView*>(frame->PickerPane(CPickerViewModel::kChromaticityPaneId));
        return colour != nullptr && colour->isVisible();
    }));
    EXPECT_TRUE(colour->Diagram()->isVisible());
    EXPECT_FALSE(colour->Caption()->isVisible());
    EXPECT_EQ(colour->Model().GetDeviceRef(), ObjectRefs::RefFor(luminaire));
    frame->CloseFrame();
}

} // namespace
