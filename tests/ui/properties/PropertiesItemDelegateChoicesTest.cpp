// The value editor of an enumeration offscreen: a drop-down of the item's
// choices, with a completing edit box only where the item takes typed text.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QStyleOptionViewItem>
#include <QTreeWidget>

#include <memory>
#include <string>

#include "tests/support/LogCapture.h"
#include "tests/support/PropertiesPaneTest.h"
#include "ui/kit/ComboBoxAutocomplete.h"
#include "ui/properties/GridItemText.h"
#include "ui/properties/GridPropertySomfyCommand.h"
#include "ui/properties/PropertiesItemDelegate.h"
#include "ui/properties/XTPPropertyGridItemEnum.h"

namespace {

// Drives the delegate by hand, calling what a view would call to create, fill and commit an
// editor. The last test instead installs a delegate in the tree and types into it.
class PropertiesItemDelegateChoicesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CaptureLog();
        tree.setColumnCount(2);
        row = new QTreeWidgetItem(&tree, QStringList{"Name", "Value"});
    }

    // Opens the editor on the value cell; the delegate commits into the item.
    QComboBox* Open(CXTPPropertyGridItem& item)
    {
        // The delegate gets its item through this pointer, not from the tree row, so the item must
        // outlive the editing.
        current = &item;
        delegate = std::make_unique<CPropertiesItemDelegate>(
            [this](const QModelIndex&) { return current; },
            [this](CXTPPropertyGridItem& edited, const std::string& text) {
                // The result is ignored, so commits counts every text handed over, even one the
                // item refuses.
                edited.CommitEdit(text);
                ++commits;
            });
        const QModelIndex index = tree.model()->index(0, 1);
        // The viewport is the editor's Qt parent, yet the unique_ptr deletes it. That works
        // because a deleted child leaves its parent, and because editor is declared after tree and
        // so is destroyed first.
        editor.reset(delegate->createEditor(tree.viewport(), QStyleOptionViewItem(), index));
        auto* combo = qobject_cast<QComboBox*>(editor.get());
        if (combo != nullptr)
            delegate->setEditorData(combo, index);
        return combo;
    }
    // Only hands the editor's content over; the widget itself lives until the next Open or the end
    // of the test.
    void Close() { delegate->setModelData(editor.get(), tree.model(), tree.model()->index(0, 1)); }

    // The application before any widget.
    QApplication& app = propertiespane::App();
    QTreeWidget tree;
    QTreeWidgetItem* row = nullptr;
    CXTPPropertyGridItem* current = nullptr;
    std::unique_ptr<CPropertiesItemDelegate> delegate;
    std::unique_ptr<QWidget> editor;
    int commits = 0;
};

TEST_F(PropertiesItemDelegateChoicesTest, AnEnumerationIsEditedInADropDownOfItsChoices)
{
    CXTPPropertyGridItemEnum mode("Mode", 1);
    mode.AddChoice("Off", 0);
    mode.AddChoice("On", 1);
    mode.AddChoice("Toggle", 2);
    QComboBox* combo = Open(mode);
    ASSERT_NE(combo, nullptr);
    EXPECT_NE(dynamic_cast<CComboBoxAutocomplete*>(combo), nullptr);
    ASSERT_EQ(combo->count(), 3);
    EXPECT_EQ(combo->itemText(2), "Toggle");
    EXPECT_EQ(combo->itemData(2).toInt(), 2);
    EXPECT_EQ(combo->currentText(), "On");

    combo->setCurrentIndex(2);
    Close();
    EXPECT_EQ(mode.GetEnum(), 2);
    EXPECT_EQ(mode.GetValue(), "Toggle");

    // A typed text goes to the item, which takes a choice's name in any case.
    combo = Open(mode);
    combo->setEditText("off");
    Close();
    EXPECT_EQ(mode.GetEnum(), 0);
    EXPECT_EQ(mode.GetValue(), "Off");
}

TEST_F(PropertiesItemDelegateChoicesTest, FixedChoicesOfferNoEditBox)
{
    CGridPropertySomfyCommand command("Command", 1);
    QComboBox* combo = Open(command);
    ASSERT_NE(combo, nullptr);
    EXPECT_FALSE(combo->isEditable());
    EXPECT_EQ(combo->count(), 5);
    EXPECT_EQ(combo->currentText(), QString::fromStdString(GridItemText::Lang(2139)));
    // Index 4 is expected to give the value 5, so position and value must not be confused.
    combo->setCurrentIndex(4);
    Close();
    EXPECT_EQ(command.GetEnum(), 5);
    EXPECT_TRUE(command.IsValueChanged());

    // Differing nodes show no choice; closing without a pick is no edit.
    CGridPropertySomfyCommand differing("Command", -1);
    // The commit of the first command was counted too.
    commits = 0;
    combo = Open(differing);
    EXPECT_EQ(combo->currentIndex(), -1);
    Close();
    EXPECT_EQ(commits, 0);
    EXPECT_FALSE(differing.IsValueChanged());
}

TEST_F(PropertiesItemDelegateChoicesTest, TypingCompletesAChoiceAndReturnTakesIt)
{
    CXTPPropertyGridItemEnum mode("Mode", 0);
    mode.AddChoice("Off", 0);
    // The values skip 1, so Toggle at index 1 must still yield 2.
    mode.AddChoice("Toggle", 2);
    current = &mode;
    // Parented to the tree, which deletes it, since setItemDelegate takes no ownership.
    auto* inGrid = new CPropertiesItemDelegate(
        [this](const QModelIndex&) { return current; },
        [this](CXTPPropertyGridItem& edited, const std::string& text) {
            edited.CommitEdit(text);
            ++commits;
        },
        &tree);
    tree.setItemDelegate(inGrid);
    // Tree widget items are not editable by default, and the view would open no editor without
    // this flag.
    row->setFlags(row->flags() | Qt::ItemIsEditable);
    tree.show();
    ASSERT_TRUE(propertiespane::TypeIntoRow(tree, *row, "tog"));
    EXPECT_EQ(commits, 1);
    EXPECT_EQ(mode.GetEnum(), 2);
    EXPECT_EQ(mode.GetValue(), "Toggle");
    // A view disposes of its editor with a deferred delete. Without a running event loop that has
    // to be carried out here, or the combo box would still be found below.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(tree.viewport()->findChild<QComboBox*>(), nullptr) << "the editor closed";
}

} // namespace
