/*
 * Puts test devices on a recording DALI subnet. RegisterDaliProducts fills the node factory with a
 * product record and a constructor for the sensor, input, panel and key kinds, and has to run
 * before a device or key is built without its own record. The test bed then makes the subnet,
 * hooks in the operation factory and adds the first device. Operations requested later take their
 * starting state from the bed's public fields.
 */
#include "tests/support/DaliDeviceTestBed.h"

#include <memory>

#include "foundation/tables/NodeFamilies.h"
#include "model/NodeData.h"
#include "model/NodeLayouts.h"
#include "model/records/ProductInfo.h"
#include "products/NodeFactory.h"

namespace dalitest {

namespace {

constexpr size_t kKeyBlock = 584;

// A given record wins; otherwise the factory is searched by sub-family, which needs the
// registration done first.
const CEntity* InfoFor(uint32_t subFamily, const CEntity* given)
{
    return given != nullptr ? given : GetNodeFactory().GetProductInfoBySubFamily(subFamily);
}

CXNode* MakeDevice(uint32_t subFamily, uint32_t id, bool /*hardware*/, const CEntity* info)
{
    return new TestDaliDE(subFamily, id, info);
}

CXNode* MakeKey(uint32_t /*subFamily*/, uint32_t id, bool /*hardware*/, const CEntity* info)
{
    return new TestKey(id, info);
}

} // namespace

void RegisterDaliProducts()
{
    standin::RegisterStandInProducts();
    CNodeFactory& factory = GetNodeFactory();
    struct Row {
        uint32_t subFamily;
        int32_t family;
        const char* name;
        uint64_t gtin;
        NodeConstructor make;
    };
    // The sensor row alone carries a GTIN. The TestDaliDE constructor makes the same choice for
    // its product id, so both must change together.
    const Row rows[] = {
        {kSensorKind, NF_DaliControl, "Test multisensor", kSensorGtin, MakeDevice},
        {kInputUnitKind, NF_DaliControl, "Test input unit", 0, MakeDevice},
        {kMiniInputKind, NF_DaliControl, "Test mini input", 0, MakeDevice},
        {kGatewayKind, NF_DaliControl, "Test gateway", 0, MakeDevice},
        {kSwitchKind, NF_DaliControl, "Test switch", 0, MakeDevice},
        {kCorvantisKind, NF_DaliControl, "Test scene panel", 0, MakeDevice},
        {kKeyKind, NF_DaliSubControl, "Test key", 0, MakeKey},
    };
    for (const Row& row : rows) {
        factory.AddProduct(std::make_unique<CProductInfo>(CProductId(row.subFamily, row.gtin), 161, row.family,
                                                          row.name, 0.0, 1, 0, 9));
        factory.RegisterConstructor(row.subFamily, row.make);
    }
}

TestDaliDE::TestDaliDE(uint32_t subFamily, uint32_t id, const CEntity* info)
    : CBaseDaliDE(CProductId(subFamily, subFamily == kSensorKind ? kSensorGtin : 0), id, InfoFor(subFamily, info))
{
    const char* nodeClass = nullptr;
    // This layout stays in force unless the call below replaces it.
    const NodeLayout* layout = &kControlDeviceLayout;
    GetNodeClassShape(subFamily, nodeClass, layout);
    InitDaliNodeData(*layout);
    if (subFamily == kSensorKind)
        SetGTIN(kSensorGtin);
}

uint8_t TestDaliDE::Live(uint32_t n) const
{
    return GetNodeData()->GetFieldData(kLiveValueField)[n];
}

TestKey::TestKey(uint32_t id, const CEntity* info) : CXNode(CProductId(kKeyKind), id, InfoFor(kKeyKind, info))
{
    InitNodeData(std::make_unique<NodeDataWithBlock<kKeyBlock>>(this, &kLumivexKeyLayout));
}

uint32_t TestKey::Word(unsigned n) const
{
    return GetNodeData()->GetFieldU32(3, n);
}

void TestKey::SetWord(unsigned n, uint32_t value)
{
    GetNodeData()->SetFieldU32(3, n, value, false);
}

DaliDeviceTestBed::DaliDeviceTestBed(uint32_t subFamily, bool live)
{
    subnet = tree.Add(tree.router, std::make_unique<DaliSubnetBranch>(3));
    // The lambda holds a pointer to the bed and reads its fields when it is called, so a change to
    // operationState affects the next operation, not those already made.
    subnet->makeOperation = [this](const OperationRequest& request, CBaseDaliDE& owner) -> COperation* {
        auto* operation = new ScriptedOperation(&owner, subnet, request);
        operation->Set(operationPhase, operationState, operationInterruptible);
        // Replaces the operation's own counter with the shared one, so the test can still read the
        // count after the operation is destroyed.
        operation->deletions = deletions;
        lastOperation = operation;
        return operation;
    };
    // Done before the device is added, so the device joins a subnet that is already offline.
    if (!live)
        subnet->Online(false);
    device = AddDevice(subFamily, kShortAddress);
}

TestDaliDE* DaliDeviceTestBed::AddDevice(uint32_t subFamily, uint32_t id)
{
    auto* added = tree.Add(subnet, std::make_unique<TestDaliDE>(subFamily, id));
    // Set only once the device is in the tree, because it finds its subnet through its parent.
    added->SetDefaults(0);
    return added;
}

TestKey* DaliDeviceTestBed::Key(uint32_t id) const
{
    // Searches the first device only, not those added later with AddDevice.
    return dynamic_cast<TestKey*>(device->GetChild(id));
}

} // namespace dalitest
