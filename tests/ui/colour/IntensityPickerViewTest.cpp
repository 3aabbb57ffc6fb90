// The intensity pane over the sample design's real loads: what a key, an
// edit, a box or a favourite writes to a luminaire (its level message and the
// scene value being edited), what the pane shows for the selection's level,
// and where its built-in favourites go in the colour profile.
#include "ui/colour/IntensityPickerView.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QTreeWidget>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "devices/Device.h"
#include "foundation/CSLockGuard.h"
#include "foundation/Lang.h"
#include "foundation/tables/SubFamilyNames.h"
#include "model/BigSceneType.h"
#include "model/SysXMessageNames.h"
#include "model/SysXMessageWrapper.h"
#include "model/XParent.h"
#include "products/NodeFactory.h"
#include "settings/ColourProfile.h"
#include "system/SysXRoot.h"
#include "tests/support/LogCapture.h"
#include "tests/support/PickerTestBed.h"
#include "tests/support/QtApp.h"
#include "tests/support/SampleDesign.h"
#include "tests/support/TempFolder.h"
#include "tests/support/WaitUntil.h"
#include "ui/colour/LuminositySlider.h"
#include "ui/kit/ColorStaticST.h"
#include "ui/kit/CtrlEditDouble.h"
#include "ui/kit/ObjectRefs.h"
#include "ui/kit/SceneViewFilter.h"

namespace {

// One captured level message. The device is kept by name, so a test can compare it without
// touching the node tree or its lock.
struct SentLevel {
    std::string device;
    uint16_t level = 0;
    uint64_t colour = 0; // the payload's eight bytes, first byte highest; 0 for none
    uint32_t data = 0;
};

// A design root that keeps the direct levels its devices send.
class RecordingRoot : public CSysXRoot {
public:
    // The product information is looked up during construction, so the built-in products have to
    // be loaded before a RecordingRoot is made.
    RecordingRoot() : CSysXRoot(CProductId(SF_Root, 0), 0, GetNodeFactory().GetProductInfoBySubFamily(SF_Root)) {}

    // Direct level messages end here: they are recorded and not handed to the base class.
    // Everything else takes the normal route through CSysXRoot, so the rest of the design keeps
    // working.
    void MessageIn(CXMsg& msg, uint8_t* replyBuffer) override
    {
        if (msg.HasOperation() && msg.GetCommand() == SysXDirectLevelLastTP) {
            SentLevel sent;
            CXNode* node = msg.FindAddressedNode(this);
            // A message whose address matches no node is still recorded, with an empty device
            // name, so it counts in the number of messages sent.
            sent.device = node != nullptr ? node->GetName(0) : std::string();
            sent.level = msg.GetParameter();
            sent.data = msg.GetOperationDataOrZero();
            // A payload shorter than eight bytes leaves colour at 0. Otherwise each byte is
            // shifted in from the right, so a first byte of 0x12 ends up in bits 56 to 63.
            if (const uint8_t* payload = msg.GetPayload(); payload != nullptr && msg.GetPayloadSize() >= 8)
                for (int i = 0; i < 8; ++i)
                    sent.colour = (sent.colour << 8) | payload[i];
            levels.push_back(sent);
            return;
        }
        CSysXRoot::MessageIn(msg, replyBuffer);
    }

