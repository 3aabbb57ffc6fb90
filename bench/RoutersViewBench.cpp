// The routers view over 64 routers held by the discovery node, offscreen in a
// viewport tall enough for every row: its rebuild of the rows (RebuildList,
// sorted by name) and a full repaint, against collecting the same children,
// sorting their records by name and drawing the twenty texts of every router
// into a QImage in a plain loop in the same run (the counter ratio_vs_plain
// is the view's time over the plain loop's).
#include <benchmark/benchmark.h>

#include "bench/BenchGridView.h"
#include "bench/BenchWindows.h"

#include <QFontMetrics>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "comms/Disco.h"
#include "comms/DiscoMsg.h"
#include "foundation/AppVersion.h"
#include "foundation/CSLockGuard.h"
#include "foundation/NaturalCompare.h"
#include "foundation/ObserverNotification.h"
#include "foundation/tables/VersionConstants.h"
#include "model/XNode.h"
#include "model/records/ProductId.h"
#include "system/XDomain.h"
#include "tests/support/StandInNodes.h"
#include "ui/grids/RoutersView.h"
#include "ui/grids/RoutersViewColumns.h"
#include "ui/grids/RoutersViewRecord.h"

namespace {

constexpr uint32_t kRouters = 64;
constexpr int kWidth = 1920;
constexpr int kHeight = 1600;
constexpr int kRowHeight = 22;
constexpr int kColumnWidth = kWidth / RoutersViewColumns::kColumnCount;

// 64 routers under discovery, named out of order.
struct Fixture {
    Fixture()
    {
        standin::RegisterStandInProducts();
        for (uint32_t i = 0; i < kRouters; ++i) {
            const uint32_t number = (i * 37) % kRouters;
            auto router = std::make_unique<CXDomain>(CProductId(standin::kRouterKind), i + 1, nullptr);
            CDiscoMsg record;
            record.SetWorkgroupName("Sample router " + std::to_string(number));
            record.SetRouterName("sample-host-" + std::to_string(number));
            record.SetIPv4Address(IPv4(0x0A000000 + i + 1));
            record.SetSerialNumber(1000 + number);
            record.SetAppVersion(AppVersion(0x05040300));
            router->SetDiscoMsg(record);
            router->SetIntegrity(static_cast<int>(i % 5));
            if (!GetDisco().AddSubNode(router.get())) {
                ready = false;
                return;
            }
            routers.push_back(router.release());
        }
    }
    ~Fixture()
    {
        for (CXDomain* router : routers) {
            GetDisco().RemoveSubNode(router->GetID(), false);
            delete router;
        }
    }

    std::vector<CXDomain*> routers;
    bool ready = true;
};

// The records collected and sorted by name, and the twenty texts of every router drawn cell by cell.
int PlainPaint(QImage& image)
{
    std::vector<RoutersViewRecord> records;
    {
        CCSLockGuard global(&CXNode::GetGlobalLock(), "RoutersViewBench");
        CCSLockGuard disco(GetDisco().GetLock(), "RoutersViewBench");
        std::vector<CXNode*> children;
        GetDisco().GetChildren(children);
        for (CXNode* child : children)
            if (auto* router = dynamic_cast<CXDomain*>(child))
                records.push_back(RoutersViewRecord::Of(*router));
    }
    std::sort(records.begin(), records.end(), [](const RoutersViewRecord& a, const RoutersViewRecord& b) {
        return NaturalCompareStrings(a.name, b.name) < 0;
    });
    const uint32_t own = AppVersion::FromStored(kApplicationVersion).Get();
    image.fill(Qt::white);
    QPainter painter(&image);
    const QFontMetrics metrics(painter.font());
    int cells = 0;
    for (size_t row = 0; row < records.size(); ++row) {
        const int top = static_cast<int>(row + 1) * kRowHeight;
        for (int column = 0; column < RoutersViewColumns::kColumnCount; ++column) {
            const std::string text = RoutersViewColumns::CellText(records[row], column, own);
            painter.setPen(Qt::gray);
            painter.drawLine(column * kColumnWidth, top + kRowHeight - 1, (column + 1) * kColumnWidth - 1,
                             top + kRowHeight - 1);
            painter.setPen(Qt::black);
            painter.drawText(column * kColumnWidth + 1, top + 1 + metrics.ascent(), QString::fromStdString(text));
            ++cells;
        }
    }
    return cells;
}

void BM_RebuildAndRepaintSortedByName(benchmark::State& state)
{
    Fixture fixture;
    if (!fixture.ready) {
        state.SkipWithError("the routers could not be added to discovery");
        return;
    }
    CRoutersView view;
    if (view.Create(nullptr) != 0) {
        state.SkipWithError("the routers view could not be made");
        return;
    }
    benchgrid::SizeViewport(view, kWidth, kHeight);
    view.SetSortState({1, 1});
    view.RebuildList();
    GetObserverNotification().DispatchPending();
    if (view.GetRowCount() != static_cast<int32_t>(kRouters)) {
        state.SkipWithError("the view does not show the routers");
        return;
    }
    QImage plain(kWidth, kHeight, QImage::Format_RGB32);
    benchgrid::TimeViewAgainstPlain(
        state, view, [&] { return PlainPaint(plain); },
        [&] {
            view.RebuildList();
            view.RecalcLayout(false);
            view.Paint(true, true);
        });
}
BENCHMARK(BM_RebuildAndRepaintSortedByName)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(50);

} // namespace

int main(int argc, char** argv)
{
    return RunWindowBenchmarks(argc, argv, {});
}
