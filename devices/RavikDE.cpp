#include "devices/RavikDE.h"

#include <iterator>

#include "foundation/Diagnostics.h"
#include "model/records/ProductId.h"
#include "products/NodeFactory.h"

namespace {

constexpr const char* kModule = "RavikDE";

constexpr uint8_t kNoTarget = 255;
constexpr uint8_t kStateDefault = 10;
constexpr uint8_t kGroup0 = 0x81;
// Records 4-7 toggle groups 0-3 when they are loaded without a target.
constexpr uint32_t kFirstGroupRecord = 4;
constexpr uint32_t kLastGroupRecord = 7;
// Group learning: records below this through selection bit 0, the others through bit 7.
constexpr uint32_t kFirstRemoteRecord = 11;

// The panel's own fade table, selection 0..14.
constexpr uint8_t kRavikFadeCodes[] = {4, 6, 8, 10, 1, 2, 5, 15, 12, 14, 0, 7, 9, 11, 13};

constexpr DaliControlModelTraits MakeRavikTraits()
{
    DaliControlModelTraits traits = kPanelModelTraits;
    traits.imageLength = CRavikDE::kImageLength;
    traits.recordCount = CRavikDE::kRecordCount;
    traits.recordBase = CRavikDE::kRecordBase;
    traits.stateOffset = 0;
    traits.stateStride = CRavikDE::kRecordCount;
    // The common per-input step: no own-frame bits, no sensor commands.
    traits.panelInputStep = false;
    traits.disableSplit = static_cast<uint8_t>(kFirstRemoteRecord);
    traits.fadeSecondOffset = static_cast<uint8_t>(kFirstRemoteRecord);
    traits.fadeKeepsIndicator = true;
    traits.fadeCodes = kRavikFadeCodes;
    traits.scenePlan = kSliderScenePlan;
    traits.scenePlanLength = static_cast<uint8_t>(std::size(kSliderScenePlan));
    traits.sceneTargetByte = static_cast<uint8_t>(CRavikDE::kE2SceneTarget);
    traits.sceneTargetAfter132 = 34;
    return traits;
}

constexpr DaliControlModelTraits kRavikModelTraits = MakeRavikTraits();

struct KindData {
    uint8_t kind;
    uint8_t data;
};

// Scenes 0-3 with the fade from the DTR, four toggles of RECALL MAX LEVEL
// and OFF, dim up and down, OFF; then the remote's scenes 0-3, a toggle to
// scene 15, dim up and down.
constexpr KindData kRecordDefaults[CRavikDE::kRecordCount] = {
    {0x81, 16}, {0x81, 17}, {0x81, 18}, {0x81, 19}, {0x03, 5},  {0x03, 5},  {0x03, 5}, {0x03, 5},  {0x85, 1},
    {0x85, 2},  {0x00, 0},  {0x81, 16}, {0x81, 17}, {0x81, 18}, {0x81, 19}, {0x03, 31}, {0x85, 1}, {0x85, 2},
};

} // namespace

CRavikDE::CRavikDE(const CProductId& productId, uint32_t id, const CEntity* productInfo)
    : CBaseDaliDE(productId, id, productInfo), model(*this, kRavikModelTraits, *this)
{
    SetKeyRecords(kRecordBase, kRecordCount);
    SetKeyCount(kKeyCount);
    SetIRKeyBase(kIRKeyBase, false);
    InitModelNodeData(kImageLength);
}

CRavikDE::~CRavikDE() = default;

CDaliControlModel::InputRecord CRavikDE::MakeRecordDefaults(uint32_t input, uint8_t target)
{
    if (input >= kRecordCount) {
        ReportAssert(kModule, __LINE__);
        return CDaliControlModel::MakeDefaultRecord(7, 255, target);
    }
    const KindData& defaults = kRecordDefaults[input];
    CDaliControlModel::InputRecord record = CDaliControlModel::MakeDefaultRecord(defaults.kind, defaults.data, target);
    // Only a record loaded without a target gets its group; the group masks stay clear.
    if (target == kNoTarget && input >= kFirstGroupRecord && input <= kLastGroupRecord)
        record.address = static_cast<uint8_t>(kGroup0 + 2 * (input - kFirstGroupRecord));
    return record;
}

void CRavikDE::SetupKeys()
{
    for (uint32_t index = 0; index < 8; ++index)
        CreateKey(index, 0, kSceneKey, static_cast<int32_t>(index) + 1);
    CreateKey(8, 0, kUpKey, 0);
    CreateKey(9, 0, kDownKey, 0);
    CreateKey(10, 0, kSceneKey, 0);
    SetKeyCount(kKeyCount);
}

uint32_t CRavikDE::DaliRx(uint32_t /*argument*/)
{
    return model.DaliRx();
}

bool CRavikDE::ServiceTimer()
{
    return model.ServiceTimer();
}

void CRavikDE::SetE2Defaults()
{
    model.WriteMemoryByte(kE2State, kStateDefault);
    model.WriteResetBytes();
    model.CompareSearchAddress();
    ResetRecordsToDefaults();
}

void CRavikDE::ResetToDefaults(CDaliControlModel& /*model*/)
{
    ResetRecordsToDefaults();
}

void CRavikDE::ResetRecordsToDefaults()
{
    model.WriteResetBytes();
    for (uint32_t input = 0; input < kRecordCount; ++input)
        model.WriteRecord(input, MakeRecordDefaults(input, kNoTarget));
    model.WriteMemoryByte(kE2ResetByte, 255);
}

void CRavikDE::LearnGroup(CDaliControlModel& m, uint8_t group)
{
    m.LearnGroupRecords(group, kRecordCount, kFirstRemoteRecord,
                        [this](uint32_t input, uint8_t target) { return MakeRecordDefaults(input, target); });
}

void CRavikDE::ProcessInputEvent(uint32_t event)
{
    model.PanelProcessInputEvent(event, kEventCodeOffset);
}

bool CRavikDE::ExecuteKeyAction(uint32_t code)
{
    return model.PanelExecuteKeyAction(code);
}

// ---- Registration --------------------------------------------------------------------------------

void RegisterRavikDENodeClass(CNodeFactory& factory)
{
    RegisterNodeClassConstructor(factory, "CRavikDE", &MakeNodeOfClass<CRavikDE>);
}
