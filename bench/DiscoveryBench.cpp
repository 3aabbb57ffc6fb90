// Cost of taking discovery records in at the transport root: 1000 records of
// routers not seen before (each makes a router node and asks it for its data),
// then 100 000 records of those routers again (each refreshes its node),
// against a plain std::map insert and lookup of the same keys in the same run.
// The counters give the time per record and the ratios to the map's time per
// key; they are figures to watch, not limits.
#include <benchmark/benchmark.h>

#include "bench/BenchRun.h"

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "comms/DiscoMsg.h"
#include "comms/Workgroup.h"
#include "foundation/CSLockGuard.h"
#include "foundation/tables/SubFamilyNames.h"
#include "model/ProcessGlobals.h"
#include "model/XNode.h"
#include "products/NodeFactory.h"
#include "system/EthDR.h"
#include "system/XDomain.h"
#include "tests/support/SampleDesign.h"
#include "tests/support/TempFolder.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr uint32_t kRouters = 1000;
constexpr uint32_t kRefreshes = 100000;
constexpr uint32_t kNet = 0x0A000000; // 10.0.0.0

// Every router is connected already: the records open no connection.
class ConnectedSocket : public IRouterSocket {
public:
    int GetConnectionState() const override { return 6; }
    bool IsOpen() const override { return true; }
    void Close() override {}
    int SendAll(const void* /*data*/, uint32_t length) override { return static_cast<int>(length); }
};

std::unique_ptr<IRouterSocket> MakeConnectedSocket()
{
    return std::make_unique<ConnectedSocket>();
}

struct Fixture {
    Fixture()
    {
        if (!folder.path.empty())
            sampledesign::LoadBuiltInProducts(folder.path);
        SetRouterSocketMaker(&MakeConnectedSocket);
        for (uint32_t i = 0; i < kRouters; ++i) {
            CDiscoMsg record;
            record.SetIPv4Address(IPv4(NetU32(kNet | (i + 1))));
            record.SetSerialNumber(100000 + i);
            records.push_back(record);
        }
    }
    ~Fixture()
    {
        SetRouterSocketMaker(nullptr);
        sampledesign::UnloadProducts();
    }

    TempFolder folder{"tessary-disco-bench"};
    std::vector<CDiscoMsg> records;
};

// The requests the new routers queued go, so that every run starts alike.
void DropDataRequests()
{
    ProcessGlobals& globals = GetProcessGlobals();
    CCSLockGuard guard(&globals.m_csToBeCached, "DiscoveryBench");
    globals.CacheRequestQueue.Clear();
}

void BM_DiscoveryRecords(benchmark::State& state)
{
    Fixture& fixture = TheBenchFixture<Fixture>();
    double newRecords = 0, refreshes = 0, mapInserts = 0, mapLookups = 0;
    uint64_t checksum = 0;
    for (auto _ : state) {
        CEthDR root(CProductId(SF_Root), 0, nullptr, CWorkgroup(), 0);
        root.SetCachingLatch(0);
        auto* local = dynamic_cast<CXDomain*>(GetNodeFactory().CreateNode(CProductId(SF_Domain_Tessary), 1, false));
        if (local == nullptr) {
            state.SkipWithError("no local domain");
            return;
        }
        local->SetFlag(CXNode::Design, true);
        local->SetDiscoFlags(local->GetDiscoFlags() | 0x2);
        root.SetLocalDomain(local, true);

        const auto runStart = Clock::now();
        {
            CCSLockGuard system(&CXNode::GetGlobalLock(), "DiscoveryBench");
            CCSLockGuard node(root.GetLock(), "DiscoveryBench");
            auto start = Clock::now();
            for (const CDiscoMsg& record : fixture.records)
                root.CreateDomainFromDisco(record);
            newRecords += Nanoseconds(start);
            start = Clock::now();
            for (uint32_t i = 0; i < kRefreshes; ++i)
                root.CreateDomainFromDisco(fixture.records[i % kRouters]);
            refreshes += Nanoseconds(start);
        }
        const double run = Nanoseconds(runStart);
        if (root.GetChildCount() != kRouters) {
            state.SkipWithError("a record did not make its router");
            return;
        }

        std::map<uint32_t, uint32_t> map;
        auto start = Clock::now();
        for (const CDiscoMsg& record : fixture.records)
            map.emplace(record.GetIPv4Address().GetRouterId(), record.GetSerialNumber());
        mapInserts += Nanoseconds(start);
        start = Clock::now();
        for (uint32_t i = 0; i < kRefreshes; ++i) {
            auto found = map.find(fixture.records[i % kRouters].GetIPv4Address().GetRouterId());
            checksum += found != map.end() ? found->second : 0;
        }
        mapLookups += Nanoseconds(start);
        benchmark::DoNotOptimize(checksum);

        state.SetIterationTime(run / 1e9);
        DropDataRequests();
    }
    const double runs = static_cast<double>(state.iterations());
    state.counters["ns_per_new_record"] = newRecords / runs / kRouters;
    state.counters["ns_per_refresh"] = refreshes / runs / kRefreshes;
    state.counters["ratio_new_vs_map_insert"] = mapInserts > 0 ? newRecords / mapInserts : 0;
    state.counters["ratio_refresh_vs_map_lookup"] = mapLookups > 0 ? refreshes / mapLookups : 0;
}
BENCHMARK(BM_DiscoveryRecords)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char** argv)
{
    const int result = RunBenchmarks(argc, argv);
    BenchFixtureSlot<Fixture>().reset();
    return result;
}
