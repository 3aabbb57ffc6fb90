// The properties pane offscreen on a router of the sample design: its network
// settings are shown, and a cluster port the router refuses is logged, brings
// the refusal message and leaves the router's port as it was.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QTreeWidget>

#include <memory>

#include "foundation/Lang.h"
#include "model/ApplicationState.h"
#include "foundation/UserDialogs.h"
#include "system/SysXRoot.h"
#include "system/XDomain.h"
#include "tests/support/LogCapture.h"
#include "tests/support/PropertiesPaneTest.h"
#include "tests/support/QtApp.h"
#include "tests/support/RecordingDialogs.h"
#include "tests/support/SampleDesign.h"
#include "tests/support/TempFolder.h"
#include "ui/properties/PropertiesApplyWorker.h"
#include "ui/properties/PropertiesView.h"

namespace {

using propertiespane::App;
using propertiespane::OneNodeSource;

// The row of that caption under the network heading.
QTreeWidgetItem* Row(QTreeWidget* tree, const QString& caption)
{
    // The caption alone may not be enough to tell rows apart, so the parent's text must start with
    // "Network" too. Top-level rows have no parent and are passed over. The first match wins, and
    // without one the result is null.
    for (QTreeWidgetItemIterator it(tree); *it != nullptr; ++it) {
        if ((*it)->text(0) == caption && (*it)->parent() != nullptr && (*it)->parent()->text(0).startsWith("Network"))
            return *it;
    }
    return nullptr;
}

TEST(RouterPropertiesView, ARouterShowsItsNetworkSettingsAndARefusedPortBringsTheMessage)
{
    // Qt needs its application object before any widget is made, so this call comes first.
    App();
    CaptureLog();
    RecordingDialogs dialogs;
    SetUserDialogs(&dialogs);
    // The user mode is global state; the old one is kept here and put back at the end.
    const uint32_t previousLevel = GetApplicationState().GetUserMode();
    GetApplicationState().SetUserMode(kUserLevelHighest);
    TempFolder data{"tessary-router-properties-data"};
    sampledesign::LoadBuiltInProducts(data.path);
    {
        // The enclosing block destroys the view, the source and the design, in that order, before
        // the products are unloaded. The view therefore never outlives the router it shows.
        std::unique_ptr<CSysXRoot> design = sampledesign::NewDesignRoot();
        ASSERT_TRUE(sampledesign::BuildDesign(*design, sampledesign::kSampleShape));
        OneNodeSource source;
        auto* router = dynamic_cast<CXDomain*>(
            design->GetChildNode(CSysXRoot::RouterIdOf(IPv4(sampledesign::kFirstRouterAddress))));
        ASSERT_NE(router, nullptr);
        source.node = router;

        CPropertiesView view;
        int applied = 0;
        // The hook only counts its calls, which tells the wait further down that the apply has
        // come through.
        view.SetChangesAppliedHook([&applied](CXNode*) { ++applied; });
        view.resize(400, 700);
        view.show();
        view.ScheduleRebuild(&source, true, false);

        QTreeWidget* tree = view.Tree();
        const struct {
            const char* caption;
            const char* value;
        } shown[] = {{"Address", "192.0.2.10"}, {"Subnet mask", "255.255.255.0"}, {"Cluster mask", "255.255.255.0"},
                     {"Cluster port", "60005"}, {"Multicast address", "239.0.0.1"}};
        for (const auto& row : shown) {
            SCOPED_TRACE(row.caption);
            QTreeWidgetItem* item = Row(tree, row.caption);
            ASSERT_NE(item, nullptr);
            EXPECT_EQ(item->text(1).toStdString(), row.value);
        }

        // 60000 is no cluster comms port.
        QTreeWidgetItem* portRow = Row(tree, "Cluster port");
        ASSERT_NE(portRow, nullptr);
        ASSERT_TRUE(propertiespane::TypeIntoRow(*tree, *portRow, "60000"));
        // The typed port must be seen as a change before the apply is started.
        ASSERT_TRUE(view.CheckGridItemsForChanges());

        view.OnPanePropertiesApply();
        // The values go through a worker, so nothing can be read right after the call. The wait
        // asks for both signs, an idle worker and a call of the hook, before the router and the
        // messages are looked at.
        propertiespane::WaitFor([&] { return !view.Worker().IsApplying() && applied != 0; });
        EXPECT_EQ(router->GetDiscoMsg().GetClusterUDPPort(), 60005) << "refused, unchanged";
        // This has to be an ASSERT, because the next check reads the first entry. Exactly one
        // message is expected for the one refused value.
        ASSERT_EQ(dialogs.asked.size(), 1u);
        EXPECT_EQ(dialogs.asked[0].text, GetLang().GetText(CPropertiesApplyWorker::kRefusalTextId));
        EXPECT_EQ(LinesContaining("Invalid Cluster Comms Port:60000, choose a port between 49152 - 60000, 60005 or a "
                                  "port between 60011 - 65535")
                      .size(),
                  1u);
        // The refusal leaves two different log lines, one with the reason and one naming the
        // property, and each must appear once.
        EXPECT_EQ(LinesContaining("Unsupported Value in property 62").size(), 1u);
        view.hide();
    }
    sampledesign::UnloadProducts();
    GetApplicationState().SetUserMode(previousLevel);
    // The dialogs object is local to this test, so its address must be taken out before the
    // function returns.
    SetUserDialogs(nullptr);
}

} // namespace
