// Reading "<output level>" of every device of the large design (64 routers x
// 4 lines x 64 devices) over the session bus, each read queued and answered
// once served, against the property's own read in this process: the ratio is
// what the bus and the request list cost.
//
// The program uses a session bus of its own; run it through
//   tests/opc/dbus/run-on-own-bus.sh build/.../bench_opc_bus
#include <memory>
#include <string>
#include <vector>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCall>

#include "bench/BenchLargeDesign.h"
#include "bench/BenchRun.h"
#include "foundation/CSLockGuard.h"
#include "model/XNode.h"
#include "opc/OpcCodes.h"
#include "opc/OpcServerApp.h"
#include "opc/Property.h"
#include "opc/Server.h"
#include "opc/dbus/AutomationBusSide.h"

namespace {

constexpr uint32_t kOutputLevel = 5000;
// Calls in flight at once: well below the bus daemon's limit of replies a connection awaits.
constexpr size_t kInFlight = 512;

struct Fixture {
    Fixture()
    {
        if (!large.design || qgetenv("TESSARY_OWN_TEST_BUS") != "1")
            return;
        CXNode::SetAppRoot(large.design.get());
        {
            CCSLockGuard global(&CXNode::GetGlobalLock(), "bench");
            for (CXNode* device : sampledesign::LineDevices(large.design.get())) {
                std::string itemId;
                for (const CXNode* at = device; at != nullptr; at = at->GetParent()) {
                    const std::string name = CServer::GetItemName(*at);
                    itemId = itemId.empty() ? name : name + "\\" + itemId;
                    if (at == large.design.get())
                        break;
                }
                itemIds.push_back(itemId);
            }
        }
        for (const std::string& itemId : itemIds)
            if (std::shared_ptr<CProperty> property = server.CreateProperty(itemId, kOutputLevel))
                properties.push_back(std::move(property));
        COpcServerApp& opc = GetOpcServerApp();
        if (!opc.CreateRequestList() || !opc.Start())
            return;
        opc.SetAddressSpaceChanged();
        if (!bus.Start())
            return;
        client = QDBusConnection::connectToBus(QDBusConnection::SessionBus, "bench client");
        ready = client.isConnected() && properties.size() == itemIds.size();
    }
    ~Fixture()
    {
        client = QDBusConnection(QString());
        QDBusConnection::disconnectFromBus("bench client");
        bus.Stop();
        GetOpcServerApp().Stop();
        GetOpcServerApp().RemovePublicGroups();
        properties.clear();
        CXNode::SetAppRoot(nullptr);
    }

    // Every device's level over the bus; false when a read failed.
    bool ReadOverTheBus()
    {
        bool allRead = true;
        for (size_t first = 0; first < itemIds.size(); first += kInFlight) {
            std::vector<QDBusPendingCall> calls;
            for (size_t i = first; i < itemIds.size() && i < first + kInFlight; ++i) {
                QDBusMessage call = QDBusMessage::createMethodCall(
                    "com.brenik.OPC.Pantrel.DA", "/com/brenik/OPC/Pantrel/DA", "com.brenik.OPC.Pantrel.DA.Server",
                    "Read");
                call << QString::fromStdString(itemIds[i] + "\\<output level>");
                calls.push_back(client.asyncCall(call, 60000));
            }
            for (QDBusPendingCall& call : calls) {
                call.waitForFinished();
                allRead = allRead && !call.isError();
            }
        }
        return allRead;
    }
    // Every device's level through its property, in this process.
    bool ReadDirectly()
    {
        bool allRead = true;
        for (const std::shared_ptr<CProperty>& property : properties) {
            OpcValue value;
            uint16_t quality = 0;
            allRead = property->Read(value, quality) && allRead;
            benchmark::DoNotOptimize(value);
        }
        return allRead;
    }

    int argc = 1;
    char name[16] = "bench_opc_bus";
    char* argv[2] = {name, nullptr};
    QCoreApplication app{argc, argv};
    BenchLargeDesign large{"tessary-bench-opc-bus"};
    CServer server;
    std::vector<std::string> itemIds;
    std::vector<std::shared_ptr<CProperty>> properties;
    CAutomationBusSide bus;
    QDBusConnection client{QString()};
    bool ready = false;
};

void BM_ReadOutputLevelOverTheBus(benchmark::State& state)
{
    Fixture& fixture = TheBenchFixture<Fixture>();
    if (!fixture.ready) {
        state.SkipWithError("no design or no bus of its own (run through run-on-own-bus.sh)");
        return;
    }
    bool allRead = true;
    const PairedTimes times = TimePairs(
        state, [&] { allRead = fixture.ReadOverTheBus() && allRead; },
        [&] { allRead = fixture.ReadDirectly() && allRead; });
    if (!allRead)
        state.SkipWithError("a read failed");
    const double runs = static_cast<double>(state.iterations());
    const double devices = static_cast<double>(fixture.itemIds.size());
    state.counters["devices"] = devices;
    state.counters["us_per_bus_read"] = times.work / runs / devices / 1000.0;
    state.counters["us_per_direct_read"] = times.baseline / runs / devices / 1000.0;
    state.counters["ratio_vs_direct"] = times.baseline > 0 ? times.work / times.baseline : 0;
}

BENCHMARK(BM_ReadOutputLevelOverTheBus)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    const int result = RunBenchmarks(argc, argv);
    BenchFixtureSlot<Fixture>().reset();
    return result;
}
