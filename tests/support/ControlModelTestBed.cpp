#include "tests/support/ControlModelTestBed.h"

#include <memory>

#include "devices/LumivexKey.h"
#include "foundation/tables/NodeFamilies.h"
#include "model/records/ProductInfo.h"
#include "products/NodeFactory.h"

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

PanelBed::PanelBed()
{
    dalitest::RegisterDaliProducts();
    // The devices' keys are the real key class.
    RegisterKeyNodeClass(GetNodeFactory());
    bed = std::make_unique<dalitest::DaliDeviceTestBed>();
}

const CEntity* PanelBed::ProductFor(uint32_t subFamily)
{
    CNodeFactory& factory = GetNodeFactory();
    // Looked for among all records: the factory's lookup by sub-family reports
    // a sub-family it lacks as a fault, which would stand in the test's log.
    for (const auto& product : factory.GetProducts()) {
        if (product->GetProductId().GetSubFamily() == subFamily)
            return product.get();
    }
    factory.AddProduct(std::make_unique<CProductInfo>(CProductId(subFamily, 0), 161, NF_DaliControl,
                                                      "Test panel", 0.0, 1, 0, 9),
                       factory.GetBaseProductCount() == factory.GetProductCount());
    return factory.GetProducts().back().get();
}

void PanelBed::Frame(CBaseDaliDE& device, uint8_t address, uint8_t data, bool frameFlag, uint32_t kind)
{
    const uint8_t bytes[3] = {static_cast<uint8_t>(frameFlag ? 0x58 : 0x50), address, data};
    device.OnDaliFrame(bytes, kind, 0);
}

std::vector<PanelBed::Sent> PanelBed::TakeSent()
{
    std::vector<Sent> sent;
    for (const auto& frame : Subnet().frames)
        sent.push_back({frame.address, static_cast<uint8_t>(frame.command), (frame.flags & 0x80) != 0,
                        (frame.flags & 0x08) != 0});
    Subnet().frames.clear();
    return sent;
}

std::vector<PanelBed::Sent> PanelBed::Transmit(CBaseDaliDE& device, uint32_t limit)
{
    std::vector<Sent> all;
    for (uint32_t step = 0; step < limit && device.ServiceTimer(); ++step) {
        // The line echoes each frame the step handed over, a frame sent twice twice.
        const auto frames = Subnet().frames;
        for (const auto& frame : frames) {
            const uint8_t bytes[3] = {static_cast<uint8_t>(frame.flags & 0x7F), frame.address,
                                      static_cast<uint8_t>(frame.command)};
            for (int n = (frame.flags & 0x80) ? 2 : 1; n > 0; --n)
                device.OnDaliFrame(bytes, 1, 0);
        }
        for (const Sent& s : TakeSent())
            all.push_back(s);
    }
    return all;
}

std::ostream& operator<<(std::ostream& os, const KeyRow& k)
{
    return os << "{key " << k.id << ", code " << k.code << ", parameter " << k.parameter << "}";
}

std::vector<KeyRow> PanelKeyRows(const CBaseDaliDE& device, uint32_t idLimit)
{
    std::vector<KeyRow> rows;
    for (uint32_t id = 0; id < idLimit; ++id) {
        if (const auto* key = dynamic_cast<const CLumivexKey*>(device.GetChild(id)))
            rows.push_back({id, key->GetFunctionCode(), key->GetParameter()});
    }
    return rows;
}

std::ostream& operator<<(std::ostream& os, const Rec& r)
{
    return os << "{" << int{r.kind} << ", " << int{r.value} << ", " << int{r.address} << ", " << int{r.data} << ", "
              << int{r.groupsHigh} << ", " << int{r.groupsLow} << "}";
}

} // namespace modeltest
