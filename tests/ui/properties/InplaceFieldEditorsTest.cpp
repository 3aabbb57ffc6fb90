// The properties pane's in-place field editors offscreen on the sample
// design: a latitude typed into the scheduler field by field is applied,
// saved and read back from the reopened design; a router address typed into
// another class gives the mask item that class's default, and Escape drops it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QTreeWidget>

#include <memory>
#include <string>

#include "logic/Scheduler.h"
#include "model/ApplicationState.h"
#include "foundation/UserDialogs.h"
#include "system/SysXRoot.h"
#include "system/Win32FileMngr.h"
#include "system/XDomain.h"
#include "tests/support/FactoryRoots.h"
#include "tests/support/LogCapture.h"
#include "tests/support/PropertiesPaneTest.h"
#include "tests/support/RecordingDialogs.h"
#include "tests/support/SampleDesign.h"
#include "tests/support/TempFolder.h"
#include "tests/ui/properties/OpenedDesignTest.h"
#include "ui/properties/InplaceIPv4Ctrl.h"
#include "ui/properties/InplaceLatitudeCtrl.h"
#include "ui/properties/InplaceLongitudeCtrl.h"
#include "ui/properties/PropertiesApplyWorker.h"
#include "ui/properties/PropertiesView.h"

namespace {

using propertiespane::App;
using propertiespane::OneNodeSource;

// Builds on the opened-design fixture: tests call Open or build a design themselves, show a view
// over one node, find a row by its heading and caption, and type into the editor that the row
// opens.
class InplaceFieldEditorsTest : public OpenedDesignTest {
protected:
    // Looked up afresh on each call, because Open destroys the previous root and a kept pointer
    // would dangle. Gives null with no root, no local domain or a container of another type, so
    // tests assert on it first.
    CScheduler* Scheduler() const
    {
        CXDomain* local = root != nullptr ? root->GetLocalDomain() : nullptr;
        return local != nullptr ? dynamic_cast<CScheduler*>(local->GetSchedulerContainer()) : nullptr;
    }

    // The row of that caption under the heading, as the user finds it.
    static QTreeWidgetItem* RowOf(QTreeWidget& tree, const char* heading, const char* caption)
    {
        // The caption must match exactly but the heading only by its start. Rows without a parent
        // are the headings themselves and are passed over; the first match in tree order wins.
        for (QTreeWidgetItemIterator it(&tree); *it != nullptr; ++it) {
            if ((*it)->text(0) == caption && (*it)->parent() != nullptr &&
                (*it)->parent()->text(0).startsWith(heading))
                return *it;
        }
        return nullptr;
    }

