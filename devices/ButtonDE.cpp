/*
 * Builds a push-button panel from fixed tables: a traits row for the control-device model, default
 * records per layout and a key map per sub-family. Received frames, timer service, input events
 * and key actions are passed straight to the model member. Defaults depend on the model number
 * byte: SetE2Defaults writes it first, then ResetRecordsToDefaults asks MakeRecordDefaults for
 * each record, which reads that byte back to pick the layout. A reset through the model's hook
 * takes only the second step, so it keeps the layout the image already names.
 */
#include "devices/ButtonDE.h"

#include <cstring>
#include <iterator>

#include "foundation/Diagnostics.h"
#include "model/records/ProductId.h"
#include "products/NodeFactory.h"

namespace {

constexpr const char* kModule = "ButtonDE";

constexpr uint8_t kNoTarget = 255;
constexpr uint8_t kStateDefault = 10;
constexpr uint8_t kLayoutRows = 6;
constexpr uint8_t kLayoutRecords = 8;
// The sub-families whose model numbers name the six layouts, in row order.
constexpr uint32_t kFirstLayoutSubFamily = 100;

// Starts from the shared panel values and overrides only what is set here, so a change to
// kPanelModelTraits reaches this panel through each member left alone.
constexpr DaliControlModelTraits MakeButtonTraits()
{
    DaliControlModelTraits traits = kPanelModelTraits;
    traits.imageLength = CButtonDE::kImageLength;
    traits.recordCount = CButtonDE::kRecordCount;
    traits.recordBase = CButtonDE::kRecordBase;
    traits.stateOffset = 0;
    traits.stateStride = CButtonDE::kRecordCount;
    traits.protectSkips16And17 = true;
    // A direct level addressed to the panel keeps no DTR.
    traits.directLevelKeepsDTR = false;
    traits.disableSplit = 8;
    traits.fadeSecondOffset = 8;
    traits.fadeSecondNeedsScene = true;
    traits.fadeIndicatorKeys = 8;
    traits.scenePlan = kSliderScenePlan;
    traits.scenePlanLength = static_cast<uint8_t>(std::size(kSliderScenePlan));
    traits.sceneTargetByte = 82;
    traits.sceneTargetAfter132 = 34;
    return traits;
}

constexpr DaliControlModelTraits kButtonModelTraits = MakeButtonTraits();

// MakeRecordDefaults tests only the low three bits of kind as the action: 129 gives 1, 133 gives
// 5.
struct KindData {
    uint8_t kind;
    uint8_t data;
};

// The records' defaults: scenes with the fade from the DTR (129), a plain
// command (0), a toggle (3) and dimming with the fade from the DTR (133).
constexpr KindData kRecordDefaults[CButtonDE::kRecordCount] = {
    {129, 16}, {129, 17}, {129, 18}, {129, 19}, {0, 0},   {129, 20}, {129, 21}, {129, 22},
    {129, 16}, {129, 17}, {129, 18}, {129, 19}, {3, 31},  {133, 1},  {133, 2},
};

// Records 0-7 of the six layouts.
constexpr KindData kLayoutDefaults[kLayoutRows][kLayoutRecords] = {
    {{6, 5}, {129, 17}, {129, 18}, {6, 0}, {0, 0}, {133, 1}, {133, 2}, {0, 5}},
    {{133, 1}, {129, 17}, {129, 18}, {133, 2}, {0, 0}, {133, 1}, {133, 2}, {0, 5}},
    {{0, 5}, {129, 17}, {129, 18}, {0, 0}, {0, 0}, {133, 1}, {133, 2}, {0, 5}},
    {{129, 16}, {129, 17}, {129, 18}, {129, 19}, {0, 0}, {133, 1}, {133, 2}, {0, 5}},
    {{129, 16}, {129, 17}, {129, 18}, {129, 19}, {0, 0}, {133, 1}, {133, 2}, {0, 5}},
    {{129, 16}, {129, 17}, {129, 18}, {129, 19}, {0, 0}, {129, 20}, {129, 21}, {129, 22}},
};

// The device keeps its short address and its option bits.
constexpr uint16_t kDeviceOwnedBytes[] = {CBaseDaliDE::kE2ShortAddress, CBaseDaliDE::kE2PanelOption, 0};

} // namespace

CButtonDE::CButtonDE(const CProductId& productId, uint32_t id, const CEntity* productInfo)
    : CBaseDaliDE(productId, id, productInfo), model(*this, kButtonModelTraits, *this)
{
    SetKeyRecords(kRecordBase, kRecordCount);
    SetIRKeyBase(kIRKeyBase, false);
    InitModelNodeData(kImageLength);
    // DALI short addresses run from 0 to 63, so a node with a higher id writes none here. The
    // image must be set up before this byte is written.
    if (id < 64)
        SetFieldByte(kE2Field, kE2ShortAddress, static_cast<uint8_t>(id), false);
}

CButtonDE::~CButtonDE() = default;

// Goes by the number held in memory, not by the node's sub-family, and the first match wins. A 109
// panel carries the same number as 103 and so gets row 3.
int CButtonDE::GetLayoutRow() const
{
    const uint8_t number = model.MemoryByte(kE2ModelNumber);
    for (uint8_t row = 0; row < kLayoutRows; ++row) {
        const uint32_t rowNumber = GetModelNumber(kFirstLayoutSubFamily + row);
        // A sub-family without a model number has no layout to find.
        if (rowNumber != 0 && rowNumber == number)
            return row;
    }
    return -1;
}

