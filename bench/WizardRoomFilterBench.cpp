// A keystroke in a two-room page's filter edit: the room's list is filled
// again from the local node's 4096 groups (in a generated design of 64
// routers with 4 DALI lines of 64 devices each), against filling a list
// widget with the same labels made beforehand, in the same run (the counter
// ratio_vs_plain_list is the keystroke's time over the plain fill's). The
// keystroke types "(", which every label holds, so that all 4096 are listed.
#include <benchmark/benchmark.h>

#include <QListWidget>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <string>

#include "bench/BenchGroupDesign.h"
#include "bench/BenchRun.h"
#include "bench/BenchWindows.h"
#include "foundation/CSLockGuard.h"
#include "model/XNode.h"
#include "tests/support/SampleDesign.h"
#include "ui/wizards/Wizard.h"
#include "ui/wizards/WizardPageMaker.h"
#include "ui/wizards/WizardRoomPartition2Room.h"
#include "ui/wizards/WizardRoomPartitionSelectionState.h"
#include "ui/wizards/WizardSheet.h"

namespace {

constexpr uint32_t kGroups = 4096;

// Completes the base design's group container until the numbers 1 to 4096 all exist. Any failure
// resets the design, which is the one thing the benchmark tests before it runs.
struct Fixture {
    Fixture() : base("tessary-wizard-room-filter-bench", "Bench group 16")
    {
        if (base.groups == nullptr) {
            base.design.reset();
            return;
        }
        CCSLockGuard guard(&CXNode::GetGlobalLock(), "bench");
        for (uint32_t number = 1; number <= kGroups; ++number) {
            // Numbers the base design already holds are kept; only the gaps are filled, so no
            // number is placed twice.
            if (base.groups->GetChild(number) != nullptr)
                continue;
            if (sampledesign::Place(*base.groups, CProductId(SF_Group, 0), number,
                                    "Bench group " + std::to_string(number)) == nullptr) {
                base.design.reset();
                return;
            }
        }
    }

    BenchGroupDesign base;
};

void BM_TwoRoomFilterKeystroke(benchmark::State& state)
{
    Fixture& fixture = TheBenchFixture<Fixture>();
    if (fixture.base.design == nullptr) {
        state.SkipWithError("the design could not be generated");
        return;
    }
    // The former root is put back at the end, after the inner block has destroyed the wizard and
    // its sheet, so both live and die with the bench design as application root.
    CXNode* savedAppRoot = CXNode::GetAppRoot();
    CXNode::SetAppRoot(fixture.base.design.get());
    {
        CWizard wizard("Room partition");
        wizard.SetPageStateMaker(MakeWizardPageState);
        wizard.Configure(RoomPartition, 0, {}, nullptr);
        auto& layout = static_cast<CWizardRoomPartitionSelectionState&>(*wizard.m_RoomPartitionSelection);
        layout.ChooseLayout(CWizardRoomPartitionSelectionState::kTwoRooms);
        layout.OnWizardNext();
        CWizardSheet sheet(wizard);
        auto* page = qobject_cast<CWizardRoomPartition2Room*>(sheet.GetPageOf(*wizard.m_RoomPartition2Room));
        // A sheet without this page ends in an error, and control still reaches the line that
        // restores the application root.
        if (page == nullptr) {
            state.SkipWithError("no two-room page");
        } else {
            page->Activate();
            // The labels are copied before anything is typed, so the plain list is later filled
            // with the page's own texts.
            QStringList labels;
            for (int row = 0; row < page->List(0).count(); ++row)
                labels.push_back(page->List(0).item(row)->text());
            QListWidget plain;
            int listed = 0;
            const PairedTimes times = TimePairs(
                state,
                [&] {
                    // The last callback empties the edit again: typing a text into an edit that
                    // already holds it is no change and would not fill the list again.
                    page->Filter(0).setText(QStringLiteral("("));
                    listed = page->List(0).count();
                },
                [&] {
                    plain.clear();
                    for (const QString& label : labels)
                        plain.addItem(label);
                    // Keeps the compiler from dropping the plain fill as unused work.
                    benchmark::DoNotOptimize(plain.count());
                },
                [&] { page->Filter(0).setText(QString()); });
            // Both the unfiltered and the filtered list must be complete. If the filter listed
            // 4000 rows, the ratio would compare unequal amounts of work, so the run reports an
            // error.
            if (labels.size() != static_cast<int>(kGroups) || listed != static_cast<int>(kGroups))
                state.SkipWithError("the list did not hold the 4096 groups");
            state.counters["groups"] = listed;
            state.counters["ratio_vs_plain_list"] = times.baseline > 0 ? times.work / times.baseline : 0;
        }
    }
    CXNode::SetAppRoot(savedAppRoot);
}
BENCHMARK(BM_TwoRoomFilterKeystroke)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace

int main(int argc, char** argv)
{
    return RunWindowBenchmarks(argc, argv, [] {
        // The fixture's groups are released before the products they were placed from.
        BenchFixtureSlot<Fixture>().reset();
        sampledesign::UnloadProducts();
    });
}
