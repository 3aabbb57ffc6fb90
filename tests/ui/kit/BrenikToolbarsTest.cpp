#include "ui/kit/BrenikFrameWnd.h"
#include "ui/kit/BrenikView.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QToolBar>
#include <QToolButton>

#include "foundation/Lang.h"
#include "tests/support/LogCapture.h"
#include "tests/support/QtApp.h"
#include "ui/kit/PictureResources.h"

namespace {
// A language text of a caption and a detail.
constexpr uint32_t kCaptionAndDetailText = 35;

size_t Asserts(const std::string& module) { return LinesContaining("Assert in file " + module + " line").size(); }

int ControlsWithId(const QToolBar& toolbar, int32_t commandId)
{
    int count = 0;
    for (const QAction* action : toolbar.actions())
        if (!action->isSeparator() && action->data().toInt() == commandId)
            ++count;
    return count;
}

struct FrameFixture {
    QApplication& app = TestQtApp();
    CBrenikFrameWnd frame{0};
    FrameFixture() { frame.CreateToolbar("Console Toolbar"); }
};

struct ViewFixture {
    QApplication& app = TestQtApp();
    CBrenikView view;
    ViewFixture() { view.CreateToolbar(); }
};

class OnePicture : public IPictureResources {
public:
    QImage Load(uint32_t resourceId, const std::string& type) override
    {
        if (resourceId != 7100 || type != "PNG")
            return {};
        QImage image(32, 32, QImage::Format_ARGB32);
        image.fill(Qt::red);
        return image;
    }
    QImage LoadNamed(const std::string&) override { return {}; }
};
} // namespace

TEST(BrenikToolbars, AFrameGivesTheButtonItHasAndAViewAddsAnother)
{
    FrameFixture f;
    QAction* first = f.frame.AddToolbarButton({51900, 0, 16, false});
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(f.frame.AddToolbarButton({51900, 0, 16, true}), first);
    EXPECT_EQ(ControlsWithId(*f.frame.Toolbar(), 51900), 1);
    EXPECT_EQ(f.frame.Toolbar()->actions().size(), 1);
    EXPECT_EQ(f.frame.FindToolbarControl(51900), first);
    EXPECT_EQ(f.frame.Toolbar()->windowTitle(), "Console Toolbar");

    ViewFixture v;
    QAction* one = v.view.AddToolbarButton({51900, 0, 20, false});
    QAction* two = v.view.AddToolbarButton({51900, 0, 20, false});
    ASSERT_NE(one, nullptr);
    ASSERT_NE(two, nullptr);
    EXPECT_NE(one, two);
    EXPECT_EQ(ControlsWithId(*v.view.Toolbar(), 51900), 2);
    EXPECT_EQ(v.view.FindToolbarControl(51900), one);
}

TEST(BrenikToolbars, AGroupStartsWithASeparatorAfterTheFirstControl)
{
    FrameFixture f;
    f.frame.AddToolbarButton({51901, 0, 16, true});
    f.frame.AddToolbarButton({51902, 0, 16, true});
    const QList<QAction*> actions = f.frame.Toolbar()->actions();
    ASSERT_EQ(actions.size(), 3);
    EXPECT_FALSE(actions[0]->isSeparator());
    EXPECT_TRUE(actions[1]->isSeparator());
    EXPECT_EQ(actions[2]->data().toInt(), 51902);
}

TEST(BrenikToolbars, AButtonShowsItsPictureAtItsSizeOrNone)
{
    OnePicture pictures;
    SetPictureResources(&pictures);
    FrameFixture f;
    QAction* withPicture = f.frame.AddToolbarButton({51903, 7100, 16, false});
    QAction* without = f.frame.AddToolbarButton({51904, 7101, 16, false});
    SetPictureResources(nullptr);
    ASSERT_NE(withPicture, nullptr);
    ASSERT_NE(without, nullptr);
    ASSERT_FALSE(withPicture->icon().isNull());
    EXPECT_EQ(withPicture->icon().availableSizes().value(0), QSize(16, 16));
    EXPECT_TRUE(without->icon().isNull());
}

