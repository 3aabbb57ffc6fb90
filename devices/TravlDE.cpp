#include "devices/TravlDE.h"


#include "foundation/Diagnostics.h"
#include "model/records/ProductId.h"
#include "products/NodeFactory.h"

namespace {

constexpr const char* kModule = "TravlDE";

constexpr uint8_t kNoTarget = 255;
constexpr uint8_t kStateDefault = 10;
// Group learning: records below this through selection bit 0, the others through bit 7.
constexpr uint32_t kFirstRemoteRecord = 12;
constexpr uint32_t kRecordThree = 3;
// The last sub-family whose memory byte 16 is 1.
constexpr uint32_t kLastRecordThreeOff = 143;

constexpr DaliControlModelTraits MakeTravlTraits()
{
    DaliControlModelTraits traits = kPanelModelTraits;
    traits.imageLength = CTravlDE::kImageLength;
    traits.recordCount = CTravlDE::kRecordCount;
    traits.recordBase = CTravlDE::kRecordBase;
    traits.stateOffset = 0;
    traits.stateStride = CTravlDE::kRecordCount;
    traits.disableSplit = static_cast<uint8_t>(kFirstRemoteRecord);
    traits.fadeSecondOffset = static_cast<uint8_t>(kFirstRemoteRecord);
    traits.sceneTargetByte = static_cast<uint8_t>(CTravlDE::kE2SceneTarget);
    traits.sceneTargetAfter132 = 34;
    return traits;
}

constexpr DaliControlModelTraits kTravlModelTraits = MakeTravlTraits();

struct KindData {
    uint8_t kind;
    uint8_t data;
};

// Scenes 0-6 and 14 with the fade from the DTR, dim up and down, a toggle to
// scene 15, an empty record; then the remote's scenes 0-3, a toggle to scene
// 15, dim up and down.
constexpr KindData kRecordDefaults[CTravlDE::kRecordCount] = {
    {0x81, 16}, {0x81, 17}, {0x81, 18}, {0x81, 19}, {0x81, 20}, {0x81, 21}, {0x81, 22},
    {0x81, 30}, {0x85, 1},  {0x85, 2},  {0x02, 31}, {0x07, 31}, {0x81, 16}, {0x81, 17},
    {0x81, 18}, {0x81, 19}, {0x03, 31}, {0x85, 1},  {0x85, 2},
};

bool IsTravlSubFamily(uint32_t subFamily)
{
    return subFamily >= CTravlDE::kFirstSubFamily && subFamily <= CTravlDE::kLastSubFamily;
}

bool HasDimKeys(uint32_t subFamily)
{
    return (subFamily & 1) != 0;
}

// The scene keys: four on 140 and 141, eight on the others.
uint32_t SceneKeyCount(uint32_t subFamily)
{
    return subFamily <= 141 ? 4 : 8;
}

} // namespace

CTravlDE::CTravlDE(const CProductId& productId, uint32_t id, const CEntity* productInfo)
    : CBaseDaliDE(productId, id, productInfo), model(*this, kTravlModelTraits, *this)
{
    SetKeyRecords(kRecordBase, kRecordCount);
    // The same count as the keys made: a stored keypad keeps its children and
    // never runs SetupKeys, so this count must not name keys it lacks.
    SetKeyCount(GetPanelKeyCount(GetSubFamily()));
    SetIRKeyBase(kIRKeyBase, false);
    InitModelNodeData(kImageLength);
}

CTravlDE::~CTravlDE() = default;

uint16_t CTravlDE::GetPanelKeyCount(uint32_t subFamily)
{
    if (!IsTravlSubFamily(subFamily)) {
        ReportAssert(kModule, __LINE__);
        return 0;
    }
    return static_cast<uint16_t>(HasDimKeys(subFamily) ? 10 : SceneKeyCount(subFamily));
}

bool CTravlDE::HasPanelKey(uint32_t subFamily, uint32_t index)
{
    if (!IsTravlSubFamily(subFamily))
        return false;
    if (index < SceneKeyCount(subFamily))
        return true;
    return HasDimKeys(subFamily) && (index == 8 || index == 9);
}

