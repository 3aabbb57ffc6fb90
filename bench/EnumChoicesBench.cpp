// The properties view's group choice list (the one that offers "Always", the
// system's groups by name and "Never") and a group name picker, built for one
// selected group in a workgroup of 1001 groups, items and choices both as the
// grid makes them,
// against reading the 1001 group names under the global system lock in a
// plain loop, in the same run. Before timing, the list must hold every group.
//
// Counters: us_per_build (one item with its choices), us_per_read (the names
// alone) and ratio_vs_read, what building the choices costs over reading the
// names. Figures to watch, not limits.
#include <benchmark/benchmark.h>

#include "bench/BenchRun.h"

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "foundation/CSLockGuard.h"
#include "logic/XGroup.h"
#include "logic/XGroups.h"
#include "model/PropertyDescriptor.h"
#include "model/PropertyItem.h"
#include "model/XNode.h"
#include "tests/support/GroupsTestBed.h"
#include "ui/properties/GridGroupsSource.h"
#include "ui/properties/GridPropertyGroupPicker.h"
#include "ui/properties/PropertiesSelection.h"
#include "ui/properties/PropertyEnumConstraints.h"
#include "ui/properties/PropertyGeneralType.h"
#include "ui/properties/PropertyGridItemFactory.h"
#include "ui/properties/XTPPropertyGridItemCategory.h"
#include "ui/properties/XTPPropertyGridItemEnum.h"

namespace {

constexpr uint32_t kGroups = 1001;
constexpr uint32_t kGroupList = 57;

struct Fixture {
    Fixture()
    {
        for (uint32_t number = 1; number <= kGroups; ++number)
            bed.localGroups->AddGroup(number, false)->SetName("Group " + std::to_string(number), false);
        selection.Assign({bed.localGroups->GetGroup(1)});
        PropertyDescriptor descriptor;
        descriptor.word0 = 738u << 12;
        descriptor.word1 = PUI_Enum | (kGroupList << 12);
        descriptor.word2 = 4;
        property = std::make_unique<CPropertyItem>(3, 4);
        property->ApplyDescriptor(descriptor);
        const uint32_t group = 1;
        std::memcpy(property->GetValue(), &group, sizeof(group));
        property->SetResult(0x1F000C01);
        context.addChoices = [this](CXTPPropertyGridItemEnum& item, uint32_t list, uint32_t raw) {
            CPropertyEnumConstraints::AddEnumConstraints(&item, list, raw, &selection);
        };
        PropertyDescriptor pickerDescriptor;
        pickerDescriptor.word0 = 738u << 12;
        pickerDescriptor.word1 = PUI_GroupPicker;
        pickerDescriptor.word2 = 4;
        picker = std::make_unique<CPropertyItem>(4, 4);
        picker->ApplyDescriptor(pickerDescriptor);
        std::memcpy(picker->GetValue(), &group, sizeof(group));
        picker->SetResult(0x1F000C01);
        GridGroupsSource::SetContainer(bed.localGroups);
    }
    ~Fixture() { GridGroupsSource::SetContainer(nullptr); }

    // The two items under a fresh parent, as one rebuild of the view makes
    // them: the choices of both (0 when either item is not made).
    size_t Build()
    {
        CXTPPropertyGridItemCategory parent("Parent");
        auto* item = dynamic_cast<CXTPPropertyGridItemEnum*>(
            PropertyGridItemFactory::CreateGridItem(&parent, *property, context));
        auto* names = dynamic_cast<CGridPropertyGroupPicker*>(
            PropertyGridItemFactory::CreateGridItem(&parent, *picker, context));
        return item != nullptr && names != nullptr ? item->GetChoices().size() + names->GetChoices().size() : 0;
    }

    size_t ReadNames() const
    {
        CCSLockGuard global(&CXNode::GetGlobalLock(), "EnumChoicesBench");
        std::vector<CXNode*> children;
        bed.localGroups->GetChildren(children);
        size_t characters = 0;
        for (const CXNode* group : children)
            characters += group->GetName().size();
        return characters;
    }

    groupstest::GroupsBed bed;
    CPropertiesSelection selection;
    std::unique_ptr<CPropertyItem> property;
    std::unique_ptr<CPropertyItem> picker;
    GridItemContext context;
};

void BM_GroupChoiceList(benchmark::State& state)
{
    Fixture& fixture = TheBenchFixture<Fixture>();
    // "Always", every group and "Never"; the picker every group, Ungrouped among them.
    const size_t choices = fixture.Build();
    if (choices < 2 * kGroups + 2) {
        state.SkipWithError("the choice lists do not hold every group");
        return;
    }
    const PairedTimes times = TimePairs(
        state, [&] { benchmark::DoNotOptimize(fixture.Build()); },
        [&] { benchmark::DoNotOptimize(fixture.ReadNames()); });
    const double runs = static_cast<double>(state.iterations());
    state.counters["groups"] = kGroups;
    state.counters["us_per_build"] = times.work / runs / 1000.0;
    state.counters["us_per_read"] = times.baseline / runs / 1000.0;
    state.counters["ratio_vs_read"] = times.baseline > 0 ? times.work / times.baseline : 0;
}

BENCHMARK(BM_GroupChoiceList)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(200);

} // namespace

int main(int argc, char** argv)
{
    const int result = RunBenchmarks(argc, argv);
    BenchFixtureSlot<Fixture>().reset();
    return result;
}
