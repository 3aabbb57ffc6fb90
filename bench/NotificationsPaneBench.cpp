// A full refresh of the notifications pane with 16384 live notifications
// (one per device of 64 routers x 4 lines x 64 devices, four severities),
// offscreen, against filling a plain QStandardItemModel with the same six
// texts per row in the same run: the counter ratio_vs_plain_model is the
// pane's time over the plain model's.
#include <benchmark/benchmark.h>

#include "bench/BenchWindows.h"

#include <QStandardItemModel>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "settings/UserNotification.h"
#include "settings/UserProfile.h"
#include "ui/kit/UserNotificationsView.h"

namespace {

using Clock = std::chrono::steady_clock;
using Record = CUserNotificationRecord;

constexpr int kRouters = 64;
constexpr int kLinesPerRouter = 4;
constexpr int kDevicesPerLine = 64;
constexpr int32_t kAlwaysNewType = 36; // never taken for a repeat

struct Fixture {
    Fixture()
    {
        // In memory only: the benchmark measures the pane, not the notification file.
        GetUserProfile().SetString("Repository Path", "");
        store = std::make_unique<CUserNotification>();
        int device = 0;
        char text[96];
        for (int r = 0; r < kRouters; ++r) {
            const std::string router = "Router " + std::to_string(r + 1);
            for (int l = 0; l < kLinesPerRouter; ++l) {
                for (int d = 0; d < kDevicesPerLine; ++d, ++device) {
                    std::snprintf(text, sizeof text, "DALI line %d device %d of %s\nreports a lamp failure", l + 1, d,
                                  router.c_str());
                    UserNotification notification(text, kAlwaysNewType, 1 + device % 4);
                    notification.Source = router;
                    store->Push(notification);
                }
            }
        }
    }

    std::unique_ptr<CUserNotification> store;
};

double Seconds(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// The six texts of a row as a plain model would hold them.
std::vector<QString> RowTexts(const Record& row)
{
    return {QString::number(row.SeverityItem().Key()),
            row.IsHandled() ? QStringLiteral("1") : QStringLiteral("0"),
            QString::fromStdString(row.Text(Record::kTime)),
            QString::fromStdString(row.Text(Record::kHandledTime)),
            QString::fromStdString(row.Text(Record::kMessage)),
            QString::fromStdString(row.Text(Record::kSource))};
}

void BM_FullRefreshOf16384Notifications(benchmark::State& state)
{
    Fixture& fixture = TheBenchFixture<Fixture>();
    CUserNotificationsView view(*fixture.store);
    double paneTime = 0;
    double plainTime = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        view.Refresh(true);
        const double seconds = Seconds(start);
        paneTime += seconds;
        state.SetIterationTime(seconds);

        // The same rows read from the store, their six texts into a plain model.
        const auto plainStart = Clock::now();
        {
            QStandardItemModel plain(0, Record::kColumnCount);
            UserNotification notification;
            for (size_t i = 0; fixture.store->GetNotification(i, notification); ++i) {
                QList<QStandardItem*> items;
                for (const QString& text : RowTexts(Record(notification, false)))
                    items.append(new QStandardItem(text));
                plain.appendRow(items);
            }
            benchmark::DoNotOptimize(plain.rowCount());
        }
        plainTime += Seconds(plainStart);
    }
    state.counters["rows"] = view.Model().rowCount();
    state.counters["ratio_vs_plain_model"] = plainTime > 0 ? paneTime / plainTime : 0;
}
BENCHMARK(BM_FullRefreshOf16384Notifications)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char** argv)
{
    return RunWindowBenchmarks(argc, argv, [] { BenchFixtureSlot<Fixture>().reset(); });
}
