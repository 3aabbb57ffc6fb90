// The frames of a DALI line as every control device on it sees them: any
// address and data byte, with or without the frame flag, from another sender
// or echoed as the device's own, mixed with transmit steps, key presses,
// holds and releases and the model's 100 ms timer running out. The devices
// are one of each control-device class the factory builds, on one line. No
// frame may take a device's model outside its memory image or its state
// area, nor change the length of its memory image.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "devices/BaseDaliDE.h"
#include "foundation/tables/SubFamilyNames.h"
#include "model/NodeData.h"
#include "products/NodeFactory.h"
#include "system/XDomain.h"
#include "tests/fuzz/FuzzTarget.h"
#include "tests/support/DaliDeviceTestBed.h"
#include "tests/support/ManualTimers.h"
#include "tests/support/StandInNodes.h"

namespace {

// Every control-device kind with a model: multisensor, rotary, infra-red
// receiver, single and dual slider, LCD panel, button panels, the control
// device, the scene panels, the input units, the Ravik panel, the Travl
// keypads and the EnOcean gateway.
constexpr uint32_t kKinds[] = {131, 132, 133, 134, 135, 97,  128, 98,  99,  4,   100, 103, 104, 105, 112,
                               113, 114, 116, 118, 120, 123, 160, 137, 138, 139, 129, 140, 141, 146, 147, 154};

// The root and the router stay for the whole run (a new root reads its
// settings, which is slow); each input gets a new line under the router.
struct Tree {
    Tree()
    {
        root = std::make_unique<standin::CapturingRoot>();
        CXNode::SetAppRoot(root.get());
        router = new CXDomain(CProductId(SF_Router), 5, GetNodeFactory().GetProductInfoBySubFamily(SF_Router));
        fuzz::Check(root->AddSubNode(router), "the router joins the root");
        root->SetLocalDomain(router, false);
    }
    std::unique_ptr<standin::CapturingRoot> root;
    CXDomain* router = nullptr;
};

Tree& TheTree()
{
    static Tree tree;
    return tree;
}

class Line {
public:
    static constexpr uint32_t kLineId = 3;

    explicit Line(Tree& tree) : router(*tree.router)
    {
        subnet = new dalitest::DaliSubnetBranch(kLineId);
        fuzz::Check(router.AddSubNode(subnet), "the subnet joins the router");
        uint32_t id = 1;
        for (const uint32_t kind : kKinds) {
            CXNode* node = GetNodeFactory().CreateNodeBySubFamily(kind, id, true);
            auto* device = dynamic_cast<CBaseDaliDE*>(node);
            if (device == nullptr) {
                delete node;
                continue;
            }
            if (!subnet->AddSubNode(device)) {
                delete device;
                continue;
            }
            device->SetDefaults(0);
            device->SetE2Defaults();
            devices.push_back(device);
            imageLengths.push_back(device->GetFieldLength(CBaseDaliDE::kE2Field));
            ++id;
        }
    }
    ~Line() { router.DeleteChildByID(kLineId, 0); }
    Line(const Line&) = delete;
    Line& operator=(const Line&) = delete;

    ManualTimers timers;
    CXDomain& router;
    dalitest::DaliSubnetBranch* subnet = nullptr;
    std::vector<CBaseDaliDE*> devices;
    std::vector<uint16_t> imageLengths;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::LoadBuiltInProductsOnce();
    Line line(TheTree());
    if (line.devices.empty())
        return 0;
    // Four bytes a step: what happens, the frame's address and data bytes, which device.
    for (size_t at = 0; at + 4 <= size && at < 4 * 4096; at += 4) {
        const uint8_t op = data[at];
        const uint8_t address = data[at + 1];
        const uint8_t value = data[at + 2];
        CBaseDaliDE* device = line.devices[data[at + 3] % line.devices.size()];
        switch (op & 0x07) {
        case 5: {
            const uint8_t frame[3] = {static_cast<uint8_t>((op & 0x08) ? 0x58 : 0x50), address, value};
            device->OnDaliFrame(frame, 1, 0);
            break;
        }
        case 6:
            device->CreateNextTransaction();
            line.timers.Advance(100);
            break;
        case 7:
            if (op & 0x08)
                device->ExecuteKeyActionEx(address & 0x3F);
            else
                device->StopKeyTimer(address & 0x3F, (op & 0x10) != 0);
            break;
        default: {
            // Every device of the line sees a frame from another sender.
            const uint8_t frame[3] = {static_cast<uint8_t>((op & 0x08) ? 0x58 : 0x50), address, value};
            for (CBaseDaliDE* each : line.devices)
                each->OnDaliFrame(frame, 0, 0);
            break;
        }
        }
    }
    for (size_t i = 0; i < line.devices.size(); ++i)
        fuzz::Check(line.devices[i]->GetFieldLength(CBaseDaliDE::kE2Field) == line.imageLengths[i],
                    "the memory image keeps its length");
    return 0;
}