CDaliControlModel::InputRecord CButtonDE::MakeRecordDefaults(uint32_t input, uint8_t target) const
{
    // An input past the tables is reported and answered with a record of kind 7, so neither table
    // is read beyond its end.
    if (input >= kRecordCount) {
        ReportAssert(kModule, __LINE__);
        return CDaliControlModel::MakeDefaultRecord(7, 255, target);
    }
    KindData defaults = kRecordDefaults[input];
    const int row = GetLayoutRow();
    // Only records 0-7 follow the layout; records 8-14 keep the general defaults on each panel, as
    // do all fifteen when no row was found.
    if (row >= 0 && input < kLayoutRecords)
        defaults = kLayoutDefaults[row][input];
    CDaliControlModel::InputRecord record = CDaliControlModel::MakeDefaultRecord(defaults.kind, defaults.data, target);
    // The first layout's records carry their second value unless their kind gives one.
    const uint8_t action = defaults.kind & 0x07;
    // In row 0 this holds for records 5 and 6: their kind 133 has action 5, so both get value 2.
    // Records 0 and 3 have action 6 and the others action 0 or 1, so they stay as made.
    if (row == 0 && input < kLayoutRecords && action != 6 && action > 1)
        record.value = input == 0 ? 1 : 2;
    return record;
}

// The index given to each key is its place on the panel, and places may stay empty: 101 has only
// keys 0 and 3.
void CButtonDE::SetupKeys()
{
    const uint32_t sub = GetSubFamily();
    auto key = [this](uint32_t index, uint32_t code, int32_t parameter) { CreateKey(index, 0, code, parameter); };
    auto sceneKeys = [&key]() {
        for (uint32_t index = 0; index < 4; ++index)
            key(index, kSceneKey, static_cast<int32_t>(index) + 1);
    };
    switch (sub) {
    case 101:
    case 107:
        key(0, kUpKey, -1);
        key(3, kDownKey, -1);
        break;
    case 103:
    case 109:
        sceneKeys();
        key(4, kSceneKey, 0);
        break;
    case 104:
    case 110:
        sceneKeys();
        key(5, kUpKey, -1);
        key(6, kDownKey, -1);
        key(4, kSceneKey, 0);
        break;
    case 105:
    case 111:
        sceneKeys();
        // The parameter is the index itself here, not index + 1. Keys 0-3 took 1-4 and key 4 takes
        // 0, so keys 5-7 continue with 5-7 without a gap.
        for (uint32_t index = 5; index <= 7; ++index)
            key(index, kSceneKey, static_cast<int32_t>(index));
        key(4, kSceneKey, 0);
        break;
    case 112:
        sceneKeys();
        break;
    case 113: {
        const uint8_t options = GetDataByte(kE2PanelOption);
        // Each set option bit creates the key of the same index. Options 0x85 have bits 0, 2 and 7
        // set, giving keys 0, 2 and 7 with parameters 1, 3 and 8.
        for (uint32_t index = 0; index < 8; ++index) {
            if (options & (1u << index))
                key(index, kSceneKey, static_cast<int32_t>(index) + 1);
        }
        break;
    }
    default:
        // Sub-families in the range without a case of their own, such as 100 and 106, get two
        // keys; one outside the range gets none.
        if (sub >= 100 && sub <= 113) {
            key(0, kSceneKey, 1);
            key(3, kSceneKey, 0);
        }
        break;
    }
    // This covers the indexes 0-7, not the number of keys created above.
    SetKeyCount(kKeyCount);
}

// The table is handed over without a length, so its closing 0 has to stay last.
const uint16_t* CButtonDE::GetE2DefaultsTable() const
{
    return kDeviceOwnedBytes;
}

uint32_t CButtonDE::DaliRx(uint32_t /*argument*/)
{
    return model.DaliRx();
}

bool CButtonDE::ServiceTimer()
{
    return model.ServiceTimer();
}

// The model number must be written before the records are reset, since GetLayoutRow reads it from
// memory; in another order the records would follow the layout of the old byte.
void CButtonDE::SetE2Defaults()
{
    model.WriteMemoryByte(kE2ModelNumber, static_cast<uint8_t>(GetModelNumber()));
    model.WriteMemoryByte(kE2State, kStateDefault);
    model.WriteResetBytes();
    model.CompareSearchAddress();
    ResetRecordsToDefaults();
}

void CButtonDE::ResetToDefaults(CDaliControlModel& /*model*/)
{
    ResetRecordsToDefaults();
}

void CButtonDE::ResetRecordsToDefaults()
{
    model.WriteResetBytes();
    // Every record gets its defaults, an empty one too.
    for (uint32_t input = 0; input < kRecordCount; ++input)
        model.WriteRecord(input, MakeRecordDefaults(input, kNoTarget));
}

void CButtonDE::ProcessInputEvent(uint32_t event)
{
    model.PanelProcessInputEvent(event, kEventCodeOffset);
}

bool CButtonDE::ExecuteKeyAction(uint32_t code)
{
    return model.PanelExecuteKeyAction(code);
}

// ---- Registration --------------------------------------------------------------------------------

void RegisterButtonDENodeClass(CNodeFactory& factory)
{
    RegisterNodeClassConstructor(factory, "CButtonDE", &MakeNodeOfClass<CButtonDE>);
}
