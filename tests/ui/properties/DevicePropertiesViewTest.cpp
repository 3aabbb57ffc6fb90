// The properties pane offscreen on a luminaire of the sample design: its
// levels are shown, and a maximum level typed in the pane reaches the device.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QTreeWidget>

#include <memory>

#include "devices/Device.h"
#include "foundation/Lang.h"
#include "foundation/UserDialogs.h"
#include "model/ApplicationState.h"
#include "model/XParent.h"
#include "system/SysXRoot.h"
#include "system/XDomain.h"
#include "tests/support/LogCapture.h"
#include "tests/support/PropertiesPaneTest.h"
#include "tests/support/QtApp.h"
#include "tests/support/RecordingDialogs.h"
#include "tests/support/SampleDesign.h"
#include "tests/support/TempFolder.h"
#include "ui/properties/PropertiesView.h"

namespace {

using propertiespane::App;
using propertiespane::OneNodeSource;

// Finds a row by its caption, but only below a parent whose text starts with the levels heading,
// as the same caption could stand in another group. Gives null when there is none.
QTreeWidgetItem* LevelsRow(QTreeWidget* tree, const QString& caption)
{
    const QString heading = QString::fromStdString(GetLang().GetText(1184));
    for (QTreeWidgetItemIterator it(tree); *it != nullptr; ++it) {
        if ((*it)->text(0) == caption && (*it)->parent() != nullptr && (*it)->parent()->text(0).startsWith(heading))
            return *it;
    }
    return nullptr;
}

TEST(DevicePropertiesView, ALuminaireShowsItsLevelsAndTakesAMaximumLevel)
{
    App();
    CaptureLog();
    RecordingDialogs dialogs;
    // The recorder is a local object, so the pointer is taken back at the end of the test before
    // it goes out of scope.
    SetUserDialogs(&dialogs);
    TempFolder data{"tessary-device-properties-data"};
    // The products have to be loaded before the design is built from them. The inner scope then
    // destroys the design and the view before the products are unloaded.
    sampledesign::LoadBuiltInProducts(data.path);
    {
        std::unique_ptr<CSysXRoot> design = sampledesign::NewDesignRoot();
        ASSERT_TRUE(sampledesign::BuildDesign(*design, sampledesign::kSampleShape));
        // The router is looked up by the id derived from its address; the luminaire is then the
        // first child of the router's first line.
        auto* router = dynamic_cast<CXDomain*>(
            design->GetChildNode(CSysXRoot::RouterIdOf(IPv4(sampledesign::kFirstRouterAddress))));
        ASSERT_NE(router, nullptr);
        auto* line = dynamic_cast<CXParent*>(router->GetChild(0));
        ASSERT_NE(line, nullptr);
        auto* device = dynamic_cast<CDevice*>(line->GetChild(0));
        ASSERT_NE(device, nullptr) << "the sample's luminaires are device nodes";
        ASSERT_TRUE(device->IsLoadDevice());

        OneNodeSource source;
        source.node = device;
        CPropertiesView view;
        int applied = 0;
        // Counts the applies reported as finished; the wait below needs this as well as the idle
        // worker.
        view.SetChangesAppliedHook([&applied](CXNode*) { ++applied; });
        view.resize(400, 700);
        view.show();
        view.ScheduleRebuild(&source, true, false);
        QTreeWidget* tree = view.Tree();

        const QString maximum = QString::fromStdString(GetLang().GetText(1171));
        const QString output = QString::fromStdString(GetLang().GetText(1175));
        // The row is looked for straight after the rebuild was asked for, without a wait in
        // between.
        ASSERT_NE(LevelsRow(tree, output), nullptr) << "the output level is shown";
        QTreeWidgetItem* maximumRow = LevelsRow(tree, maximum);
        ASSERT_NE(maximumRow, nullptr);
        // A new DALI load's gear holds full as its maximum.
        EXPECT_EQ(device->GetMaxLevel(), CDevice::kLevelFull);

        ASSERT_TRUE(propertiespane::TypeIntoRow(*tree, *maximumRow, "80"));
        // The typed value is only pending at this point; the device is changed by the apply that
        // follows.
        ASSERT_TRUE(view.CheckGridItemsForChanges());

        view.OnPanePropertiesApply();
        // Applying goes through a worker, so an idle worker alone could mean that it has not
        // begun. The hook's count shows that the change went through. Levels count in steps of
        // 1/512 percent, so 80 percent is 80 * 512 = 40960; it is turned into the gear's level and
        // back because that level has its own steps.
        propertiespane::WaitFor([&] { return !view.Worker().IsApplying() && applied != 0; });
        // Outside the router mode a DALI load's maximum is what its gear holds:
        // the arc level of 80 percent, read back on the gear's curve.
        EXPECT_EQ(device->GetMaxLevel(), device->PercentToLevel(device->LevelToPercent(80 * 512)));
        // An ordinary maximum level must be applied without a question to the user.
        EXPECT_TRUE(dialogs.asked.empty());
        view.hide();
    }
    sampledesign::UnloadProducts();
    SetUserDialogs(nullptr);
}

} // namespace
