// The properties view without its window: the merge of several selected
// nodes into one set of items, the rebuild throttle, what survives a rebuild,
// the test for pending edits and the copy command's text.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "model/XNode.h"
#include "system/SysXRoot.h"
#include "tests/support/LogCapture.h"
#include "tests/support/SampleDesignTest.h"
#include "tests/support/TempFolder.h"
#include "ui/properties/GridItemText.h"
#include "ui/properties/PropertiesRebuildThrottle.h"
#include "ui/properties/PropertiesSelectionSource.h"
#include "ui/properties/PropertiesViewModel.h"
#include "ui/properties/XTPPropertyGridItem.h"

namespace {

constexpr uint32_t kGeneralKey = 1;
constexpr uint32_t kTypeNameKey = 5;
constexpr uint32_t kNameKey = 6;

class PropertiesViewModelTest : public SampleDesignTest {
protected:
    void SetUp() override
    {
        SampleDesignTest::SetUp();
        for (uint32_t i = 0; i < 2; ++i) {
            routers[i] = Router(i);
            ASSERT_NE(routers[i], nullptr);
            routers[i]->SetName(i == 0 ? "Router A" : "Router B", false);
        }
    }
    CXNode* routers[2] = {};
    CPropertiesViewModel model;
};

TEST_F(PropertiesViewModelTest, TwoNodesMergeIntoOneItemPerProperty)
{
    ASSERT_NE(routers[0]->GetName(), routers[1]->GetName());
    model.SetSelection({routers[0], routers[1]});
    model.Rebuild();

    // The general heading first; the routers' own headings follow it.
    ASSERT_GE(model.GetItems().size(), 1u);
    const CXTPPropertyGridItem& general = *model.GetItems().front();
    EXPECT_EQ(general.GetID(), kGeneralKey);
    EXPECT_TRUE(general.IsExpanded());

    // Differing names show the shared text and count as unchanged.
    CXTPPropertyGridItem* name = model.FindByKey(kNameKey);
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->GetValue(), "Multiple Values");
    EXPECT_FALSE(name->IsValueChanged());
    EXPECT_FALSE(model.CheckGridItemsForChanges(false));

    // The same type on both shows that type, read-only.
    const CXTPPropertyGridItem* type = model.FindByKey(kTypeNameKey);
    ASSERT_NE(type, nullptr);
    EXPECT_EQ(type->GetValue(), routers[0]->GetTypeName());
    EXPECT_TRUE(type->GetReadOnly());

    // One node alone shows its own name.
    model.SetSelection({routers[1]});
    model.Rebuild();
    ASSERT_NE(model.FindByKey(kNameKey), nullptr);
    EXPECT_EQ(model.FindByKey(kNameKey)->GetValue(), routers[1]->GetName());
}

TEST_F(PropertiesViewModelTest, RemovedNodesAreLeftOutOfTheSelection)
{
    // A node that is gone, and a null, are skipped; a node given twice counts once.
    CXNode* gone = routers[1];
    model.SetSelection({routers[0], nullptr, routers[0]});
    EXPECT_EQ(model.GetNodeCount(), 1u);
    model.SetSelection({routers[0], gone});
    ASSERT_EQ(model.GetNodeCount(), 2u);
    design.reset();
    model.Rebuild();
    EXPECT_TRUE(model.GetItems().empty());
}

TEST_F(PropertiesViewModelTest, ExpansionAndCurrentItemSurviveARebuild)
{
    model.SetSelection({routers[0]});
    model.Rebuild();
    ASSERT_FALSE(model.GetItems().empty());
    model.SetExpanded(*model.GetItems().front(), false);
    model.SetCurrentItem(model.FindByKey(kNameKey));

    model.Rebuild();
    EXPECT_FALSE(model.GetItems().front()->IsExpanded());
    ASSERT_NE(model.GetCurrentItem(), nullptr);
    EXPECT_EQ(model.GetCurrentItem(), model.FindByKey(kNameKey));

    // With two nodes the category's caption carries the count, yet it is the same category.
    model.SetSelection({routers[0], routers[1]});
    model.Rebuild();
    EXPECT_FALSE(model.GetItems().front()->IsExpanded());
    EXPECT_EQ(model.GetCurrentItem(), model.FindByKey(kNameKey));

    // An item that is no longer shown is no longer current.
    model.SetSelection({});
    model.Rebuild();
    EXPECT_EQ(model.GetCurrentItem(), nullptr);
}