    std::vector<SentLevel> levels;
};

// Searches depth first and returns the first match, so a name used twice yields the node met
// earlier. A null node returns null through the first test. The fixture calls this with the global
// node lock held, because it walks the live tree.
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

// The pane's first scene of every group.
const uint32_t kScene = BigSceneType(BigSceneType::kAllGroups, 0, 1, 0).Word();

// Builds the sample design under a recording root and gives each test one dimmer to edit. A test
// calls ShowPaneOnDimmer, acts on the pane, then compares two results: the messages in
// root->levels and the pending scene value from PendingLevel.
class IntensityPickerViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        TestQtApp();
        CaptureLog();
        ASSERT_TRUE(GetLang().ReadLanguageFile(CLang::GetLanguageFolder() + "/en.LNG"));
        // Products come first, because the root's constructor on the next line asks the node
        // factory for its product information.
        sampledesign::LoadBuiltInProducts(data.path);
        root = std::make_unique<RecordingRoot>();
        sampledesign::PrepareDesignRoot(*root);
        ASSERT_TRUE(sampledesign::BuildDesign(*root, sampledesign::kSampleShape));
        // The application root is a raw pointer to an object this fixture owns, so TearDown has to
        // clear it before releasing the root.
        CXNode::SetAppRoot(root.get());
        SceneViewFilter::SetSceneContext(kScene);
        {
            // The lock covers only the search and is released at the end of this block, before the
            // checks and the rest of the test.
            CCSLockGuard guard(&CXNode::GetGlobalLock(), "IntensityPickerViewTest");
            dimmer = dynamic_cast<CDevice*>(FindNamed(root.get(), "Sample luminaire 1.1"));
        }
        // The cast gives null both when no node has the name and when the node found is not a
        // CDevice; either way the test stops here.
        ASSERT_NE(dimmer, nullptr);
        ASSERT_TRUE(dimmer->IsLoadDevice());
    }
    void TearDown() override
    {
        // The pane goes first, while the root and the device it is editing still exist; the rest
        // follows roughly in the reverse of SetUp.
        view.reset();
        SceneViewFilter::SetSceneContext(SceneViewFilter::kNoScene);
        CXNode::SetAppRoot(nullptr);
        root.reset();
        sampledesign::UnloadProducts();
    }

    // A shown pane editing the dimmer's first scene, whose value is level.
    void ShowPaneOnDimmer(uint16_t level)
    {
        // Removes what an earlier case of the same test left pending, since the dimmer outlives
        // the individual panes.
        dimmer->ClearPendingScene();
        // A level of 0xFFFF stands for no pending value: the scene stays cleared instead of
        // getting that number.
        if (level != 0xFFFF)
            dimmer->SetPendingScene(level, ColourValue());
        view = std::make_unique<CIntensityPickerView>();
        view->resize(400, 420);
        view->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
        uint32_t ref = 0;
        {
            CCSLockGuard guard(&CXNode::GetGlobalLock(), "IntensityPickerViewTest");
            // The pane is given a reference number rather than the device pointer; it is made
            // under the lock like the other accesses to the tree.
            ref = ObjectRefs::RefFor(dimmer);
        }
        view->SetPickerSelection({ref}, kScene, 0);
        // Drops whatever was sent while the pane was being shown, so that a test counts only the
        // messages its own input causes.
        root->levels.clear();
    }
    uint16_t PendingLevel() const
    {
        // The call needs a colour to fill in, but only the returned level matters to these tests.
        ColourValue colour;
        return dimmer->GetEditSceneLevel(kScene, colour, false);
    }

    // Declared before root and view, and therefore destroyed after them, as members go in reverse
    // order.
    TempFolder data{"tessary-intensity-data"};
    std::unique_ptr<RecordingRoot> root;
    // Found in the root's tree and not owned by the fixture, so it must not be used once root has
    // been reset.
    CDevice* dimmer = nullptr;
    std::unique_ptr<CIntensityPickerView> view;
};