    // Column 1 holds the value. The tree creates its editor as a child of the viewport, so the
    // search by type also proves that the row opened the expected kind of editor; null means it
    // did not.
    template <class Editor>
    static Editor* OpenEditor(QTreeWidget& tree, QTreeWidgetItem& row)
    {
        tree.setCurrentItem(&row, 1);
        tree.editItem(&row, 1);
        auto* editor = tree.viewport()->findChild<Editor*>();
        if (editor != nullptr)
            editor->setFocus();
        return editor;
    }

};

TEST_F(InplaceFieldEditorsTest, ALatitudeTypedFieldByFieldIsSavedAndReadBack)
{
    const std::string sample = folder / "Sample.tessary";
    const std::string saved = folder / "Saved.tessary";
    ASSERT_TRUE(sampledesign::WriteSampleDesign(sample));
    ASSERT_NO_FATAL_FAILURE(Open(sample));
    ASSERT_NE(Scheduler(), nullptr);
    {
        // The inner block ends the view and its source before the second Open destroys the root
        // that owns this scheduler.
        OneNodeSource source;
        source.node = Scheduler();
        CPropertiesView view;
        int applied = 0;
        view.SetChangesAppliedHook([&applied](CXNode*) { ++applied; });
        view.resize(400, 700);
        view.show();
        view.activateWindow();
        // Focus and key handling depend on an active window, so nothing is typed before the window
        // has become active.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&view));
        view.ScheduleRebuild(&source, true, false);
        QTreeWidget& tree = *view.Tree();
        QTreeWidgetItem* row = RowOf(tree, "Location", "Latitude");
        ASSERT_NE(row, nullptr);

        auto* editor = OpenEditor<CInplaceLatitudeCtrl>(tree, *row);
        ASSERT_NE(editor, nullptr);
        // The literal is split after the degree sign because a hex escape takes in all hex digits
        // that follow; unsplit, the zeros would become part of it.
        EXPECT_EQ(editor->text().toStdString(), "N 00\xC2\xB0" "00'00\" ");
        // S sets the hemisphere, Right moves to the degrees, 3 3 fills them, Right moves to the
        // minutes and 3 0 fills those. The seconds are left at 00.
        for (const Qt::Key key : {Qt::Key_S, Qt::Key_Right, Qt::Key_3, Qt::Key_3, Qt::Key_Right, Qt::Key_3, Qt::Key_0})
            QTest::keyClick(editor, key);
        EXPECT_EQ(editor->text().toStdString(), "S 33\xC2\xB0" "30'00\" ");
        EXPECT_TRUE(editor->isModified()) << "the pane sees an edit pending";
        QTest::keyClick(editor, Qt::Key_Return);
        propertiespane::WaitFor([&] { return tree.viewport()->findChild<CInplaceLatitudeCtrl*>() == nullptr; });
        QCoreApplication::processEvents();
        // South is negative and the unit is the arc second: 33 * 3600 + 30 * 60 = 120600, hence
        // -120600.
        EXPECT_EQ(row->text(1).toStdString(), GeoCoordinate(-120600).LatitudeToText());

        QTest::keyClick(&tree, Qt::Key_Return, Qt::ControlModifier);
        // The apply runs on the worker, so the test waits for both the hook's count and the end of
        // the applying state before it reads the scheduler.
        propertiespane::WaitFor([&] { return applied != 0 && !view.Worker().IsApplying(); });
        ASSERT_NE(applied, 0) << "Ctrl+Enter applies";
        EXPECT_EQ(Scheduler()->GetLatitude(), -120600);
        view.hide();
    }
    {
        CWin32FileMngr file(saved);
        ASSERT_TRUE(file.Write(root.get(), false));
    }
    ASSERT_NO_FATAL_FAILURE(Open(saved));
    ASSERT_NE(Scheduler(), nullptr);
    // Dividing by a double keeps the half degree: -120600 / 3600.0 is -33.5, where integer
    // division would give -33.
    EXPECT_EQ(Scheduler()->GetLatitude() / 3600.0, -33.5);
}

TEST_F(InplaceFieldEditorsTest, ARouterAddressOfAnotherClassGivesItsMaskThatClassesDefault)
{
    std::unique_ptr<CSysXRoot> design = sampledesign::NewDesignRoot();
    ASSERT_TRUE(sampledesign::BuildDesign(*design, sampledesign::kSampleShape));
    OneNodeSource source;
    source.node = design->GetChildNode(CSysXRoot::RouterIdOf(IPv4(sampledesign::kFirstRouterAddress)));
    ASSERT_NE(source.node, nullptr);
    struct Case {
        std::vector<Qt::Key> keys;
        Qt::Key closing;
        const char* address;
        const char* mask;
    } cases[] = {
        {{Qt::Key_1, Qt::Key_0}, Qt::Key_Return, "10.0.2.10", "255.0.0.0"},
        {{Qt::Key_1, Qt::Key_7, Qt::Key_2}, Qt::Key_Return, "172.0.2.10", "255.255.0.0"},
        // The same class: the mask stays.
        {{Qt::Key_Right, Qt::Key_Up}, Qt::Key_Return, "192.1.2.10", "255.255.255.0"},
        // Left as it was: no edit.
        {{Qt::Key_Right, Qt::Key_Left}, Qt::Key_Return, "192.0.2.10", "255.255.255.0"},
        // Escape drops what was typed.
        {{Qt::Key_1, Qt::Key_0}, Qt::Key_Escape, "192.0.2.10", "255.255.255.0"},
    };
    // A fresh view for each case drops the previous case's edit. Nothing is applied to the node,
    // so the starting mask checked below holds each time.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address);
        CPropertiesView view;
        view.resize(400, 700);
        view.show();
        view.ScheduleRebuild(&source, true, false);
        QTreeWidget& tree = *view.Tree();
        QTreeWidgetItem* address = RowOf(tree, "Network", "Address");
        QTreeWidgetItem* mask = RowOf(tree, "Network", "Subnet mask");
        ASSERT_NE(address, nullptr);
        ASSERT_NE(mask, nullptr);
        ASSERT_EQ(mask->text(1).toStdString(), "255.255.255.0");

        auto* editor = OpenEditor<CInplaceIPv4Ctrl>(tree, *address);
        ASSERT_NE(editor, nullptr);
        EXPECT_EQ(editor->text().toStdString(), " 192 .   0 .   2 .  10 ");
        for (const Qt::Key key : c.keys)
            QTest::keyClick(editor, key);
        QTest::keyClick(editor, c.closing);
        propertiespane::WaitFor([&] { return tree.viewport()->findChild<CInplaceIPv4Ctrl*>() == nullptr; });
        QCoreApplication::processEvents();
        if (c.closing == Qt::Key_Return)
            EXPECT_EQ(tree.currentItem(), tree.itemBelow(address)) << "Enter goes on to the row below";
        else
            EXPECT_EQ(tree.currentItem(), address) << "Escape stays";
        EXPECT_EQ(address->text(1).toStdString(), c.address);
        EXPECT_EQ(mask->text(1).toStdString(), c.mask);
        // Both the untouched address and the one closed with Escape must leave no pending change;
        // the three cases with a different address must leave one.
        EXPECT_EQ(view.CheckGridItemsForChanges(), std::string(c.address) != "192.0.2.10");
        view.hide();
    }
}

