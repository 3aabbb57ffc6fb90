// The Colour pane in the main window on the sample design: the frame makes
// the chromaticity picker for it; showing the colour luminaire in the scene
// views hands the pane the luminaire, whose gamut the diagram then keeps,
// and every caption of the pane shows its text.
#include <QApplication>
#include <QCheckBox>
#include <QTest>

#include <memory>
#include <string>
#include <vector>

#include "devices/DaliColourDE.h"
#include "foundation/CSLockGuard.h"
#include "foundation/Lang.h"
#include "tests/support/WaitUntil.h"
#include "tests/ui/shell/SampleFrameTest.h"
#include "ui/colour/CCTSample.h"
#include "ui/colour/ColorSpaceCtrl.h"
#include "ui/colour/ColourPickerView.h"
#include "ui/kit/ColorStaticST.h"
#include "ui/shell/PaneManager.h"

namespace {

using ColourPickerFrameTest = SampleFrameTest<>;

TEST_F(ColourPickerFrameTest, ShowingTheColourLuminaireHandsItToTheColourPane)
{
    auto frame = OpenSample();
    ASSERT_NE(frame, nullptr);
    frame->OnCommand(CColourPickerViewModel::kPaneId);
    auto* pane = dynamic_cast<CColourPickerView*>(frame->PickerPane(CColourPickerViewModel::kPaneId));
    ASSERT_NE(pane, nullptr);
    ASSERT_TRUE(WaitUntil([&] {
        QApplication::processEvents();
        return pane->isVisible();
    }));
    // Nothing chosen yet: only the caption.
    EXPECT_TRUE(pane->Caption()->isVisible());
    EXPECT_FALSE(pane->Diagram()->isVisible());

    CXNode* luminaire = nullptr;
    {
        CCSLockGuard guard(&CXNode::GetGlobalLock(), "ColourPickerFrameTest");
        luminaire = sampleframe::FindNamed(CXNode::GetAppRoot(), "Sample luminaire 1.3");
    }
    ASSERT_NE(dynamic_cast<CDaliColourDE*>(luminaire), nullptr);
    frame->ShowNodeInSceneViews(luminaire);

    ASSERT_TRUE(WaitUntil([&] {
        QApplication::processEvents();
        return pane->Diagram()->isVisible();
    }));
    EXPECT_FALSE(pane->Caption()->isVisible());
    // The luminaire's three primaries bound the diagram's point.
    ASSERT_EQ(pane->Diagram()->Model().Boundaries().size(), 1u);
    EXPECT_EQ(pane->Diagram()->Model().Boundaries()[0].Hull().Count(), 3);

    // Every text of the pane is there.
    const std::vector<std::string> shown = {
        pane->DiagramCaption()->text().toStdString(), pane->BeforeLabel()->text().toStdString(),
        pane->AfterLabel()->text().toStdString(),     pane->IgnoreBox()->text().toStdString(),
        pane->OutsideGamutBox()->text().toStdString(), pane->GridBox()->text().toStdString(),
    };
    for (const std::string& text : shown)
        EXPECT_FALSE(text.empty());
    EXPECT_EQ(pane->OutsideGamutBox()->text().count(QLatin1Char('\n')), 2) << "backslashes break the lines";
    for (const ColourPreset& preset : pane->Favourites().Items())
        EXPECT_FALSE(preset.name.empty());

    // A click inside the gamut is taken as it is.
    const ChromaPoint inside{0.33, 0.33};
    const ClientPixel pixel = pane->Diagram()->Model().PixelOf(inside);
    QTest::mouseClick(pane->Diagram(), Qt::LeftButton, {}, QPoint(pixel.x, pixel.y));
    EXPECT_NEAR(pane->Diagram()->GetSelectedPoint().x, 0.33, 0.01);
    EXPECT_EQ(pane->Sample()->Model().AfterColour().GetKind(), kColourXY);
}

} // namespace
