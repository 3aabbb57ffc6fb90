// Building a DALI line's Insert popup (the sample catalogue, every category
// popup filled at once) in a design of 64 routers x 4 lines x 64 devices,
// offscreen, against adding as many actions to plain QMenus of the same shape
// in the same run: the counter ratio_vs_plain_menus is the Insert popup's
// time (builder and Qt filling) over the plain menus' time.
#include <benchmark/benchmark.h>

#include "bench/BenchWindows.h"

#include <QAction>
#include <QMenu>
#include <QPixmap>

#include <chrono>
#include <cstdio>
#include <memory>
#include <set>
#include <vector>

#include "foundation/CSLockGuard.h"
#include "model/XParent.h"
#include "system/SysXRoot.h"
#include "tests/support/SampleDesign.h"
#include "tests/support/TempFolder.h"
#include "ui/shell/ProductCommandMap.h"
#include "ui/shell/QtInsertMenuFiller.h"
#include "tests/support/NodeSearch.h"

namespace {

using nodesearch::FindFamily;

using Clock = std::chrono::steady_clock;

struct Fixture {
    Fixture()
    {
        sampledesign::LoadBuiltInProducts(empty.path);
        design = sampledesign::NewDesignRoot();
        if (!sampledesign::BuildDesign(*design, sampledesign::kLargeShape)) {
            std::fprintf(stderr, "the large design could not be built\n");
            return;
        }
        CCSLockGuard guard(&CXNode::GetGlobalLock(), "InsertMenuBench");
        CXNode* line = FindFamily(design.get(), 0);
        if (line == nullptr) {
            std::fprintf(stderr, "the large design has no DALI line\n");
            return;
        }
        // Every line of the design is full; the last device goes so the line takes products.
        if (auto* parent = dynamic_cast<CXParent*>(line); parent != nullptr && !line->CanAddChild())
            parent->DeleteChildByID(sampledesign::kLargeShape.devicesPerLine - 1, 0);
        facts.hasNode = true;
        facts.flags = line->GetFlags();
        facts.canAddChild = line->CanAddChild();
        facts.family = 0;
        std::set<int32_t> accepted;
        for (int32_t family = 0; family < 27; ++family)
            if (line->CanAddChildType(static_cast<uint32_t>(family)))
                accepted.insert(family);
        facts.acceptsFamily = [accepted](int32_t family) { return accepted.count(family) != 0; };
        QPixmap pixmap(16, 16);
        pixmap.fill(Qt::darkCyan);
        icon = QIcon(pixmap);
    }
    ~Fixture()
    {
        design.reset();
        sampledesign::UnloadProducts();
    }

    TempFolder empty;
    std::unique_ptr<CSysXRoot> design;
    InsertMenuFacts facts;
    QIcon icon;
};

double Seconds(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// The same tree of menus and captions, as plain QMenus and QActions.
size_t FillPlain(QMenu& menu, const std::vector<InsertMenuEntry>& entries, const QIcon& icon)
{
    size_t actions = 0;
    for (const InsertMenuEntry& entry : entries) {
        if (entry.kind == InsertMenuEntry::Kind::Popup) {
            auto* sub = new QMenu(QString::fromStdString(entry.caption), &menu);
            actions += FillPlain(*sub, entry.children, icon);
            menu.addMenu(sub);
        } else {
            menu.addAction(icon, QString::fromStdString(entry.caption))->setData(entry.commandId);
        }
        ++actions;
    }
    return actions;
}

void BM_DaliLineInsertPopup(benchmark::State& state)
{
    Fixture& fixture = TheBenchFixture<Fixture>();
    CProductCommandMap map;
    const CQtInsertMenuFiller::IconSource icons = [&fixture](int32_t) { return fixture.icon; };
    double insertTime = 0;
    double plainTime = 0;
    size_t actions = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        std::vector<InsertMenuEntry> entries;
        {
            QMenu menu;
            entries = CControlInsert::Build(fixture.facts, 0, CControlInsert::FromFactory(), &map);
            CQtInsertMenuFiller::Fill(menu, entries, icons);
            benchmark::DoNotOptimize(menu.actions().size());
        }
        const double seconds = Seconds(start);
        insertTime += seconds;
        state.SetIterationTime(seconds);

        const auto plainStart = Clock::now();
        {
            QMenu plain;
            actions = FillPlain(plain, entries, fixture.icon);
            benchmark::DoNotOptimize(plain.actions().size());
        }
        plainTime += Seconds(plainStart);
    }
    state.counters["actions"] = static_cast<double>(actions);
    state.counters["products"] = static_cast<double>(map.Size());
    state.counters["ratio_vs_plain_menus"] = plainTime > 0 ? insertTime / plainTime : 0;
}
BENCHMARK(BM_DaliLineInsertPopup)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace

int main(int argc, char** argv)
{
    return RunWindowBenchmarks(argc, argv, [] { BenchFixtureSlot<Fixture>().reset(); });
}