TEST_F(IntensityPickerViewTest, EachInputWritesItsLevelToTheLoadAndTheEditedScene)
{
    struct Case {
        const char* what;
        uint16_t shown; // the scene's value when the pane is shown
        std::function<void(CIntensityPickerView&)> act;
        uint16_t written;
        bool sent; // a level message went out
    };
    // The written levels are the new percentage times 512, truncated. Page Up at 98 is held at
    // 100, giving 51200; Page Down at 50 gives 45 and so 23040; Up gives 50.1, and 25651.2 becomes
    // 25651.
    const Case cases[] = {
        {"Page Up at 98 %", 50176, [](CIntensityPickerView& v) { QTest::keyClick(&v, Qt::Key_PageUp); }, 51200, true},
        {"Page Down at 50 %", 25600, [](CIntensityPickerView& v) { QTest::keyClick(&v, Qt::Key_PageDown); }, 23040,
         true},
        {"Up at 50 %", 25600, [](CIntensityPickerView& v) { QTest::keyClick(&v, Qt::Key_Up); }, 25651, true},
        {"33.3 typed into the edit", 25600,
         [](CIntensityPickerView& v) {
             // Selecting the old text makes the typed digits replace "50.0" instead of being
             // inserted into it, and Return commits the edit.
             v.PercentEdit()->selectAll();
             QTest::keyClicks(v.PercentEdit(), "33.3");
             QTest::keyClick(v.PercentEdit(), Qt::Key_Return);
         },
         17049, true},
        {"the last-level box", 25600, [](CIntensityPickerView& v) { v.LastLevelBox()->click(); }, 51201, true},
        // Leave-unchanged has no colour to go with it: the scene keeps it, no message goes out.
        {"the ignore box", 25600, [](CIntensityPickerView& v) { v.IgnoreBox()->click(); }, 51202, false},
    };
    for (const Case& c : cases) {
        // A new pane for each case matters for timing: a pane's first write goes out at once,
        // while a second one soon after would wait for the apply timer.
        ShowPaneOnDimmer(c.shown);
        c.act(*view);
        EXPECT_EQ(PendingLevel(), c.written) << c.what;
        if (c.sent) {
            // The exact count also catches an input that writes twice, and stopping here keeps the
            // index below within the vector.
            ASSERT_EQ(root->levels.size(), 1u) << c.what;
            EXPECT_EQ(root->levels[0].device, "Sample luminaire 1.1") << c.what;
            EXPECT_EQ(root->levels[0].level, c.written) << c.what;
            EXPECT_EQ(root->levels[0].colour, 0u) << c.what << ": the intensity pane sends no colour";
            EXPECT_EQ(root->levels[0].data, 15u) << c.what;
        } else {
            EXPECT_TRUE(root->levels.empty()) << c.what;
        }
        view.reset();
    }
}

TEST_F(IntensityPickerViewTest, TheSelectionsLevelShowsOnTheSliderTheEditAndTheBoxes)
{
    struct Case {
        uint16_t level;
        bool ignore;
        bool lastLevel;
        const char* edit;
    };
    const Case cases[] = {{25600, false, false, "50.0"},
                          {17049, false, false, "33.3"},
                          {51201, false, true, "50.0"},
                          {51202, true, false, "50.0"}};
    for (const Case& c : cases) {
        ShowPaneOnDimmer(c.level);
        EXPECT_EQ(view->IgnoreBox()->isChecked(), c.ignore) << c.level;
        EXPECT_EQ(view->LastLevelBox()->isChecked(), c.lastLevel) << c.level;
        // The edit shows one decimal: 17049 / 512 is about 33.299 and reads "33.3", while the
        // slider keeps the unrounded value.
        EXPECT_EQ(view->PercentEdit()->text().toStdString(), c.edit) << c.level;
        // A chosen special level holds the thumb and the edit.
        const bool free = !c.ignore && !c.lastLevel;
        EXPECT_EQ(view->Slider()->Model().ThumbShown(), free) << c.level;
        EXPECT_EQ(view->PercentEdit()->isEnabled(), free) << c.level;
        // A special level has no slider position to compare with; 51201 / 512 would be just over
        // 100.
        if (free) {
            EXPECT_DOUBLE_EQ(view->Slider()->GetValue(), c.level / 512.0) << c.level;
        }
        view.reset();
    }
}

