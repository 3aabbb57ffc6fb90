// The colour-temperature picker pane offscreen on a colour load of the node
// classes: the load's scene temperature and range on the slider and edits, a
// typed Kelvin reaching the load's scene value and its level message, the
// range holding the slider until the outside box is checked (and its lines
// turning dashed), wheel notches, the ignore box, a selection without a
// temperature, and the presets and setting the pane keeps in the profiles.
#include "ui/colour/ColourTemperatureView.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QTest>
#include <QTreeWidget>
#include <QWheelEvent>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "devices/Device.h"
#include "foundation/CSLockGuard.h"
#include "foundation/ColourMaths.h"
#include "foundation/Lang.h"
#include "model/XNode.h"
#include "settings/ColourProfile.h"
#include "settings/UserProfile.h"
#include "tests/support/DaliColourTestBed.h"
#include "tests/support/PickerTestBed.h"
#include "tests/support/QtApp.h"
#include "tests/ui/colour/ProgramCieDiagram.h"
#include "ui/colour/CCTSlider.h"
#include "ui/colour/PickerFrame.h"
#include "ui/kit/ColorStaticST.h"
#include "ui/kit/CtrlEditDouble.h"
#include "ui/kit/ObjectRefs.h"

namespace {

using Model = CColourTemperatureViewModel;

const std::string& Text(uint32_t id) { return GetLang().GetText(id); }

ColourValue Mirek(uint16_t mirek)
{
    ColourValue colour;
    colour.SetMirek(mirek);
    return colour;
}

int MirekOf(const ColourValue& colour)
{
    return colour.GetKind() == kColourTemperature ? static_cast<int>(std::lround(colour.GetX() * 65536.0)) : -1;
}

void Wheel(QWidget* widget, int delta, Qt::KeyboardModifiers modifiers)
{
    const QPointF centre(widget->width() / 2.0, widget->height() / 2.0);
    QWheelEvent event(centre, widget->mapToGlobal(centre), QPoint(), QPoint(0, delta), Qt::NoButton, modifiers,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(widget, &event);
}

// The pickers ask this frame while the guard lives.
struct FrameInstalled {
    explicit FrameInstalled(IPickerFrame& frame) { SetPickerFrame(&frame); }
    ~FrameInstalled() { SetPickerFrame(nullptr); }
    FrameInstalled(const FrameInstalled&) = delete;
    FrameInstalled& operator=(const FrameInstalled&) = delete;
};

// The row of a slider value, as the slider draws it.
int RowOf(const CCCTSlider& slider, double value) { return static_cast<int>(std::lround(slider.Model().RowOf(value))); }

class ColourTemperatureViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        TestQtApp();
        // The slider's gradient in the program's colours.
        ProgramCieDiagram();
        GetUserProfile().SetUInt(Model::kAllowNonGamutSetting, 0, false);
        MakeView();
    }
    void TearDown() override
    {
        view.reset();
        SetCurrentViewScene(savedViewScene);
    }

    void MakeView()
    {
        view = std::make_unique<CColourTemperatureView>();
        view->resize(400, 420);
        view->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
        // No edit holds the focus, so none commits a value when it leaves.
        view->setFocus();
    }

    // The scene views show scene 0 of all groups, whose value the load holds
    // as (50 %, the colour given); the pane edits it.
    void SelectLoad(const ColourValue& colour, int colourType = 1)
    {
        SetCurrentViewScene(kScene);
        uint32_t ref = 0;
        {
            CCSLockGuard lock(&CXNode::GetGlobalLock(), "test");
            bed.colour->SetPendingScene(25600, colour);
            ref = ObjectRefs::RefFor(bed.colour);
        }
        view->SetPickerSelection({ref}, kScene, colourType);
    }

    ColourValue PendingColour()
    {
        CCSLockGuard lock(&CXNode::GetGlobalLock(), "test");
        uint16_t level = 0;
        ColourValue colour;
        bed.colour->GetPendingScene(level, colour);
        return colour;
    }

