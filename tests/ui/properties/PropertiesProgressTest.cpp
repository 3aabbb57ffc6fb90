// While a long operation runs (the process-wide progress record is neither
// idle nor finished) the properties view lets only the system root or the
// diagnostics node alone be edited; every other selection is shown read-only.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/tables/SubFamilyNames.h"
#include "settings/ProgressInfo.h"
#include "tests/support/LogCapture.h"
#include "tests/support/StandInNodes.h"
#include "ui/properties/PropertiesViewModel.h"
#include "ui/properties/XTPPropertyGridItem.h"

namespace {

constexpr uint32_t kNameKey = 6;

// Leaves the progress record idle, whatever a case did to it.
struct IdleProgress {
    ~IdleProgress() { GetProgressInfo().Reset(); }
};

TEST(PropertiesProgress, ItemsAreReadOnlyWhileALongOperationRunsUnlessTheRootOrDiagnosticsNodeIsAlone)
{
    CaptureLog();
    standin::RegisterStandInProducts();
    IdleProgress idle;
    standin::StandInNode root(SF_Root, 1);
    standin::StandInNode otherRoot(SF_Root, 2);
    standin::StandInNode diagnostics(SF_Diagnostics, 3);
    standin::StandInNode group(standin::kGroupKind, 4);

    enum class Progress { Idle, Running, Finished };
    struct Case {
        const char* what;
        Progress progress;
        std::vector<CXNode*> selection;
        bool readOnly;
    };
    const Case cases[] = {
        {"idle, a group", Progress::Idle, {&group}, false},
        {"running, a group", Progress::Running, {&group}, true},
        {"finished, a group", Progress::Finished, {&group}, false},
        {"running, the root alone", Progress::Running, {&root}, false},
        {"running, the diagnostics node alone", Progress::Running, {&diagnostics}, false},
        {"running, two roots", Progress::Running, {&root, &otherRoot}, true},
        {"running, the root with a group", Progress::Running, {&root, &group}, true},
    };
    for (const Case& c : cases) {
        GetProgressInfo().Reset();
        if (c.progress != Progress::Idle)
            GetProgressInfo().StartWithLimit(1497, 10);
        if (c.progress == Progress::Finished)
            GetProgressInfo().SetValue(10);
        CPropertiesViewModel model;
        model.SetSelection(c.selection);
        model.Rebuild();
        const CXTPPropertyGridItem* name = model.FindByKey(kNameKey);
        ASSERT_NE(name, nullptr) << c.what;
        EXPECT_EQ(name->GetReadOnly(), c.readOnly) << c.what;
        EXPECT_EQ(model.ProgressLocksEdits(), c.readOnly) << c.what;
    }
}

} // namespace