// Every stored coordinate in range comes back from its editor as it went in,
// and one beyond the range is not overwritten by opening the editor.
TEST(InplaceCoordinateCtrl, ACoordinateComesBackAsItWasShown)
{
    App();
    // The parent is declared before the two editors, so they are destroyed first and detach
    // themselves; in the reverse order the parent would delete objects that live on the stack.
    QWidget grid;
    CInplaceLatitudeCtrl latitude(&grid);
    CInplaceLongitudeCtrl longitude(&grid);
    // Values are arc seconds, for example 5 * 3600 + 3 * 60 + 2 = 18182 for 5 degrees 3 minutes 2
    // seconds. The limits of 90 and 180 degrees count as in range; 91 and -181 lie beyond.
    struct Case {
        bool latitude;
        int32_t arcSeconds;
        bool inRange;
    } cases[] = {
        {true, 5 * 3600 + 3 * 60 + 2, true},   {true, -(33 * 3600 + 30 * 60), true}, {true, 90 * 3600, true},
        {true, -(89 * 3600 + 59 * 60 + 59), true}, {false, -(179 * 3600 + 59 * 60 + 59), true},
        {false, 180 * 3600, true},             {true, 91 * 3600, false},            {false, -181 * 3600, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arcSeconds);
        // The cast gives both branches the common base type; without it the conditional would have
        // two unrelated editor types.
        CInplaceCoordinateCtrl& editor = c.latitude ? static_cast<CInplaceCoordinateCtrl&>(latitude) : longitude;
        editor.ShowCoordinate(GeoCoordinate(c.arcSeconds));
        EXPECT_FALSE(editor.IsCoordinateChanged());
        EXPECT_FALSE(editor.isModified());
        if (c.inRange) {
            EXPECT_EQ(editor.ReadCoordinate().GetValue(), c.arcSeconds);
        }
    }
    // Showing 91 degrees is no edit, but typing a digit afterwards is, even though the starting
    // value was out of range.
    latitude.ShowCoordinate(GeoCoordinate(91 * 3600));
    QTest::keyClick(&latitude, Qt::Key_Right);
    QTest::keyClick(&latitude, Qt::Key_5);
    EXPECT_TRUE(latitude.IsCoordinateChanged());
    EXPECT_TRUE(latitude.isModified());
}

} // namespace