    // The load's range as the pane reads it.
    std::vector<double> LoadRange()
    {
        CCSLockGuard lock(&CXNode::GetGlobalLock(), "test");
        return {static_cast<double>(bed.colour->GetColourTemperature(CDaliColourDE::kCoolest)),
                static_cast<double>(bed.colour->GetColourTemperature(CDaliColourDE::kWarmest))};
    }

    void TypeInto(CCtrlEditDouble* edit, const char* text)
    {
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, QString::fromLatin1(text));
        QTest::keyClick(edit, Qt::Key_Return);
    }

    // Mouse presses step the slider by a page towards the press; held there,
    // a drag to the row moves it under the mouse.
    void DragSliderTo(int row)
    {
        CCCTSlider* slider = view->Slider();
        const QPoint thumb(slider->width() / 2, slider->Model().ThumbRow());
        QTest::mousePress(slider, Qt::LeftButton, {}, thumb);
        QMouseEvent move(QEvent::MouseMove, QPointF(slider->width() / 2.0, row),
                         slider->mapToGlobal(QPointF(slider->width() / 2.0, row)), Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QApplication::sendEvent(slider, &move);
        QTest::mouseRelease(slider, Qt::LeftButton, {}, QPoint(slider->width() / 2, row));
    }

    size_t Sent() { return bed.Sent().size(); }

    // A write goes out at once, or when the apply timer fires after an
    // earlier one: true once the load's scene value holds the mirek.
    bool SceneMirekBecomes(int mirek)
    {
        return QTest::qWaitFor([&] { return MirekOf(PendingColour()) == mirek; }, 30000);
    }

    static constexpr uint32_t kScene = 0xFFFF0000u;
    const uint32_t savedViewScene = GetCurrentViewScene();

    colourtest::ColourTestBed bed;
    std::unique_ptr<CColourTemperatureView> view;
};

TEST_F(ColourTemperatureViewTest, TheLoadsSceneTemperatureAndRangeAreShown)
{
    SelectLoad(Mirek(300));
    EXPECT_TRUE(view->Slider()->isVisible());
    EXPECT_TRUE(view->KelvinEdit()->isVisible());
    EXPECT_FALSE(view->Caption()->isVisible());
    EXPECT_EQ(view->Slider()->GetValue(), 300);
    EXPECT_TRUE(view->Slider()->Model().ThumbShown());
    EXPECT_EQ(view->MirekEdit()->text().toStdString(), "300");
    EXPECT_EQ(view->KelvinEdit()->text().toStdString(), std::to_string(MirekToKelvin(300)));
    // The load's limits are the slider's one range, holding the value.
    const std::vector<double> range = LoadRange();
    ASSERT_FALSE(std::isnan(range[0]));
    EXPECT_EQ(view->Slider()->CCTModel().Ranges(), range);
    EXPECT_TRUE(view->Slider()->CCTModel().ConstrainToRanges());
    EXPECT_FALSE(view->OutsideGamutBox()->isChecked());
}

TEST_F(ColourTemperatureViewTest, EveryCaptionShowsItsText)
{
    SelectLoad(Mirek(300));
    for (const char* name : {"TemperatureDescription", "TemperatureMirekLabel", "TemperatureKelvinLabel"}) {
        const auto* label = view->findChild<QLabel*>(QString::fromLatin1(name));
        ASSERT_NE(label, nullptr) << name;
        EXPECT_FALSE(label->text().trimmed().isEmpty()) << name;
    }
    EXPECT_FALSE(view->IgnoreBox()->text().isEmpty());
    // The outside-gamut box is broken into lines that fit its column.
    const QString outside = view->OutsideGamutBox()->text();
    EXPECT_EQ(QString(outside).replace(QLatin1Char('\n'), QLatin1Char(' ')).toStdString(),
              Text(Model::kOutsideGamutText));
    EXPECT_GT(outside.count(QLatin1Char('\n')), 0);
    for (uint32_t id : {Model::kCreatedCaptionText, Model::kNoColourCaptionText, Model::kSceneTitleText,
                        Model::kLiveTitleText, Model::kKelvinText, Model::kMirekText})
        EXPECT_FALSE(Text(id).empty()) << id;
}