TEST_F(PropertiesViewModelTest, PendingEdits)
{
    model.SetSelection({routers[0]});
    model.Rebuild();
    EXPECT_FALSE(model.CheckGridItemsForChanges(false));
    // Text still being typed counts.
    EXPECT_TRUE(model.CheckGridItemsForChanges(true));

    CXTPPropertyGridItem* name = model.FindByKey(kNameKey);
    ASSERT_NE(name, nullptr);
    ASSERT_TRUE(name->CommitEdit("Renamed"));
    EXPECT_TRUE(model.CheckGridItemsForChanges(false));
    // A hidden item, or one under a hidden item, is not an edit to apply.
    name->SetHidden(true);
    EXPECT_FALSE(model.CheckGridItemsForChanges(false));
    name->SetHidden(false);
    model.GetItems().front()->SetHidden(true);
    EXPECT_FALSE(model.CheckGridItemsForChanges(false));
}

TEST_F(PropertiesViewModelTest, CopyText)
{
    model.SetSelection({routers[0]});
    model.Rebuild();
    CXTPPropertyGridItem* name = model.FindByKey(kNameKey);
    ASSERT_NE(name, nullptr);

    // Nothing current: the selected-only copy is empty.
    EXPECT_EQ(model.BuildCopyText(true), "");

    ASSERT_TRUE(name->CommitEdit("Say \"hi\"\r\nthere"));
    model.SetCurrentItem(name);
    EXPECT_EQ(model.BuildCopyText(true), "\"" + name->GetCaption() + "\"\t\"Say \"\"hi\"\" - there\"\n");

    // Everything: the category at level 0, its items one tab in, read-only ones marked.
    const std::string all = model.BuildCopyText(false);
    const CXTPPropertyGridItem& general = *model.GetItems().front();
    const std::string first = "\"" + general.GetCaption() + (general.GetReadOnly() ? " (r)" : "") + "\"\t\"\"\n";
    EXPECT_EQ(all.substr(0, first.size()), first);
    const CXTPPropertyGridItem* type = model.FindByKey(kTypeNameKey);
    ASSERT_NE(type, nullptr);
    EXPECT_NE(all.find("\n\t\"" + type->GetCaption() + " (r)\"\t\"" + type->GetValue() + "\"\n"), std::string::npos);
    EXPECT_NE(all.find("\n\t\"" + name->GetCaption() + "\"\t\"Say \"\"hi\"\" - there\"\n"), std::string::npos);

    // Hidden items are left out.
    name->SetHidden(true);
    EXPECT_EQ(model.BuildCopyText(false).find("Say"), std::string::npos);
}

struct StubSource : IPropertiesSelectionSource {
    std::vector<CXNode*> GetSelection() override { return {}; }
};

TEST(PropertiesRebuildThrottle, ImmediateAndDeferredRebuilds)
{
    StubSource a, b, c, d;
    CPropertiesRebuildThrottle throttle;
    using Request = CPropertiesRebuildThrottle::Request;

    struct Step {
        IPropertiesSelectionSource* source;
        bool rebuildNow;
        bool armTimer;
    } steps[] = {{&a, true, true}, {&b, true, false}, {&c, false, false}, {&d, false, false}};
    for (const Step& step : steps) {
        const auto decision = throttle.Schedule(Request{step.source, true, false});
        EXPECT_EQ(decision.rebuildNow, step.rebuildNow);
        EXPECT_EQ(decision.armTimer, step.armTimer);
    }
    EXPECT_TRUE(throttle.IsArmed());
    // The deferred rebuild shows the selection reported last.
    std::optional<Request> due = throttle.OnTimer(false);
    ASSERT_TRUE(due.has_value());
    EXPECT_EQ(due->source, &d);
    EXPECT_FALSE(throttle.IsArmed());

    // After the timer the first two are served at once again.
    EXPECT_TRUE(throttle.Schedule(Request{&a, true, false}).rebuildNow);
    EXPECT_TRUE(throttle.Schedule(Request{&b, true, false}).rebuildNow);
    // Requests all served at once leave nothing for the timer.
    EXPECT_FALSE(throttle.OnTimer(false).has_value());

    // Blocked by pending edits or a write pass: nothing is served, and the count starts again.
    for (int i = 0; i < 3; ++i)
        throttle.Schedule(Request{&c, true, false});
    EXPECT_FALSE(throttle.OnTimer(true).has_value());
    EXPECT_EQ(throttle.GetScheduleCount(), 0u);

    // A source that goes away is not asked when the timer fires.
    for (int i = 0; i < 3; ++i)
        throttle.Schedule(Request{&c, true, false});
    throttle.Forget(&c);
    EXPECT_FALSE(throttle.OnTimer(false).has_value());
}

} // namespace
