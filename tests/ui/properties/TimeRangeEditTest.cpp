// The start of the sample's time-range term edited in the properties pane
// offscreen: dusk chosen, an offset of -30 typed and applied with Ctrl+Enter,
// the design saved and reopened.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <QTreeWidget>

#include <memory>
#include <string>

#include "foundation/TimeOfDayWord.h"
#include "foundation/UserDialogs.h"
#include "logic/ConditionTerm.h"
#include "model/ApplicationState.h"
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
#include "ui/properties/GridItemText.h"
#include "ui/properties/InplaceTimeEdit.h"
#include "ui/properties/PropertiesApplyWorker.h"
#include "ui/properties/PropertiesView.h"

namespace {

using propertiespane::App;
using propertiespane::OneNodeSource;

const std::string& L(uint32_t id)
{
    return GridItemText::Lang(id);
}

// The term is looked up anew through root on each call, since the tests put another design there
// and a pointer into the former one would no longer hold.
class TimeRangeEditTest : public OpenedDesignTest {
protected:
    // The term the user finds under the sample's condition.
    CConditionTerm* Evening() const
    {
        // A missing link anywhere on the way gives null instead of a crash, and the callers assert
        // on that.
        CXDomain* local = root != nullptr ? root->GetLocalDomain() : nullptr;
        CXParent* conditions = local != nullptr ? local->GetConditionsContainer() : nullptr;
        auto* condition = conditions != nullptr
                              ? dynamic_cast<CXParent*>(conditions->GetChild(sampledesign::kSampleConditionId))
                              : nullptr;
        auto* term = condition != nullptr ? dynamic_cast<CConditionTerm*>(condition->GetChild(1)) : nullptr;
        // The child's number alone does not settle it; the name must match as well, or the term is
        // not taken.
        return term != nullptr && term->GetName() == "Sample evening" ? term : nullptr;
    }