TEST_F(IntensityPickerViewTest, AKeyAfterTheLastLevelBoxClearsItAndWritesTheSlidersLevel)
{
    ShowPaneOnDimmer(25600);
    view->LastLevelBox()->click();
    ASSERT_TRUE(view->LastLevelBox()->isChecked());
    // The next write waits for the apply timer: the box's write went out at once.
    ASSERT_TRUE(WaitUntil([&] {
        // The timer can only run out if events are processed, so the loop pumps them while it
        // waits.
        QApplication::processEvents();
        return !view->Model().IsTimerRunning();
    }));
    // Removes the box's own message, leaving the key's write as the only one to count.
    root->levels.clear();
    QTest::keyClick(view.get(), Qt::Key_PageUp);
    EXPECT_FALSE(view->LastLevelBox()->isChecked());
    ASSERT_EQ(root->levels.size(), 1u);
    // Checking the box left the slider at 50, so Page Up leads to 55, and 55 * 512 = 28160.
    EXPECT_EQ(root->levels[0].level, 28160);
    EXPECT_EQ(PendingLevel(), 28160);

    // A notification of the root before the device answers shows what was written.
    view->ShowSelectionValue();
    EXPECT_DOUBLE_EQ(view->Slider()->GetValue(), 55);
    EXPECT_EQ(view->PercentEdit()->text().toStdString(), "55.0");
}

TEST_F(IntensityPickerViewTest, AnEmptySelectionShowsOnlyTheCaption)
{
    ShowPaneOnDimmer(25600);
    // Proves that the controls were visible beforehand, so that finding them hidden below is the
    // effect of the empty selection.
    ASSERT_TRUE(view->Slider()->isVisible());
    EXPECT_FALSE(view->Caption()->isVisible());
    view->SetPickerSelection({}, kScene, 0);
    EXPECT_TRUE(view->Caption()->isVisible());
    EXPECT_EQ(view->Caption()->text().toStdString(), GetLang().GetText(120));
    // Without this, a missing text would let the comparison above succeed with two empty strings.
    EXPECT_FALSE(GetLang().GetText(120).empty());
    // The casts give the differently typed controls one common type, which the braced list needs
    // to be iterated.
    for (QWidget* control : {static_cast<QWidget*>(view->Slider()), static_cast<QWidget*>(view->PercentEdit()),
                             static_cast<QWidget*>(view->IgnoreBox()), static_cast<QWidget*>(view->LastLevelBox()),
                             static_cast<QWidget*>(view->FavouritesList())})
        EXPECT_FALSE(control->isVisible()) << control->objectName().toStdString();
}

TEST_F(IntensityPickerViewTest, ALightOverTimePointTakesThePercentageAndOffersNoLastLevel)
{
    pickertest::RecordingTarget chart;
    chart.pointColours = {ColourValue(), ColourValue()};
    // The chart point starts at 25600, which is 50 percent, so the key press below moves it to 55.
    chart.pointLevel = 25600;
    chart.currentPoint = 1;
    view = std::make_unique<CIntensityPickerView>();
    view->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
    // The attachment is set before the selection, so the selection's level is already shown under
    // the chart's rules.
    EXPECT_TRUE(view->SetLoTAttachment(true, 1));
    EXPECT_EQ(view->windowTitle().toStdString(), "Attached to Light Over Time");
    view->SetPickerSelection({chart.ref}, kScene, 0);
    EXPECT_DOUBLE_EQ(view->Slider()->GetValue(), 50);
    EXPECT_FALSE(view->LastLevelBox()->isEnabled());
    EXPECT_TRUE(view->IgnoreBox()->isEnabled());

    QTest::keyClick(view.get(), Qt::Key_PageUp);
    // The chart receives a percentage, not a device level: to_string makes the expected call
    // "level 55.000000", where a load would have got 28160.
    EXPECT_EQ(chart.calls, std::vector<std::string>{"level " + std::to_string(55.0)});
    EXPECT_TRUE(root->levels.empty()) << "a chart point is no load";

    // Back on the scene views: the box is offered again.
    EXPECT_TRUE(view->SetLoTAttachment(true, 0));
    EXPECT_EQ(view->windowTitle().toStdString(), GetLang().GetText(CIntensityPickerView::kSceneEditTitleText));
    // Shows the selection again under the new attachment before the state of the box is checked.
    view->ShowSelectionValue();
    EXPECT_TRUE(view->LastLevelBox()->isEnabled());
}

