// Cost of a system message's trip through the transport's coding steps, and of
// a log call that its filter refuses.
#include <benchmark/benchmark.h>

#include <cstring>
#include <random>

#include "diagnostics/Diagnostics.h"
#include "model/SysXMessageNames.h"
#include "model/SysXMessageWrapper.h"
#include "model/SysXMsgCoding.h"

namespace {

// A 1500-byte set-fields message addressed to a device, with operation data and
// a time stamp; the payload mixes runs (as node fields have) with random bytes.
SysXMsgBuffer MakeFullMessage(bool withRuns)
{
    SysXMsgBuffer words{};
    words[0] = SYSX_HDR_ADDRESS_FOLLOWS | SYSX_HDR_SOURCE_FIELD | 20;
    words[1] = SYSX_ADDR_MORE | 0x0A0001;
    words[2] = SYSX_ADDR_MORE | 3;
    words[3] = SYSX_ADDR_MORE | 1;
    words[4] = 17;
    CXMsg message(words.data());
    message.AddOperation(SysXMakeOperation(SysXUIBrowseSet, 0x6000));
    message.AddOperationData(0x00100020);
    message.AddTimeStamp(1767225600);
    uint8_t payload[SYSXMSGSIZE_MAX];
    std::mt19937 random(7);
    for (size_t i = 0; i < sizeof payload; ++i)
        payload[i] = (withRuns && (i / 64) % 2 == 0) ? 0 : static_cast<uint8_t>(random());
    message.SetPayload(payload, static_cast<uint16_t>(SYSXMSGSIZE_MAX - (message.GetPayload() -
                                                                         reinterpret_cast<uint8_t*>(words.data()))));
    return words;
}

void BM_MessageTransportRoundTrip(benchmark::State& state)
{
    const SysXMsgBuffer original = MakeFullMessage(state.range(0) != 0);
    SysXMsgBuffer words{};
    SysXMsgBuffer coded{};
    SysXMsgBuffer expanded{};
    for (auto _ : state) {
        words = original;
        CXMsg message;
        message.ChangeTree(words.data(), false);
        SysXMsgToNetworkOrder(message, true);
        SysXMsg* sent = SysXMsgCompress(words.data(), coded.data(), true);
        SysXMsg* received = SysXMsgExpand(sent, expanded.data(), true);
        SysXMsgToHostOrder(received, true);
        CXMsg parsed;
        parsed.ChangeTree(received, false);
        benchmark::DoNotOptimize(parsed.GetPayloadSize());
    }
    state.SetLabel(state.range(0) ? "payload with runs" : "payload without runs");
    state.SetItemsProcessed(state.iterations());
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(SYSXMSGSIZE_MAX));
}
BENCHMARK(BM_MessageTransportRoundTrip)->Arg(1)->Arg(0);

void BM_MessageParse(benchmark::State& state)
{
    SysXMsgBuffer words = MakeFullMessage(true);
    for (auto _ : state) {
        CXMsg message;
        message.ChangeTree(words.data(), false);
        benchmark::DoNotOptimize(message.GetOperation());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_MessageParse);

void BM_LogCallWithFeatureDisabled(benchmark::State& state)
{
    DiagnosticsFeatureEntry entry = GetDiagnostics().GetFeatureEntry(DF_SUBNETS);
    entry.enabled = 0;
    GetDiagnostics().SetFeatureEntry(DF_SUBNETS, entry);
    GetDiagnostics().SetMode(DM_ON);
    uint32_t value = 0;
    for (auto _ : state) {
        DIAG_LOG(DF_SUBNETS | DSF_SUBNETS_DALI1, DL_DETAIL, 0, "CDaliSubnet frame %u", value);
        benchmark::DoNotOptimize(++value);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_LogCallWithFeatureDisabled);

} // namespace