TEST(BrenikToolbars, AFrameTooltipIsTheCaptionAndAViewTooltipTheWholeText)
{
    const std::string whole = GetLang().GetText(kCaptionAndDetailText);
    std::string caption;
    GetLang().GetTextTitle(caption, kCaptionAndDetailText);
    ASSERT_NE(whole.find('\\'), std::string::npos);
    ASSERT_NE(caption, whole);

    FrameFixture f;
    QAction* button = f.frame.AddToolbarButton({51905, 0, 16, false});
    QAction* combo = f.frame.AddToolbarComboBox(51906, false);
    button->setToolTip("before");
    f.frame.SetToolbarControlText(51999, kCaptionAndDetailText);
    EXPECT_EQ(button->toolTip(), "before");
    f.frame.SetToolbarControlText(51905, kCaptionAndDetailText);
    EXPECT_EQ(button->toolTip().toStdString(), caption);
    f.frame.SetToolbarControlText(51906, kCaptionAndDetailText);
    EXPECT_EQ(f.frame.Toolbar()->widgetForAction(combo)->toolTip().toStdString(), caption);

    ViewFixture v;
    QAction* viewButton = v.view.AddToolbarButton({51905, 0, 20, false});
    v.view.SetToolbarControlText(51905, kCaptionAndDetailText);
    EXPECT_EQ(viewButton->toolTip().toStdString(), whole);
}

// A view's button without its picture shows the caption of its text, as wide
// as the caption needs; one with a picture shows the picture at the button
// size, and one with neither stays a blank button of that size.
TEST(BrenikToolbars, AViewButtonWithoutItsPictureShowsItsCaption)
{
    std::string caption;
    GetLang().GetTextTitle(caption, kCaptionAndDetailText);
    ASSERT_FALSE(caption.empty());
    OnePicture pictures;
    SetPictureResources(&pictures);
    ViewFixture v;
    QAction* withPicture = v.view.AddToolbarButton({51940, 7100, 16, false});
    QAction* without = v.view.AddToolbarButton({51941, 7101, 16, false});
    QAction* blank = v.view.AddToolbarButton({51942, 7101, 16, false});
    SetPictureResources(nullptr);
    v.view.SetToolbarControlText(51940, kCaptionAndDetailText);
    v.view.SetToolbarControlText(51941, kCaptionAndDetailText);
    v.view.resize(600, 100);
    v.view.show();
    v.view.LayoutToolbar(600);
    // The toolbar lays its buttons out again once it is told their sizes changed.
    QCoreApplication::processEvents();
    QToolBar* toolbar = v.view.Toolbar();
    auto* pictureButton = qobject_cast<QToolButton*>(toolbar->widgetForAction(withPicture));
    auto* textButton = qobject_cast<QToolButton*>(toolbar->widgetForAction(without));
    auto* blankButton = qobject_cast<QToolButton*>(toolbar->widgetForAction(blank));
    ASSERT_NE(pictureButton, nullptr);
    ASSERT_NE(textButton, nullptr);
    ASSERT_NE(blankButton, nullptr);

    EXPECT_EQ(pictureButton->toolButtonStyle(), Qt::ToolButtonIconOnly);
    EXPECT_EQ(pictureButton->size(), QSize(CBrenikView::kButtonSize, CBrenikView::kButtonSize));

    EXPECT_EQ(textButton->text().toStdString(), caption);
    EXPECT_EQ(textButton->toolButtonStyle(), Qt::ToolButtonTextOnly);
    EXPECT_EQ(textButton->height(), CBrenikView::kButtonSize);
    EXPECT_GE(textButton->width(), textButton->fontMetrics().horizontalAdvance(textButton->text()));
    EXPECT_EQ(without->toolTip().toStdString(), GetLang().GetText(kCaptionAndDetailText));

    EXPECT_TRUE(blankButton->text().isEmpty());
    EXPECT_EQ(blankButton->size(), QSize(CBrenikView::kButtonSize, CBrenikView::kButtonSize));
}

