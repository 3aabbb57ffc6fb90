// A password property in the properties pane: its plain text stays in the
// item's value, everything shown or copied is masked, and it changes only
// through a granted level and the new-password question.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLineEdit>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "foundation/Lang.h"
#include "model/PropertyDefinitions.h"
#include "model/PropertyList.h"
#include "model/XNode.h"
#include "tests/support/LogCapture.h"
#include "tests/support/PropertiesPaneTest.h"
#include "tests/support/StandInNodes.h"
#include "ui/properties/GridPropertyPassword.h"
#include "ui/properties/PropertiesView.h"
#include "ui/properties/PropertiesViewModel.h"
#include "ui/properties/PropertyGeneralType.h"

namespace {

// Keys given descriptors of this test's own while it runs.
constexpr uint32_t kCategoryKey = 706;
constexpr uint32_t kPasswordKey = 707;
// Leaves ample room for the plain text, which needs nine bytes with its terminator.
constexpr uint32_t kPasswordSize = 24;
// "Geheim" with an umlaut: seven characters in eight bytes.
const std::string kPlain = "G\xC3\xA4heim!";
const std::string kNewPlain = "n3w";

// A node with one category and one password in it, whose value is a fixed text. It has no way of
// its own to store a new password, so the test follows the edit in the pane and not in the node.
class PasswordNode : public standin::StandInNode {
public:
    PasswordNode() : StandInNode(standin::kDeviceKind, 5) {}

    void BuildProperties(CPropertyList& list) override
    {
        CPropertyItem* group = AddPropertyByKey(list, kCategoryKey, 0);
        // Bracketing the password between BeginGroup and EndGroup puts its row under the category;
        // RowOf relies on that, as it skips rows without a parent.
        list.BeginGroup(group);
        AddPropertyByKey(list, kPasswordKey, 0);
        list.EndGroup();
    }
    uint32_t GetProperty(uint32_t id, void* value, const PropertyDescriptor* /*descriptor*/, bool /*first*/) override
    {
        // A null buffer asks only whether the property exists, so nothing is copied then. The
        // extra byte copies the terminator.
        if (id == kPasswordKey && value != nullptr)
            std::memcpy(value, kPlain.c_str(), kPlain.size() + 1);
        return id == kCategoryKey || id == kPasswordKey ? 1 : 0;
    }
};

class PasswordInPropertiesView : public ::testing::Test {
protected:
    void SetUp() override
    {
        propertiespane::App();
        CaptureLog();
        standin::RegisterStandInProducts();
        // The descriptors must be in place before a view builds its items, since they are what
        // make the key a password.
        descriptors.Describe(kCategoryKey, PUI_Category, 4);
        descriptors.Describe(kPasswordKey, PUI_Password, kPasswordSize);
        node = std::make_unique<PasswordNode>();
        source.node = node.get();
    }
    void TearDown() override
    {
        node.reset();
    }
    static QTreeWidgetItem* RowOf(QTreeWidget& tree, const CXTPPropertyGridItem& item)
    {
        // Three conditions pick the row: it carries item data, shows the item's caption and lies
        // under a heading.
        for (QTreeWidgetItemIterator it(&tree); *it != nullptr; ++it) {
            if ((*it)->data(0, Qt::UserRole + 1).isValid() && (*it)->text(0) == QString::fromStdString(item.GetCaption()) &&
                (*it)->parent() != nullptr)
                return *it;
        }
        return nullptr;
    }
    // No shown, copied or logged text holds the plain password.
    static void ExpectNowhere(const std::string& plain, QTreeWidget& tree, const std::string& copied)
    {
        // Checks the copied text, both columns in four text roles, and the captured log. The
        // item's own value is left out on purpose, because it does hold the plain text.
        EXPECT_EQ(copied.find(plain), std::string::npos);
        for (QTreeWidgetItemIterator it(&tree); *it != nullptr; ++it) {
            for (int column = 0; column < 2; ++column) {
                for (int role : {Qt::DisplayRole, Qt::ToolTipRole, Qt::StatusTipRole, Qt::WhatsThisRole})
                    EXPECT_FALSE((*it)->data(column, role).toString().contains(QString::fromStdString(plain)));
            }
        }
        EXPECT_TRUE(LinesContaining(plain).empty());
    }

    propertiespane::OwnDescriptors descriptors;
    std::unique_ptr<PasswordNode> node;
    propertiespane::OneNodeSource source;
};

TEST_F(PasswordInPropertiesView, ThePlainTextStaysInTheItemAndIsShownAndCopiedMasked)
{
    CPropertiesView view;
    std::vector<int32_t> granted;
    std::vector<int32_t> asked;
    bool grant = false;
    // The first hook is left empty. The second records the level asked for and returns the current
    // value of grant, captured by reference so the test can switch it later; the third answers the
    // question with the new password.
    view.SetShellHooks({{},
                        [&](int32_t level) {
                            granted.push_back(level);
                            return grant;
                        },
                        [&](int32_t level, std::string& text) {
                            asked.push_back(level);
                            text = kNewPlain;
                            return true;
                        }});
    view.ScheduleRebuild(&source, true, false);
    auto* item = dynamic_cast<CGridPropertyPassword*>(view.Model().FindByKey(kPasswordKey));
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->GetValue(), kPlain);
    EXPECT_EQ(item->GetLevel(), 0);
    QTreeWidgetItem* row = RowOf(*view.Tree(), *item);
    ASSERT_NE(row, nullptr);
    // The mask tells nothing of the password, not even its length.
    EXPECT_EQ(row->text(1), QString("********"));
    const std::string copied = view.OnCopy(false);
    EXPECT_NE(copied.find("\"********\""), std::string::npos) << copied;
    ExpectNowhere(kPlain, *view.Tree(), copied);

    // A refused level opens nothing: no editor and no question.
    view.Tree()->setCurrentItem(row, 1);
    view.Tree()->editItem(row, 1);
    // Lets queued events run, so that an editor or a question opened with a delay would be noticed
    // by the checks below.
    QCoreApplication::processEvents();
    EXPECT_EQ(granted, std::vector<int32_t>{0});
    EXPECT_TRUE(asked.empty());
    EXPECT_EQ(view.Tree()->viewport()->findChild<QLineEdit*>(), nullptr);
    EXPECT_EQ(item->GetValue(), kPlain);
    EXPECT_FALSE(view.CheckGridItemsForChanges());

    // A granted level asks for the new password, which becomes an edit to apply.
    grant = true;
    view.Tree()->editItem(row, 1);
    // The new value may arrive after editItem returns, so the test waits for it.
    propertiespane::WaitFor([&] { return item->GetValue() == kNewPlain; });
    EXPECT_EQ(asked, std::vector<int32_t>{0});
    // Even with the level granted, no line editor opens in the tree; the new password comes
    // through the question alone.
    EXPECT_EQ(view.Tree()->viewport()->findChild<QLineEdit*>(), nullptr);
    EXPECT_EQ(item->GetValue(), kNewPlain);
    // The mask stays at eight characters although the password went from seven characters to
    // three.
    EXPECT_EQ(row->text(1), QString("********"));
    EXPECT_TRUE(view.CheckGridItemsForChanges());
    ExpectNowhere(kNewPlain, *view.Tree(), view.OnCopy(true));
}

} // namespace
