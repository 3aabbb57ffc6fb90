// The picker pane's window base, offscreen: the caption of an empty pane, the
// favourites list and its keys, the wheel, the apply timer and the observer
// pump reaching the pane on the main thread.
#include "ui/colour/PickerView.h"

#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTreeWidget>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "foundation/Lang.h"
#include "foundation/ObserverNotification.h"
#include "settings/ColourProfile.h"
#include "tests/support/PickerTestBed.h"
#include "tests/support/QtApp.h"
#include "ui/kit/ColorStaticST.h"

namespace {

using namespace pickertest;

// A pane with no controls of its own: the caption shows while there is nothing to edit.
class BarePane : public CPickerView {
public:
    // The fixed size matters to the wheel test: twenty rows have to overflow the list so that
    // there is something to scroll.
    explicit BarePane(CPickerViewModel::PaneKind kind) : CPickerView(kind) { resize(200, 500); }
    bool UpdateEnabledState() override { return true; }
    void UpdateControlsVisibility() override { Caption()->setVisible(!Model().IsSelectionUsable()); }
    void ShowSelectionValue() override { ++shown; }
    void Load(const std::vector<ColourPreset>& table)
    {
        // The swatch callback answers in COLORREF order, with red in the lowest byte. 0x0000FF
        // therefore paints a predefined row red, and 0x00FF00 paints a user's row green.
        LoadFavourites(table, false, [](const ColourPreset& preset) { return preset.predefined ? 0x0000FFu : 0x00FF00u; });
        PickerRect column{10, 10, 118, 500};
        LayoutFavourites(column);
    }
    // Counts the calls of ShowSelectionValue, which is how a test sees that a change has reached
    // the pane.
    int shown = 0;
};

// An in-place editor is open on the list.
bool Editing(const QTreeWidget& list)
{
    // A closed editor can stay a child of the list until Qt deletes it later, so finding one is
    // not enough: it has to be visible.
    for (const QLineEdit* editor : list.findChildren<QLineEdit*>())
        if (editor->isVisible())
            return true;
    return false;
}

// Builds rows whose GUIDs differ only in their first field, 0xD0200000 plus the row number.
// Because the GUIDs are predictable, TearDown can build the same rows again and remove them by
// GUID.
std::vector<ColourPreset> Table(int rows)
{
    std::vector<ColourPreset> table;
    for (int i = 0; i < rows; ++i) {
        ColourPreset row;
        row.guid = Guid{0xD0200000u + static_cast<uint32_t>(i), 2, 0x4003, {0x80, 1, 2, 3, 4, 5, 6, 7}};
        row.name = "Preset " + std::to_string(i);
        row.value1 = row.value2 = 40 + i;
        table.push_back(row);
    }
    return table;
}

class PickerViewTest : public ::testing::Test {
protected:
    // The bed is a member, so it is already built when SetUp runs and still exists during
    // TearDown.
    void SetUp() override
    {
        TestQtApp();
        GetColourProfile().Start();
    }
    // The profile outlives each test, so entries left in it would show up in the next one. Twenty
    // rows cover the smaller tables as well, and also the user item with GUID 0xD0200010, because
    // 0x10 is 16. A test that adds other GUIDs has to remove them itself.
    void TearDown() override
    {
        // The next test starts from an empty profile of intensity presets.
        for (const ColourPreset& row : Table(20))
            GetColourProfile().RemoveEntry(row.guid);
    }
    PickerTestBed bed;
};

TEST_F(PickerViewTest, AnEmptyPaneShowsTheCaptionTextAndAnswersItsViewType)
{
    const struct {
        CPickerViewModel::PaneKind kind;
        uint32_t viewType;
    } cases[] = {{CPickerViewModel::kIntensityPane, 52},
                 {CPickerViewModel::kChromaticityPane, 50},
                 {CPickerViewModel::kColourTemperaturePane, 51}};
    for (const auto& c : cases) {
        BarePane pane(c.kind);
        // isVisible() is false for a child of a hidden window, so the pane must be shown before
        // the caption can be checked.
        pane.show();
        pane.SetPickerSelection({}, PickerTestBed::ViewScene(3), 0);
        const std::string caption = GetLang().GetText(CPickerViewModel::kCaptionText);
        EXPECT_FALSE(caption.empty());
        EXPECT_EQ(pane.Caption()->text().toStdString(), caption);
        EXPECT_TRUE(pane.Caption()->isVisible());
        // Starts as a non-null pointer so that the null found afterwards proves that GetViewType
        // cleared it through its reference parameter.
        const void* node = &pane;
        EXPECT_EQ(pane.GetViewType(node), c.viewType);
        EXPECT_EQ(node, nullptr);
    }
}

TEST_F(PickerViewTest, TheFavouritesListShowsNamesAndSwatchesAndItsKeysEditTheMarkedItem)
{
    BarePane pane(CPickerViewModel::kIntensityPane);
    pane.show();
    pane.Load(Table(2));
    pane.Favourites().Add([] {
        ColourPreset mine;
        mine.guid = Guid{0xD0200010u, 2, 0x4003, {0x80, 1, 2, 3, 4, 5, 6, 7}};
        mine.name = "Mine";
        mine.pickerValue = 0x00FF00u;
        return mine;
    }());
    // Clears the mark, which the first Delete below depends on: with no marked item there is
    // nothing to ask about.
    pane.Favourites().SetMark(CPickerFavourites::kNoMark);
    pane.RefreshFavourites();
    QTreeWidget* list = pane.FavouritesList();
    ASSERT_EQ(list->topLevelItemCount(), 3);
    EXPECT_EQ(list->topLevelItem(0)->text(0).toStdString(), "Preset 0");
    // The swatch is the background of column 1. The COLORREF 0x0000FF of a table row arrives here
    // as QColor(255, 0, 0), so this also checks that the byte order is converted.
    EXPECT_EQ(list->topLevelItem(0)->data(1, Qt::BackgroundRole).value<QColor>(), QColor(255, 0, 0));
    EXPECT_EQ(list->topLevelItem(2)->data(1, Qt::BackgroundRole).value<QColor>(), QColor(0, 255, 0));
    EXPECT_EQ(list->visualItemRect(list->topLevelItem(0)).height(), CPickerView::kRowHeight);

    // Delete with no item at the mark asks nothing and keeps every item.
    list->setFocus();
    QTest::keyClick(list, Qt::Key_Delete);
    EXPECT_TRUE(bed.frame.questions.empty());
    EXPECT_EQ(list->topLevelItemCount(), 3);

    // F2 edits only an item that is not predefined.
    list->setCurrentItem(list->topLevelItem(0));
    QTest::keyClick(list, Qt::Key_F2);
    EXPECT_FALSE(Editing(*list));
    list->setCurrentItem(list->topLevelItem(2));
    QTest::keyClick(list, Qt::Key_F2);
    ASSERT_TRUE(Editing(*list));
    // Ends the edit without typing anything, so the item keeps its name and no editor is open when
    // the next Delete goes to the list. Escape is sent to each line edit that is still a child.
    list->closePersistentEditor(list->currentItem(), 0);
    for (QLineEdit* editor : list->findChildren<QLineEdit*>())
        QTest::keyClick(editor, Qt::Key_Escape);
    list->setFocus();

    // Delete on the marked user item asks, then the new last item keeps the mark.
    QTest::keyClick(list, Qt::Key_Delete);
    // The frame records the question and the removal goes ahead. Of three items two remain, so the
    // mark moves from index 2 to the new last index, 1.
    ASSERT_EQ(bed.frame.questions.size(), 1u);
    ASSERT_EQ(list->topLevelItemCount(), 2);
    EXPECT_EQ(list->currentItem(), list->topLevelItem(1));
    EXPECT_EQ(pane.Favourites().GetMark(), 1);

    // The up button moves the marked item, the down button moves it back.
    pane.FavouriteButton(CPickerView::kUpButtonId)->click();
    EXPECT_EQ(list->topLevelItem(0)->text(0).toStdString(), "Preset 1");
    EXPECT_EQ(list->currentItem(), list->topLevelItem(0));
    pane.FavouriteButton(CPickerView::kDownButtonId)->click();
    EXPECT_EQ(list->topLevelItem(1)->text(0).toStdString(), "Preset 1");
}

TEST_F(PickerViewTest, ABlankLabelEditShowsTheItemsNumber)
{
    BarePane pane(CPickerViewModel::kIntensityPane);
    pane.show();
    pane.Load({});
    for (const char* name : {"One", "Two", "Three"}) {
        ColourPreset preset;
        // NewGuid gives GUIDs that Table() cannot reproduce, so TearDown would miss these items;
        // the loop at the end of the test removes them.
        preset.guid = CPickerFavourites::NewGuid();
        preset.name = name;
        pane.Favourites().Add(preset);
    }
    pane.RefreshFavourites();
    QTreeWidget* list = pane.FavouritesList();
    // Setting the text from code raises the same item change as a finished edit. The row has index
    // 2 and the number shown counts from one, hence "Colour 3".
    list->topLevelItem(2)->setText(0, QStringLiteral("  "));
    EXPECT_EQ(list->topLevelItem(2)->text(0).toStdString(), "Colour 3");
    // Walks a copy of the items, so the loop stays valid even if removing an entry changes the
    // list.
    for (const ColourPreset& item : std::vector<ColourPreset>(pane.Favourites().Items()))
        GetColourProfile().RemoveEntry(item.guid);
}

TEST_F(PickerViewTest, AWheelNotchScrollsTheListByOneRow)
{
    BarePane pane(CPickerViewModel::kIntensityPane);
    pane.show();
    pane.Load(Table(20));
    QTreeWidget* list = pane.FavouritesList();
    QScrollBar* bar = list->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 2 * CPickerView::kRowHeight);
    const QPointF at(10, 10);
    // One notch is 120 units. From the top the bar moves down one row, then two more, then back up
    // one. Each step is measured from the value before it, so the cases build on one another.
    for (const int delta : {-120, -240, 120}) {
        const int before = bar->value();
        // Only the angle delta is filled in and the pixel delta stays empty, as with a plain
        // notched mouse wheel. The event goes to the viewport, where a scroll area receives its
        // wheel input.
        QWheelEvent wheel(at, list->viewport()->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(list->viewport(), &wheel);
        EXPECT_EQ(bar->value() - before, -delta / 120 * CPickerView::kRowHeight) << delta;
    }
}

TEST_F(PickerViewTest, TheApplyTimerSendsTheLastOfManyStepsWhenItFires)
{
    BarePane pane(CPickerViewModel::kIntensityPane);
    pane.SetLoTAttachment(false, 0);
    pane.SetPickerSelection(bed.Refs({PickerTestBed::kDimmer}), PickerTestBed::ViewScene(3), 0);
    // Ten quick steps, from 512 to 5120. The first is sent at once and the other nine are held for
    // the timer, so only one send is recorded when the loop ends.
    for (uint16_t step = 1; step <= 10; ++step)
        pane.Model().NotifyObserved(static_cast<uint16_t>(step * 512), true, ColourValue(), false, 1, -1);
    ASSERT_EQ(bed.root->sent.size(), 1u);
    // qWaitFor runs the event loop, without which the timer could not fire. The 30 seconds are an
    // upper limit, not a delay. The second send carries only the last step, 10 * 512 = 5120.
    EXPECT_TRUE(QTest::qWaitFor([&] { return bed.root->sent.size() == 2; }, 30000));
    EXPECT_EQ(bed.root->sent.back().level, 5120);
    // The timer stops once nothing new is waiting. Counting the sends again after that shows that
    // the stop itself sent nothing.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !pane.Model().IsTimerRunning(); }, 30000));
    EXPECT_EQ(bed.root->sent.size(), 2u);
}

TEST_F(PickerViewTest, AModelThreadsChangeReachesThePaneOnlyThroughThePump)
{
    BarePane pane(CPickerViewModel::kIntensityPane);
    pane.SetPickerSelection(bed.Refs({PickerTestBed::kDimmer}), PickerTestBed::ViewScene(3), 0);
    // Reset after the selection is set, so that only calls caused by the notification are counted.
    pane.shown = 0;
    CDevice* dimmer = bed.Device(PickerTestBed::kDimmer);
    // Joining the thread before the check makes the result certain: the notification has been
    // raised by then, yet the pane has not been called. It waits until DispatchPending runs on
    // this thread.
    std::thread([dimmer] { dimmer->NotifyObservers(CDevice::kNotifyLevel, 0); }).join();
    EXPECT_EQ(pane.shown, 0);
    GetObserverNotification().DispatchPending();
    EXPECT_EQ(pane.shown, 1);
}

} // namespace
