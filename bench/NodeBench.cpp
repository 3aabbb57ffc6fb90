// Cost of the node core's two bulk roads: applying received set-fields
// messages (a live system being cached) and writing and reading the records
// of a design file. Each iteration is one message or one record, so the time
// per iteration is the time per message or per record.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "foundation/Win32File.h"
#include "model/NodeData.h"
#include "model/SysXMessageNames.h"
#include "model/SysXMessageWrapper.h"
#include "model/SysXMsgCoding.h"
#include "system/Win32FileMngr.h"
#include "tests/support/StandInNodes.h"

namespace {

using standin::StandInDevice;
using standin::StandInTree;

constexpr size_t kNodes = 64;

void EnsureProducts()
{
    static const bool registered = [] {
        standin::RegisterStandInProducts();
        return true;
    }();
    (void)registered;
}

// A tree (not the application root, so nothing is sent back) with kNodes
// devices under its router.
struct DeviceTree {
    DeviceTree()
    {
        for (uint32_t i = 0; i < kNodes; ++i)
            devices.push_back(tree.Add(tree.router, std::make_unique<StandInDevice>(100 + i)));
    }
    StandInTree tree{false};
    std::vector<StandInDevice*> devices;
};

// A set-fields message to the device: a run of bytes in field 8 (the name)
// and the whole of field 7, with a data word giving the range and a time stamp.
SysXMsgBuffer SetFieldsMessage(const CXNode& device, uint8_t value, uint32_t stamp)
{
    SysXMsgBuffer words{};
    device.BuildAddress(words.data(), false);
    CXMsg msg(words.data());
    const uint16_t first = device.GetNodeData()->GetFieldOffset(7);
    const uint16_t last = static_cast<uint16_t>(device.GetNodeData()->GetFieldOffset(8) + 15);
    msg.AddOperation(SysXMakeOperation(SysXUIBrowseSet, 0x0180));
    msg.AddOperationData(static_cast<uint32_t>(first) | (static_cast<uint32_t>(last) << 16));
    msg.AddTimeStamp(stamp);
    std::vector<uint8_t> payload(4 + 16, value);
    msg.SetPayload(payload.data(), static_cast<uint16_t>(payload.size()));
    return words;
}

// Every message changes its node: the two values alternate per node.
void BM_ApplySetFieldsMessage(benchmark::State& state)
{
    EnsureProducts();
    DeviceTree nodes;
    std::vector<SysXMsgBuffer> messages;
    for (size_t i = 0; i < kNodes; ++i) {
        messages.push_back(SetFieldsMessage(*nodes.devices[i], 0x11, 1700000000));
        messages.push_back(SetFieldsMessage(*nodes.devices[i], 0x22, 1700000001));
    }
    size_t k = 0;
    size_t changed = 0;
    for (auto _ : state) {
        const size_t node = k % kNodes;
        const size_t which = (k / kNodes) % 2;
        SysXMsgBuffer words = messages[2 * node + which];
        CXMsg msg(words.data());
        nodes.devices[node]->MessageIn(msg, nullptr);
        changed += nodes.devices[node]->GetNodeData()->GetFieldData(7)[0] == (which ? 0x22 : 0x11);
        ++k;
    }
    if (changed != k)
        state.SkipWithError("a message did not change its node");
    state.SetItemsProcessed(static_cast<int64_t>(k));
}
BENCHMARK(BM_ApplySetFieldsMessage)->Iterations(100000)->Unit(benchmark::kMicrosecond);

// A folder of its own under the temporary folder, removed when it goes.
struct BenchFolder {
    BenchFolder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "nodebench-XXXXXX").string();
        if (mkdtemp(pattern.data()) != nullptr)
            path = pattern;
    }
    ~BenchFolder()
    {
        std::error_code error;
        if (!path.empty())
            std::filesystem::remove_all(path, error);
    }
    std::string path;
};

// Devices with a name and scene levels; no variable-length field, so each
// node is one record.
void FillDevices(DeviceTree& nodes)
{
    for (size_t i = 0; i < kNodes; ++i) {
        StandInDevice& device = *nodes.devices[i];
        const std::string name = "Device " + std::to_string(i);
        const uint16_t at = device.GetNodeData()->GetFieldOffset(8);
        device.GetNodeData()->SetField(8, name.c_str(), false, at, static_cast<uint16_t>(at + name.size()));
        for (unsigned s = 0; s < 16; ++s)
            device.SetFieldByte(4, s, static_cast<uint8_t>(i + s * 13), false);
        device.UpdateTimeStamp(1700000000 + static_cast<uint32_t>(i));
    }
}

void BM_SaveNodeRecords(benchmark::State& state)
{
    EnsureProducts();
    DeviceTree nodes;
    FillDevices(nodes);
    BenchFolder folder;
    CWin32FileMngr file(folder.path + "/save.tdf", "wb");
    if (!file.Open()) {
        state.SkipWithError("cannot open the design file");
        return;
    }
    size_t k = 0;
    for (auto _ : state) {
        nodes.devices[k % kNodes]->Save(&file);
        ++k;
    }
    file.Close();
    state.SetItemsProcessed(static_cast<int64_t>(k));
}
BENCHMARK(BM_SaveNodeRecords)->Iterations(10000)->Unit(benchmark::kMicrosecond);

// Reads the records back one by one, expands them and applies each to a
// fresh node of the same kind.
void BM_ReadNodeRecords(benchmark::State& state)
{
    EnsureProducts();
    BenchFolder folder;
    const std::string path = folder.path + "/read.tdf";
    size_t written = 0;
    {
        DeviceTree nodes;
        FillDevices(nodes);
        CWin32FileMngr file(path, "wb");
        if (!file.Open()) {
            state.SkipWithError("cannot open the design file");
            return;
        }
        for (; written < static_cast<size_t>(state.max_iterations); ++written)
            nodes.devices[written % kNodes]->Save(&file);
        file.Close();
    }
    DeviceTree fresh;
    CWin32File file(path, "rb");
    if (!file.Open()) {
        state.SkipWithError("cannot reopen the design file");
        return;
    }
    SysXMsgBuffer raw{};
    SysXMsgBuffer expanded{};
    size_t k = 0;
    size_t failed = 0;
    for (auto _ : state) {
        if (!file.Read(raw.data(), 4)) {
            ++failed;
            continue;
        }
        const size_t length = raw[0] & SYSX_HDR_LENGTH;
        if (length < 4 || !file.Read(raw.data() + 1, length - 4)) {
            ++failed;
            continue;
        }
        SysXMsg* record = SysXMsgExpand(raw.data(), expanded.data(), false);
        CXMsg msg;
        if (record == nullptr || !msg.ChangeTree(record, false)) {
            ++failed;
            continue;
        }
        fresh.devices[k % kNodes]->MessageIn(msg, nullptr);
        ++k;
    }
    file.Close();
    if (failed != 0)
        state.SkipWithError("a record could not be read");
    state.SetItemsProcessed(static_cast<int64_t>(k));
}
BENCHMARK(BM_ReadNodeRecords)->Iterations(10000)->Unit(benchmark::kMicrosecond);

} // namespace