TEST_F(ColourTemperatureViewTest, TheControlsStandInTheirColumns)
{
    SelectLoad(Mirek(300));
    struct Case {
        const char* name;
        QRect geometry;
    };
    // The slider in its frame; the 80-pixel column from x 60, each control under the last.
    const Case cases[] = {
        {"TemperatureSlider", QRect(18, 16, 24, 350)},
        {"TemperatureSliderFrame", QRect(10, 8, 40, 366)},
        {"TemperatureDescription", QRect(60, 16, 80, 90)},
        {"TemperatureMirekLabel", QRect(60, 138, 80, 18)},
        {"TemperatureIgnoreBox", QRect(60, 242, 80, 18)},
        {"TemperatureOutsideGamutBox", QRect(60, 260, 80, 72)},
    };
    for (const Case& c : cases) {
        const auto* widget = view->findChild<QWidget*>(QString::fromLatin1(c.name));
        ASSERT_NE(widget, nullptr) << c.name;
        EXPECT_EQ(widget->geometry(), c.geometry) << c.name;
    }
    EXPECT_EQ(view->MirekEdit()->x(), 60);
    EXPECT_EQ(view->MirekEdit()->width(), 80);
    EXPECT_EQ(view->KelvinEdit()->y(), view->MirekEdit()->geometry().bottom() + 1 + 8 + 18);
    // The favourites beside them, from x 150.
    EXPECT_GE(view->FavouritesFrame()->x(), 150);
    EXPECT_GT(view->FavouritesList()->width(), 80);

    // A small pane scrolls over a client of at least 268 (and the scroll bar) by 368.
    view->resize(120, 200);
    EXPECT_GE(view->Content()->width(), CColourTemperatureView::kMinimumWidth);
    EXPECT_EQ(view->Content()->height(), CColourTemperatureView::kMinimumHeight);
}

TEST_F(ColourTemperatureViewTest, TypingAKelvinWritesItsMirekToTheScene)
{
    SelectLoad(Mirek(300));
    const size_t before = Sent();
    TypeInto(view->KelvinEdit(), "2700");

    EXPECT_TRUE(SceneMirekBecomes(370));
    EXPECT_EQ(view->Slider()->GetValue(), 370);
    EXPECT_EQ(view->MirekEdit()->text().toStdString(), "370");
    EXPECT_EQ(view->KelvinEdit()->text().toStdString(), "2700");
    // Offline, a live level message carries the temperature too.
    EXPECT_GT(Sent(), before);
}

TEST_F(ColourTemperatureViewTest, TheRangeHoldsTheSliderUntilTheOutsideBoxIsChecked)
{
    SelectLoad(Mirek(300));
    const std::vector<double> range = LoadRange();
    CCCTSlider* slider = view->Slider();

    // Box clear: a drag to the top stops at the coolest limit, lines solid.
    DragSliderTo(0);
    EXPECT_EQ(slider->GetValue(), range[0]);
    EXPECT_TRUE(SceneMirekBecomes(static_cast<int>(range[0])));
    TypeInto(view->MirekEdit(), "550");
    EXPECT_EQ(slider->GetValue(), range[1]);
    EXPECT_TRUE(SceneMirekBecomes(static_cast<int>(range[1])));
    slider->repaint();
    const QImage& solid = slider->Background();
    const int row = RowOf(*slider, range[0]);
    int black = 0;
    for (int column = 0; column < solid.width(); ++column)
        black += solid.pixelColor(column, row) == QColor(Qt::black) ? 1 : 0;
    EXPECT_EQ(black, solid.width());

    // Box checked: any value of the track, the lines dashed.
    QTest::mouseClick(view->OutsideGamutBox(), Qt::LeftButton);
    EXPECT_TRUE(view->OutsideGamutBox()->isChecked());
    EXPECT_FALSE(slider->CCTModel().ConstrainToRanges());
    DragSliderTo(0);
    EXPECT_EQ(slider->GetValue(), Model::kMinimum);
    EXPECT_TRUE(SceneMirekBecomes(static_cast<int>(Model::kMinimum)));
    slider->repaint();
    const QImage& dashed = slider->Background();
    black = 0;
    for (int column = 0; column < dashed.width(); ++column)
        black += dashed.pixelColor(column, row) == QColor(Qt::black) ? 1 : 0;
    EXPECT_GT(black, 0);
    EXPECT_LT(black, dashed.width());

    // The box is remembered: a new pane starts with it checked, free.
    view.reset();
    EXPECT_EQ(GetUserProfile().GetUInt(Model::kAllowNonGamutSetting, 0), 1u);
    MakeView();
    EXPECT_TRUE(view->OutsideGamutBox()->isChecked());
    EXPECT_FALSE(view->Slider()->CCTModel().ConstrainToRanges());
}