// Every intensity entry of the process's colour profile removed.
void ForgetIntensityPresets()
{
    // The profile belongs to the process and outlives a single test, so entries have to be removed
    // by hand. The built-in rows go first, by their known identifiers; the scan afterwards finds
    // the ones whose identifiers are not known here, such as a user's own.
    CColourProfile& profile = GetColourProfile();
    for (const ColourPreset& row : CIntensityPickerView::BuiltInPresets())
        profile.RemoveEntry(row.guid);
    Guid guid;
    std::string name;
    bool predefined = false;
    double v1 = 0;
    double v2 = 0;
    // The scan covers positions 0 to 63 and does not stop at a position without an entry, so gaps
    // in the numbering do no harm.
    for (int32_t position = 0; position < 64; ++position)
        if (profile.GetEntry(kColourPresetIntensity, position, guid, name, predefined, v1, v2))
            profile.RemoveEntry(guid);
}

TEST_F(IntensityPickerViewTest, BuiltInFavouritesFollowTheUsersOwnAndAreStoredInTableOrder)
{
    ForgetIntensityPresets();
    CColourProfile& profile = GetColourProfile();
    const Guid own = CPickerFavourites::NewGuid();
    // The user's entry takes position 0 and has to be there before the pane is created, so that
    // the built-in ones are added behind it.
    ASSERT_TRUE(profile.AddEntry(own, "Reading", 0, false, kColourPresetIntensity, 65, 65, true));

    ShowPaneOnDimmer(25600);
    const QTreeWidget& list = *view->FavouritesList();
    // Beside the slider, within the pane's scrolled area.
    EXPECT_GE(list.geometry().top(), view->Slider()->geometry().top());
    EXPECT_LE(list.geometry().bottom(), view->Content()->height());
    EXPECT_GE(list.geometry().left(), view->SliderFrame()->geometry().right());
    // One entry of the user's plus the 13 built-in ones.
    ASSERT_EQ(list.topLevelItemCount(), 14);
    EXPECT_EQ(list.topLevelItem(0)->text(0).toStdString(), "Reading");
    const auto presets = CIntensityPickerView::BuiltInPresets();
    for (int i = 0; i < 13; ++i) {
        const ColourPreset& row = presets[static_cast<size_t>(i)];
        EXPECT_EQ(list.topLevelItem(i + 1)->text(0).toStdString(), row.name) << i;
        Guid guid;
        std::string name;
        bool predefined = false;
        double v1 = 0;
        double v2 = 0;
        // Built-in row i sits at i + 1 both in the list and in the profile, because the user's
        // entry holds place 0. Checking the two together shows that the stored order matches the
        // visible one.
        ASSERT_TRUE(profile.GetEntry(kColourPresetIntensity, i + 1, guid, name, predefined, v1, v2)) << i;
        EXPECT_EQ(guid, row.guid) << i;
        EXPECT_TRUE(predefined) << i;
        EXPECT_EQ(v1, row.value1) << i;
    }
    EXPECT_EQ(list.topLevelItem(1)->text(0).toStdString(), "100.0%");
    EXPECT_EQ(list.topLevelItem(4)->text(0).toStdString(), "75.0%");
    // The second column carries the grey as its background: 75 percent of 255 is 191.25, truncated
    // to 191.
    EXPECT_EQ(list.topLevelItem(4)->data(1, Qt::BackgroundRole).value<QColor>(), QColor(191, 191, 191));

    // Choosing a favourite writes its level.
    list.topLevelItem(4)->setSelected(true);
    EXPECT_DOUBLE_EQ(view->Slider()->GetValue(), 75);
    ASSERT_EQ(root->levels.size(), 1u);
    // 75 * 512 = 38400; selecting the row is enough to write it, with no further confirmation.
    EXPECT_EQ(root->levels[0].level, 38400);
    // Leaves the shared profile without intensity entries for whatever runs next in this process.
    ForgetIntensityPresets();
}

} // namespace