    // The first shown row of the caption: the start's parts come before the end's.
    static QTreeWidgetItem* FirstRow(QTreeWidget& tree, const std::string& caption)
    {
        // The iterator goes through the rows from top to bottom, each parent before its children.
        // Hidden rows are passed over, because the parts that do not fit the chosen kind may still
        // be in the tree.
        for (QTreeWidgetItemIterator it(&tree); *it != nullptr; ++it) {
            if ((*it)->text(0).toStdString() == caption && !(*it)->isHidden())
                return *it;
        }
        return nullptr;
    }

};

TEST_F(TimeRangeEditTest, ThirtyMinutesBeforeDuskIsSavedAndReadBack)
{
    const std::string sample = folder / "Sample.tessary";
    const std::string saved = folder / "Saved.tessary";
    ASSERT_TRUE(sampledesign::WriteSampleDesign(sample));
    ASSERT_NO_FATAL_FAILURE(Open(sample));
    ASSERT_NE(Evening(), nullptr);
    // The end is noted before the edit and compared after reopening, to show that a change of the
    // start leaves it alone.
    const uint32_t end = Evening()->GetEndTime();
    // Kind 2 is what the test expects at the end. If the sample began with it, the choice of dusk
    // would prove nothing.
    ASSERT_NE(TimeOfDayWord(Evening()->GetStartTime()).Kind(), 2u) << "the sample starts otherwise";
    {
        // The block ends the view and the source before the design is saved and another one
        // opened, as both refer to a term of the present root.
        OneNodeSource source;
        source.node = Evening();
        CPropertiesView view;
        int applied = 0;
        view.SetChangesAppliedHook([&applied](CXNode*) { ++applied; });
        view.resize(400, 700);
        view.show();
        view.activateWindow();
        // Key events and focus need an active window, so the test waits for it before any editor
        // is opened.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&view));
        view.ScheduleRebuild(&source, true, false);
        QTreeWidget& tree = *view.Tree();
        propertiespane::WaitFor([&] { return FirstRow(tree, L(2205)) != nullptr; });

        // Dusk chosen as the kind.
        QTreeWidgetItem* kind = FirstRow(tree, L(2205));
        ASSERT_NE(kind, nullptr);
        tree.setCurrentItem(kind, 1);
        tree.editItem(kind, 1);
        // The row may open a list or a plain text box. Either way the kind is given by its shown
        // text and closed with Return.
        if (auto* list = tree.viewport()->findChild<QComboBox*>()) {
            list->setCurrentIndex(list->findText(QString::fromStdString(L(2208))));
            QTest::keyClick(list, Qt::Key_Return);
        } else {
            auto* editor = tree.viewport()->findChild<QLineEdit*>();
            ASSERT_NE(editor, nullptr);
            editor->selectAll();
            QTest::keyClicks(editor, QString::fromStdString(L(2208)));
            QTest::keyClick(editor, Qt::Key_Return);
        }
        // The wait itself does not decide anything; the assertion after it fails the test if the
        // text never came.
        propertiespane::WaitFor([&] { return kind->text(1).toStdString() == L(2208); });
        ASSERT_EQ(kind->text(1).toStdString(), L(2208));

        // The offset, shown now, gets -30 and Ctrl+Enter applies it.
        QTreeWidgetItem* offset = nullptr;
        // The caption is the part of the text before the first backslash; without a backslash find
        // gives npos and substr keeps the whole text. The row is waited for because it appears
        // only once the kind has changed.
        propertiespane::WaitFor([&] { return (offset = FirstRow(tree, L(1800).substr(0, L(1800).find('\\')))) != nullptr; });
        ASSERT_NE(offset, nullptr);
        tree.setCurrentItem(offset, 1);
        tree.editItem(offset, 1);
        QLineEdit* editor = nullptr;
        // The editor must be visible as well as present before keys are sent to it.
        propertiespane::WaitFor([&] { return (editor = view.findChild<QLineEdit*>()) != nullptr && editor->isVisible(); });
        ASSERT_NE(editor, nullptr);
        EXPECT_EQ(editor->text().toStdString(), "0") << "the box holds the bare number";
        // The old 0 is selected so that the typed text replaces it and is not added to it.
        editor->selectAll();
        QTest::keyClicks(editor, "-30");
        QTest::keyClick(editor, Qt::Key_Return, Qt::ControlModifier);
        // Applying runs in a worker, so the term is read only after the hook was called and the
        // worker is idle again.
        propertiespane::WaitFor([&] { return applied != 0 && !view.Worker().IsApplying(); });
        ASSERT_NE(applied, 0) << "Ctrl+Enter applies";
        // The sign goes into the kind and the size into the seconds: -30 minutes becomes "before
        // dusk" with 30 * 60 = 1800.
        EXPECT_EQ(Evening()->GetStartTime(), TimeOfDayWord(TOD_BeforeDusk, 1800).Get());
        view.hide();
    }
    {
        // The block destroys the file object before the same path is opened for reading.
        CWin32FileMngr file(saved);
        ASSERT_TRUE(file.Write(root.get(), false));
    }
    ASSERT_NO_FATAL_FAILURE(Open(saved));
    ASSERT_NE(Evening(), nullptr);
    // This word comes from the reopened file, so it shows what was saved and not what the edited
    // term still held in memory.
    const TimeOfDayWord start(Evening()->GetStartTime());
    EXPECT_EQ(start.Kind(), 2u);
    EXPECT_EQ(start.Seconds(), 1800u);
    EXPECT_EQ(Evening()->GetEndTime(), end) << "the end is left as it was";
}

TEST_F(TimeRangeEditTest, AClockTimeIsTypedInItsFieldsWhileItsRowIsCurrent)
{
    // This test needs no file: the design is built in memory and handed to root, where Evening
    // looks for it.
    std::unique_ptr<CSysXRoot> design = sampledesign::NewDesignRoot();
    ASSERT_TRUE(sampledesign::BuildDesign(*design, sampledesign::kSampleShape));
    root = std::move(design);
    CConditionTerm* term = Evening();
    ASSERT_NE(term, nullptr);
    // The start is a plain clock time, 8 * 3600 seconds, which the row must show as 08:00:00. The
    // end is a time relative to dusk.
    ASSERT_TRUE(term->SetTimeRange(8 * 3600, TimeOfDayWord(TOD_AfterDusk, 600).Get(), false));
    OneNodeSource source;
    source.node = term;
    CPropertiesView view;
    view.resize(400, 700);
    view.show();
    view.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&view));
    view.ScheduleRebuild(&source, true, false);
    QTreeWidget& tree = *view.Tree();
    propertiespane::WaitFor([&] { return FirstRow(tree, "Time") != nullptr; });
    QTreeWidgetItem* clock = FirstRow(tree, "Time");
    ASSERT_NE(clock, nullptr);
    ASSERT_EQ(clock->text(1).toStdString(), "08:00:00");

    // The cases build on each other: the second opens with the 09:00:00 the first one stored, so
    // their order matters.
    struct Case {
        const char* name;
        Qt::Key closing;
        const char* opened;
        const char* shown;
        bool belowIsCurrent;
    } cases[] = {
        {"Enter takes the fields and goes to the row below", Qt::Key_Return, "08:00:00", "09:00:00", true},
        {"Escape keeps the stored time", Qt::Key_Escape, "09:00:00", "09:00:00", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Making the row current again raises a change only if it was not current before, and that
        // change is what opens the fields. Clearing the current row first ensures it in every
        // round.
        tree.setCurrentItem(nullptr);
        tree.setCurrentItem(clock, 1);
        CInplaceTimeEdit* fields = nullptr;
        // No call of editItem comes before this: the fields must open just because the row became
        // current.
        propertiespane::WaitFor([&] { return (fields = tree.viewport()->findChild<CInplaceTimeEdit*>()) != nullptr; });
        ASSERT_NE(fields, nullptr) << "the fields open with the row";
        EXPECT_EQ(fields->text().toStdString(), c.opened);
        fields->setFocus();
        // The digit goes to the hours, the first field. 9 is accepted with Return and turns 08
        // into 09; the 3 is typed only to be thrown away by Escape.
        QTest::keyClick(fields, c.closing == Qt::Key_Return ? Qt::Key_9 : Qt::Key_3);
        QTest::keyClick(fields, c.closing);
        // The fields count as closed once they are gone or no longer visible. When none is found,
        // the pointer is not touched any more.
        propertiespane::WaitFor([&] { return tree.viewport()->findChild<CInplaceTimeEdit*>() == nullptr || !fields->isVisible(); });
        QCoreApplication::processEvents();
        EXPECT_EQ(clock->text(1).toStdString(), c.shown);
        // For Enter this checks only that the clock row was left; after Escape it must still be
        // the current one.
        EXPECT_EQ(tree.currentItem() != clock, c.belowIsCurrent);
    }
    view.hide();
}

} // namespace