TEST_F(ColourTemperatureViewTest, ANotifiedLoadIsReadAgainFromItsSceneOrItsLiveColour)
{
    // Selected at 300 mirek; then the scene value and the live colour change apart.
    SelectLoad(Mirek(300));
    {
        CCSLockGuard lock(&CXNode::GetGlobalLock(), "test");
        bed.colour->SetPendingScene(25600, Mirek(250));
    }
    const ColourValue live = Mirek(200);
    bed.DirectLevel(25600, &live);
    ColourValue point;
    bed.colour->GetColourPoint(point);
    ASSERT_EQ(MirekOf(point), 200);

    struct Case {
        bool sceneEdit;
        int mirek;
    };
    for (const Case& c : {Case{true, 250}, Case{false, 200}}) {
        view->SetLoTAttachment(c.sceneEdit, 0);
        {
            CCSLockGuard lock(&CXNode::GetGlobalLock(), "test");
            view->ReReadDeviceValue(*bed.colour);
        }
        view->ShowSelectionValue();
        EXPECT_EQ(view->Slider()->GetValue(), c.mirek) << c.sceneEdit;
        EXPECT_EQ(view->MirekEdit()->text().toStdString(), std::to_string(c.mirek)) << c.sceneEdit;
    }
}

TEST_F(ColourTemperatureViewTest, WheelNotchesOverTheSliderStepByOneWithShiftElseTen)
{
    SelectLoad(Mirek(303));
    struct Case {
        int delta;
        Qt::KeyboardModifiers modifiers;
        int mirek;
    };
    // Each notch from where the last left the slider.
    const Case cases[] = {{-120, Qt::NoModifier, 310}, {-120, Qt::ShiftModifier, 311}, {120, Qt::NoModifier, 300},
                          {120, Qt::ShiftModifier, 299}};
    for (const Case& c : cases) {
        Wheel(view->Slider(), c.delta, c.modifiers);
        EXPECT_EQ(view->Slider()->GetValue(), c.mirek) << c.delta << " " << c.modifiers;
        EXPECT_EQ(view->MirekEdit()->text().toStdString(), std::to_string(c.mirek));
    }
    // The first notch went out at once; the last follows when the timer fires.
    EXPECT_EQ(MirekOf(PendingColour()), 310);
    EXPECT_TRUE(SceneMirekBecomes(299));
}

TEST_F(ColourTemperatureViewTest, TheIgnoreBoxWritesTheIgnoreColourWithoutALevelMessage)
{
    SelectLoad(Mirek(300));
    const size_t before = Sent();
    QTest::mouseClick(view->IgnoreBox(), Qt::LeftButton);
    EXPECT_TRUE(view->IgnoreBox()->isChecked());
    EXPECT_EQ(PendingColour().GetKind(), kColourIgnore);
    EXPECT_EQ(Sent(), before);
    EXPECT_FALSE(view->Slider()->Model().ThumbShown());
    EXPECT_FALSE(view->MirekEdit()->isEnabled());
    EXPECT_FALSE(view->KelvinEdit()->isEnabled());
}