TEST(BrenikToolbars, AFrameHoldsComboBoxesLabelsAndControlsThatCanBeRemoved)
{
    FrameFixture f;
    QAction* combo = f.frame.AddToolbarComboBox(51910, false);
    QAction* label = f.frame.AddToolbarLabel(51911, false);
    QAction* edit = f.frame.AddToolbarControl(kToolbarEditControl, 51912, false);
    ASSERT_NE(combo, nullptr);
    ASSERT_NE(label, nullptr);
    ASSERT_NE(edit, nullptr);
    EXPECT_NE(qobject_cast<QComboBox*>(f.frame.Toolbar()->widgetForAction(combo)), nullptr);
    EXPECT_NE(qobject_cast<QLabel*>(f.frame.Toolbar()->widgetForAction(label)), nullptr);
    // A combo box is a control like any other: a button for its id is that control.
    EXPECT_EQ(f.frame.AddToolbarButton({51910, 0, 16, false}), combo);
    // The other adders do not look for one already there.
    EXPECT_NE(f.frame.AddToolbarLabel(51911, false), label);
    EXPECT_EQ(ControlsWithId(*f.frame.Toolbar(), 51911), 2);

    EXPECT_TRUE(f.frame.RemoveToolbarControl(51910));
    EXPECT_EQ(f.frame.FindToolbarControl(51910), nullptr);
    EXPECT_FALSE(f.frame.RemoveToolbarControl(51910));
    EXPECT_TRUE(f.frame.RemoveToolbarControl(51911));
    EXPECT_EQ(ControlsWithId(*f.frame.Toolbar(), 51911), 1);
}

TEST(BrenikToolbars, AControlThatCannotBeMadeIsReportedAndGivesNone)
{
    QApplication& app = TestQtApp();
    (void)app;
    CaptureLog();
    CBrenikFrameWnd bare;
    EXPECT_EQ(bare.FindToolbarControl(51920), nullptr);
    bare.SetToolbarControlText(51920, kCaptionAndDetailText);
    EXPECT_FALSE(bare.RemoveToolbarControl(51920));
    EXPECT_EQ(Asserts("BrenikFrameWnd"), 0u);
    EXPECT_EQ(bare.AddToolbarButton({51920, 0, 16, false}), nullptr);
    EXPECT_EQ(Asserts("BrenikFrameWnd"), 1u);

    FrameFixture f;
    EXPECT_EQ(f.frame.AddToolbarControl(99, 51921, false), nullptr);
    EXPECT_EQ(f.frame.Toolbar()->actions().size(), 0);
    EXPECT_EQ(Asserts("BrenikFrameWnd"), 2u);

    CBrenikView view;
    EXPECT_EQ(view.FindToolbarControl(51920), nullptr);
    EXPECT_EQ(view.AddToolbarButton({51920, 0, 20, false}), nullptr);
    view.SetToolbarControlText(51920, kCaptionAndDetailText);
    EXPECT_EQ(Asserts("BrenikView"), 3u);
}

TEST(BrenikToolbars, AViewLaysItsToolbarAcrossItsTop)
{
    QApplication& app = TestQtApp();
    (void)app;
    CBrenikView view;
    view.resize(400, 300);
    view.LayoutToolbar(400);
    EXPECT_EQ(view.ToolbarRect(), QRect());
    EXPECT_EQ(view.ToolbarRect().height(), 0);

    view.CreateToolbar();
    QToolBar* toolbar = view.Toolbar();
    view.CreateToolbar();
    EXPECT_EQ(view.Toolbar(), toolbar);
    EXPECT_EQ(toolbar->parentWidget(), &view);
    EXPECT_EQ(toolbar->iconSize(), QSize(CBrenikView::kIconSize, CBrenikView::kIconSize));
    view.AddToolbarButton({51930, 0, 20, false});
    view.LayoutToolbar(400);
    const QRect rect = view.ToolbarRect();
    EXPECT_EQ(rect.topLeft(), QPoint(0, 0));
    EXPECT_EQ(rect.width(), 400);
    EXPECT_GE(rect.height(), CBrenikView::kButtonSize);
    EXPECT_EQ(toolbar->geometry(), rect);
    view.LayoutToolbar(250);
    EXPECT_EQ(view.ToolbarRect().width(), 250);
    EXPECT_EQ(toolbar->width(), 250);
}

TEST(BrenikToolbars, AFrameToolbarGoesToItsBarPosition)
{
    QApplication& app = TestQtApp();
    (void)app;
    const std::pair<uint32_t, Qt::ToolBarArea> cases[] = {
        {0, Qt::TopToolBarArea}, {1, Qt::BottomToolBarArea}, {2, Qt::LeftToolBarArea}, {3, Qt::RightToolBarArea}};
    for (const auto& [position, area] : cases) {
        CBrenikFrameWnd frame(position);
        ASSERT_TRUE(frame.CreateToolbar("Bar"));
        EXPECT_EQ(frame.toolBarArea(frame.Toolbar()), area) << position;
    }
    CBrenikFrameWnd byDefault;
    EXPECT_EQ(byDefault.BarPosition(), 2u);
}
