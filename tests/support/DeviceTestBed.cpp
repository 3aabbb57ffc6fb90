#include "tests/support/DeviceTestBed.h"

#include <arpa/inet.h>

#include <cstring>

#include "model/DefaultSceneLevels.h"
#include "model/NodeData.h"
#include "model/NodeLayouts.h"
#include "model/VarLenFields.h"
#include "model/records/ProductId.h"
#include "model/u32xMemb.h"

namespace devicetest {

uint32_t FakeDaliSubnet::SendDaliFrame(uint32_t flags, uint8_t address, uint32_t command)
{
    // Flags are cut to 8 bits and the command to 16, so a test compares the shortened values.
    frames.push_back({static_cast<uint8_t>(flags), address, static_cast<uint16_t>(command)});
    return 1;
}

void FakeDaliSubnet::LogDaliFrame(const uint8_t* record)
{
    // Copies four bytes, so the record must be at least that long and the log does not depend on
    // the caller's buffer.
    loggedFrames.emplace_back(record, record + 4);
}

COperation* FakeDaliSubnet::CreateOperation(const OperationRequest& request, CBaseDaliDE& device)
{
    operationRequests.push_back(request);
    return makeOperation ? makeOperation(request, device) : nullptr;
}

std::string Describe(const std::vector<FakeDaliSubnet::Frame>& frames)
{
    std::string text;
    for (const FakeDaliSubnet::Frame& f : frames)
        text += "(" + std::to_string(f.flags) + "," + std::to_string(f.address) + "," + std::to_string(f.command) + ")";
    return text;
}

EventList Events(const FakeDaliSubnet& line)
{
    EventList events;
    for (const auto& e : line.events)
        events.emplace_back(e.code, e.parameter);
    return events;
}

uint32_t FakeDaliSubnet::FindFailedReply(uint32_t count) const
{
    // A count of 0, or one beyond the scripted replies, yields 258. Otherwise the first reply
    // above 255 wins: 10, 300, 20 with count 3 gives 300, while 10, 20 with count 2 gives the
    // last, 20.
    if (count == 0 || count > replies.size())
        return 258;
    for (uint32_t i = 0; i < count; ++i)
        if (replies[i] > 255)
            return replies[i];
    return replies[count - 1];
}

CXNode* FakeDaliSubnet::GetLineChild(uint8_t address) const
{
    const auto found = children.find(address);
    return found != children.end() ? found->second : nullptr;
}

RecordingDevice::RecordingDevice(uint32_t id, bool isLoad, uint32_t subFamily)
    : CDevice(CProductId(subFamily, 0), id, nullptr), load(isLoad)
{
    // Comes first because the scene table and the level pair below live inside this block.
    InitNodeData(std::make_unique<NodeDataWithBlock<968>>(this, &kLoadIntDELayout));
    NodeData* data = GetNodeData();
    std::memcpy(data->GetFieldData(kSceneField), kInitialSceneLevels.data(), sizeof(kInitialSceneLevels));
    BindLevelPair(reinterpret_cast<LevelPair*>(data->GetFieldData(kLevelPairField)));
    GetVarLenFields()->AddField(new Cu32xMemb());
}

void RecordingDevice::NativeDirectLevel(uint16_t level, const ColourValue& colour, uint32_t fade,
                                        uint32_t firstCommand, uint16_t scene)
{
    driven.push_back({level, colour.GetWord(), fade, firstCommand, scene});
}

void RecordingDevice::PutSceneEntry(unsigned index, uint16_t level)
{
    // Stored high byte first whatever the host order: level 0x1234 becomes 12 34.
    const uint8_t bytes[2] = {static_cast<uint8_t>(level >> 8), static_cast<uint8_t>(level)};
    GetNodeData()->SetFieldBytes(kSceneField, index, bytes, false, 2);
}

DeviceTestBed::DeviceTestBed(bool load)
{
    // The branch is a plain tree node; the dali recorder is a separate object that is not linked
    // to it here.
    subnet = tree.Add(tree.router, std::make_unique<standin::Branch>(3, standin::kDaliSubnetKind));
    device = AddDevice(standin::StandInTree::kDeviceId + 1, load);
}

RecordingDevice* DeviceTestBed::AddDevice(uint32_t id, bool load)
{
    return tree.Add(subnet, std::make_unique<RecordingDevice>(id, load));
}

} // namespace devicetest