TEST_F(ColourTemperatureViewTest, AnXySelectionLeavesTheSliderAndAnEmptyOneShowsTheCaption)
{
    SelectLoad(Mirek(250));
    ColourValue xy;
    xy.SetXY(0.3, 0.32);
    SelectLoad(xy, 2);
    EXPECT_EQ(view->Slider()->GetValue(), 250);
    EXPECT_EQ(view->MirekEdit()->text().toStdString(), "250");
    EXPECT_TRUE(view->Slider()->isVisible());

    struct Case {
        const char* name;
        std::vector<uint32_t> refs;
        uint32_t text;
    };
    // A reference that names nothing is no colour load.
    for (const Case& c : {Case{"empty", {}, Model::kEmptyCaptionText},
                          Case{"no colour", {0x7FFFFFF0u}, Model::kNoColourCaptionText}}) {
        SCOPED_TRACE(c.name);
        view->SetPickerSelection(c.refs, kScene, 1);
        EXPECT_TRUE(view->Caption()->isVisible());
        EXPECT_EQ(view->Caption()->text().toStdString(), Text(c.text));
        EXPECT_FALSE(view->Slider()->isVisible());
        EXPECT_FALSE(view->KelvinEdit()->isVisible());
        EXPECT_FALSE(view->FavouritesList()->isVisible());
    }
}

TEST_F(ColourTemperatureViewTest, ThePaneTitleFollowsTheAttachment)
{
    pickertest::RecordingFrame frame;
    const FrameInstalled installed(frame);
    struct Case {
        bool sceneEdit;
        int lotSource;
        std::string title;
    };
    // From the start state (scene edit, no Light-over-Time) each case changes something.
    const Case cases[] = {{true, 1, "Attached to Light Over Time"},
                          {false, 0, Text(Model::kLiveTitleText)},
                          {true, 0, Text(Model::kSceneTitleText)}};
    for (const Case& c : cases) {
        EXPECT_TRUE(view->SetLoTAttachment(c.sceneEdit, c.lotSource));
        ASSERT_FALSE(frame.titles.empty());
        EXPECT_EQ(frame.titles.back(), std::make_pair(int32_t{51450}, c.title));
        EXPECT_EQ(view->windowTitle().toStdString(), c.title);
    }
    const size_t titles = frame.titles.size();
    EXPECT_FALSE(view->SetLoTAttachment(true, 0));
    EXPECT_EQ(frame.titles.size(), titles);
}

TEST_F(ColourTemperatureViewTest, ALiveOperatedSystemDisablesThePane)
{
    pickertest::RecordingFrame frame;
    frame.liveMode = 1;
    frame.operationFlag = 1;
    const FrameInstalled installed(frame);
    SelectLoad(Mirek(300));
    EXPECT_FALSE(view->UpdateEnabledState());
    EXPECT_FALSE(view->Slider()->Model().ThumbShown());
    EXPECT_FALSE(view->MirekEdit()->isEnabled());
    EXPECT_FALSE(view->KelvinEdit()->isEnabled());
    EXPECT_FALSE(view->IgnoreBox()->isEnabled());
    EXPECT_FALSE(view->FavouritesList()->isEnabled());

    const size_t before = Sent();
    Wheel(view->Slider(), -120, Qt::NoModifier);
    QTest::keyClick(view.get(), Qt::Key_PageDown);
    EXPECT_EQ(view->Slider()->GetValue(), 300);
    EXPECT_EQ(MirekOf(PendingColour()), 300);
    EXPECT_EQ(Sent(), before);

    frame.operationFlag = 0;
    EXPECT_TRUE(view->UpdateEnabledState());
    EXPECT_TRUE(view->Slider()->Model().ThumbShown());
    EXPECT_TRUE(view->KelvinEdit()->isEnabled());
    QTest::keyClick(view.get(), Qt::Key_PageDown);
    EXPECT_TRUE(SceneMirekBecomes(310));
}