CDaliControlModel::InputRecord CTravlDE::MakeRecordDefaults(uint32_t input, uint8_t target) const
{
    if (input >= kRecordCount) {
        ReportAssert(kModule, __LINE__);
        return CDaliControlModel::MakeDefaultRecord(7, 255, target);
    }
    KindData defaults = kRecordDefaults[input];
    if (input == kRecordThree && model.MemoryByte(kE2RecordThreeOff) == 1)
        defaults = {0x00, 0};
    return CDaliControlModel::MakeDefaultRecord(defaults.kind, defaults.data, target);
}

void CTravlDE::SetupKeys()
{
    const uint32_t sub = GetSubFamily();
    if (!IsTravlSubFamily(sub)) {
        ReportAssert(kModule, __LINE__);
        return;
    }
    // Scene keys recall scenes 1.. ; the last one is OFF.
    const uint32_t scenes = SceneKeyCount(sub);
    for (uint32_t index = 0; index < scenes; ++index)
        CreateKey(index, 0, kSceneKey, index + 1 < scenes ? static_cast<int32_t>(index) + 1 : 0);
    if (HasDimKeys(sub)) {
        CreateKey(8, 0, kUpKey, -1);
        CreateKey(9, 0, kDownKey, -1);
    }
    // The key bits go to the keys made (by their ids), never to the gap of 141.
    SetKeyCount(GetPanelKeyCount(sub));
}

uint32_t CTravlDE::DaliRx(uint32_t /*argument*/)
{
    return model.DaliRx();
}

bool CTravlDE::ServiceTimer()
{
    return model.ServiceTimer();
}

uint32_t CTravlDE::GetInputType(uint32_t input) const
{
    if (input == kSwitchInput && (GetDataByte(kE2InputOptions) & 0x01) != 0)
        return 0;
    return 1;
}

void CTravlDE::SetE2Defaults()
{
    // The remote's keys follow record 11 on every keypad (146 and 147 keep the constructor's base).
    const uint32_t sub = GetSubFamily();
    if (sub != 146 && sub != 147)
        SetIRKeyBase(kIRKeyBase, false);
    model.WriteMemoryByte(kE2RecordThreeOff, sub <= kLastRecordThreeOff ? 1 : 0);
    model.WriteMemoryByte(kE2State, kStateDefault);
    model.WriteResetBytes();
    model.CompareSearchAddress();
    ResetRecordsToDefaults();
}

void CTravlDE::ResetToDefaults(CDaliControlModel& /*model*/)
{
    ResetRecordsToDefaults();
}

void CTravlDE::ResetRecordsToDefaults()
{
    model.WriteResetBytes();
    for (uint32_t input = 0; input < kRecordCount; ++input)
        model.WriteRecord(input, MakeRecordDefaults(input, kNoTarget));
    model.WriteMemoryByte(kE2PanelOption, 1);
    model.WriteMemoryByte(kE2LinkFirst, 255);
    model.WriteMemoryByte(kE2LinkSecond, 255);
    model.WriteMemoryByte(kE2InputOptions, 0);
}

void CTravlDE::RunInputStep(CDaliControlModel& m)
{
    m.RunAddressLink(kE2LinkFirst, kE2LinkSecond);
    m.RunPanelInputStep();
}

void CTravlDE::LearnGroup(CDaliControlModel& m, uint8_t group)
{
    m.LearnGroupRecords(group, kRecordCount, kFirstRemoteRecord,
                        [this](uint32_t input, uint8_t target) { return MakeRecordDefaults(input, target); });
}

void CTravlDE::ProcessInputEvent(uint32_t event)
{
    model.PanelProcessInputEvent(event, kEventCodeOffset);
}

bool CTravlDE::ExecuteKeyAction(uint32_t code)
{
    return model.PanelExecuteKeyAction(code);
}

// ---- Registration --------------------------------------------------------------------------------

void RegisterTravlDENodeClass(CNodeFactory& factory)
{
    RegisterNodeClassConstructor(factory, "CTravlDE", &MakeNodeOfClass<CTravlDE>);
}
