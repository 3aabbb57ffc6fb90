#include "tests/support/ControlModelTestBed.h"

#include <memory>

#include "foundation/tables/NodeFamilies.h"
#include "model/records/ProductInfo.h"

namespace modeltest {

ModelTestDE::ModelTestDE(const DaliControlModelTraits& traits, uint32_t subFamily, uint32_t id, const CEntity* info)
    : CBaseDaliDE(CProductId(subFamily), id, info), model(*this, traits, *this)
{
    InitModelNodeData(traits.imageLength);
    SetKeyRecords(traits.recordBase, traits.recordCount);
}

void ModelTestDE::SetE2Defaults()
{
    const DaliControlModelTraits& traits = model.Traits();
    for (uint32_t n = 16; n < traits.imageLength; ++n)
        SetFieldByte(kE2Field, n, 0, false);
    SetFieldByte(kE2Field, kE2Options, 1, false);
    SetFieldByte(kE2Field, kE2State, kDefaultState, false);
    SetFieldByte(kE2Field, kE2EventAddress, kEventAddressDefault, false);
    for (uint32_t input = 0; input < traits.recordCount; ++input) {
        const uint32_t record = traits.recordBase + kKeyRecordSize * input;
        const uint32_t group = input % 4;
        const auto address = static_cast<uint8_t>(input == 0 ? kInput0Address : 0x81 | (group << 1));
        SetFieldByte(kE2Field, record + 2, address, false);
        SetFieldByte(kE2Field, record + 3, kInputData, false);
        SetFieldByte(kE2Field, record + 5, input == 0 ? 0 : static_cast<uint8_t>(1u << group), false);
    }
}

void ModelTestDE::OnInputFrame(CDaliControlModel& /*model*/, uint32_t input, bool ownFrame)
{
    seen.push_back({input, ownFrame});
}

void ModelTestDE::RunInputEvent(CDaliControlModel& m, uint8_t event)
{
    events.push_back(event);
    if (useModelMachines) {
        m.RunInputEventMachine(event);
        return;
    }
    const uint32_t input = event & 0x3F;
    if (input >= m.Traits().recordCount)
        return;
    m.RecordFrame(input, m.targetAddress, m.dataA);
    m.SetSendTag(static_cast<uint8_t>(input));
    // A hold only starts the paced frames; a short press sends the frame once (twice on the line).
    if (event & kPressBit)
        m.StartModelTimer(CDaliControlModel::kRepeatInput);
    else
        m.SetRequest(CDaliControlModel::kRequestA | CDaliControlModel::kRequestATwice);
}

void ModelTestDE::RunStateMachines(CDaliControlModel& m)
{
    ++machineRuns;
    if (machineRequest != 0) {
        m.SetRequest(machineRequest);
        machineRequest = 0;
    }
}

void ModelTestDE::Frame(uint8_t address, uint8_t data, bool frameFlag, uint32_t kind)
{
    const uint8_t bytes[3] = {static_cast<uint8_t>(frameFlag ? 0x58 : 0x50), address, data};
    OnDaliFrame(bytes, kind, 0);
}

void RegisterControlProducts(std::initializer_list<uint32_t> subFamilies)
{
    CNodeFactory& factory = GetNodeFactory();
    for (const uint32_t subFamily : subFamilies)
        factory.AddProduct(std::make_unique<CProductInfo>(CProductId(subFamily, 0), 161, NF_DaliControl,
                                                          "Test control device", 0.0, 1, 0, 9));
}

} // namespace modeltest