TEST_F(ColourTemperatureViewTest, ThePresetsAreInTheProfileInTableOrder)
{
    CColourProfile& profile = GetColourProfile();
    const auto& presets = Model::Presets();
    for (size_t row = 0; row < presets.size(); ++row) {
        SCOPED_TRACE(row);
        Guid guid;
        std::string name;
        bool predefined = false;
        double kelvin = -1;
        double again = -1;
        ASSERT_TRUE(
            profile.GetEntry(kColourPresetTemperature, static_cast<int32_t>(row), guid, name, predefined, kelvin, again));
        EXPECT_EQ(FormatGuidText(guid), presets[row].identifier);
        EXPECT_TRUE(predefined);
        EXPECT_EQ(kelvin, presets[row].kelvin);
        EXPECT_EQ(name, Model::PresetName(presets[row].kelvin));
    }
    ASSERT_GE(view->Favourites().Items().size(), presets.size());
    EXPECT_EQ(view->Favourites().Items()[11].name, "2700 " + Text(Model::kKelvinText));

    // Selecting 2700 K writes 370 mirek.
    SelectLoad(Mirek(300));
    view->FavouritesList()->setCurrentItem(view->FavouritesList()->topLevelItem(11));
    EXPECT_EQ(view->Slider()->GetValue(), 370);
    EXPECT_TRUE(SceneMirekBecomes(370));
}

} // namespace

namespace {

// The pane on the sample's design: a dimmer and a tunable-white luminaire
// selected together.
class ColourTemperatureViewOnTheSampleTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        TestQtApp();
        GetUserProfile().SetUInt(Model::kAllowNonGamutSetting, 0, false);
        view = std::make_unique<CColourTemperatureView>();
        view->resize(400, 420);
        view->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
        view->setFocus();
    }

    pickertest::PickerTestBed bed;
    std::unique_ptr<CColourTemperatureView> view;
};

TEST_F(ColourTemperatureViewOnTheSampleTest, ATypedKelvinGoesToEveryLoadOfTheSelectionAsALevelMessage)
{
    using pickertest::PickerTestBed;
    CDevice* white = bed.Device(PickerTestBed::kTunableWhite);
    ASSERT_NE(white, nullptr);
    const uint32_t scene = PickerTestBed::ViewScene(0);
    bed.frame.currentScene = scene;
    {
        CCSLockGuard lock(&CXNode::GetGlobalLock(), "test");
        const ColourValue warm = Mirek(320);
        white->SetPendingScene(25600, warm);
    }
    view->SetPickerSelection(bed.Refs({PickerTestBed::kDimmer, PickerTestBed::kTunableWhite}), scene, 1);
    // The tunable-white load is the one shown: its scene temperature.
    EXPECT_TRUE(view->Slider()->isVisible());
    EXPECT_EQ(view->MirekEdit()->text().toStdString(), "320");
    EXPECT_EQ(view->Model().GetDeviceRef(), bed.Ref(PickerTestBed::kTunableWhite));

    bed.root->sent.clear();
    view->KelvinEdit()->setFocus();
    view->KelvinEdit()->selectAll();
    QTest::keyClicks(view->KelvinEdit(), QStringLiteral("2700"));
    QTest::keyClick(view->KelvinEdit(), Qt::Key_Return);

    // Offline, colour alone: the level is left (51202), the data word 15,
    // to every load of the selection in its order.
    const uint64_t word = Mirek(370).GetWord();
    const std::vector<pickertest::SentLevel> sent = {{PickerTestBed::kDimmer, 51202, word, 15},
                                                     {PickerTestBed::kTunableWhite, 51202, word, 15}};
    EXPECT_EQ(bed.root->sent, sent);
    uint16_t level = 0;
    ColourValue pending;
    {
        CCSLockGuard lock(&CXNode::GetGlobalLock(), "test");
        white->GetPendingScene(level, pending);
    }
    EXPECT_EQ(MirekOf(pending), 370);
    EXPECT_EQ(level, 25600);
}

} // namespace
