/*
 * Turns a sub-family number into a panel's keys, its record defaults and the traits of its
 * control-device model. The key count drives the rest: it sizes the model, places the further
 * records behind the keys' own and sets where the remote's keys begin. DALI traffic, timer ticks,
 * input events and key actions are passed on to the model, which has the class's reset hook to
 * restore the records. The switches in KeyRecordDefault and SetupKeys and the table in
 * GetPanelKeyCount describe the same panels and have to change together.
 */
#include "devices/LumivexControlDE.h"

#include <cstring>

#include "foundation/Diagnostics.h"
#include "model/records/ProductId.h"
#include "products/NodeFactory.h"

namespace {

constexpr const char* kModule = "LumivexControlDE";

constexpr uint8_t kNoTarget = 255;
constexpr uint8_t kStateDefault = 10;
constexpr uint8_t kEmptyKind = 7;
constexpr uint32_t kFirstSubFamily = 114;
constexpr uint32_t kLastSubFamily = 121;

struct KindData {
    uint8_t kind;
    uint8_t data;
};

// The empty record a sub-family's table does not name.
constexpr KindData kNeutral = {kEmptyKind, 255};

// The records after the keys' own: scenes 0-7 with the fade from the DTR,
// OFF, GO TO SCENE 0, a toggle to scene 15, dim up and down.
constexpr KindData kFurtherDefaults[CLumivexControlDE::kFurtherRecords] = {
    {129, 16}, {129, 17}, {129, 18}, {129, 19}, {129, 20}, {129, 21}, {129, 22},
    {129, 23}, {0, 0},    {0, 16},   {3, 31},   {133, 1},  {133, 2},
};

// The default of key record i of the sub-family.
KindData KeyRecordDefault(uint32_t subFamily, uint32_t input)
{
    // Key i gets data 16 + i, so key 3 gets 19. The cases below return this for inputs up to 8 at
    // most, so the cast loses nothing there.
    const KindData scene = {129, static_cast<uint8_t>(16 + input)};
    const KindData off = {0, 0};
    const KindData up = {133, 1};
    const KindData down = {133, 2};
    // Each case has to name as many inputs as GetPanelKeyCount gives keys. A neutral record inside
    // that range would end the reset loop early and leave the further records unwritten.
    switch (subFamily) {
    case 115:
        return input == 0 ? KindData{6, 5} : input == 1 ? KindData{6, 0} : kNeutral;
    case 116:
        return input == 0 ? up : input == 1 ? down : kNeutral;
    case 117: {
        constexpr KindData rows[] = {{0, 5}, {0, 0}, {133, 1}, {133, 2}};
        return input < 4 ? rows[input] : kNeutral;
    }
    case 118:
        return input < 4 ? scene : input == 4 ? off : kNeutral;
    case 119:
        return input < 4 ? scene : input == 4 ? off : input == 5 ? up : input == 6 ? down : kNeutral;
    case 120:
        // Here the dim keys come before off, while 114 and 121, also with ten keys, have nine
        // scenes and then off. SetupKeys keeps the same order.
        return input < 7 ? scene : input == 7 ? up : input == 8 ? down : input == 9 ? off : kNeutral;
    case 114:
    case 121:
        return input < 9 ? scene : input == 9 ? off : kNeutral;
    default:
        return kNeutral;
    }
}

DaliControlModelTraits MakeControlTraits(uint32_t keyCount)
{
    DaliControlModelTraits traits = kPanelModelTraits;
    traits.imageLength = CLumivexControlDE::kImageLength;
    traits.recordCount = static_cast<uint8_t>(keyCount + CLumivexControlDE::kFurtherRecords);
    traits.recordBase = CLumivexControlDE::kRecordBase;
    traits.stateOffset = 0;
    // Follows the record count set above, so that assignment has to come first: a two-key panel
    // gets 15 for both.
    traits.stateStride = traits.recordCount;
    return traits;
}

} // namespace

// The key count can be asked for in the initializer list because it needs only the sub-family,
// which the already built base supplies. GetRecordCount reads the model's traits and is usable
// only once the model exists.
CLumivexControlDE::CLumivexControlDE(const CProductId& productId, uint32_t id, const CEntity* productInfo)
    : CBaseDaliDE(productId, id, productInfo), model(*this, MakeControlTraits(GetPanelKeyCount()), *this)
{
    const auto keys = static_cast<uint16_t>(GetPanelKeyCount());
    SetKeyRecords(kRecordBase, kKeyRecordCount);
    SetKeyCount(keys);
    // The remote's twelve-key form follows the panel's keys.
    SetIRKeyBase(keys, true);
    InitModelNodeData(kImageLength);
}

CLumivexControlDE::~CLumivexControlDE() = default;

uint32_t CLumivexControlDE::GetPanelKeyCount() const
{
    return GetPanelKeyCount(GetSubFamily());
}

uint32_t CLumivexControlDE::GetPanelKeyCount(uint32_t subFamily)
{
    // Indexed by sub-family minus 114: 119 gives index 5 and so 7 keys. The range check also
    // covers numbers below 114, whose unsigned difference would wrap to a huge index.
    static constexpr uint8_t kKeys[] = {10, 2, 2, 4, 5, 7, 10, 10};
    if (subFamily < kFirstSubFamily || subFamily > kLastSubFamily) {
        ReportAssert(kModule, __LINE__);
        return 0;
    }
    return kKeys[subFamily - kFirstSubFamily];
}

// Picks the defaults in two steps, the keys' own records first and then the shared ones. A foreign
// sub-family or an input past the last record asserts and yields the neutral record.
CDaliControlModel::InputRecord CLumivexControlDE::MakeRecordDefaults(uint32_t input, uint8_t target) const
{
    const uint32_t sub = GetSubFamily();
    const uint32_t keys = GetPanelKeyCount();
    KindData defaults = kNeutral;
    if (sub < kFirstSubFamily || sub > kLastSubFamily) {
        ReportAssert(kModule, __LINE__);
    } else if (input < keys) {
        defaults = KeyRecordDefault(sub, input);
    } else if (input - keys < kFurtherRecords) {
        // With the four keys of 117, input 4 takes the first shared entry, input 12 takes off and
        // input 16 the last one. The subtraction can't wrap, as inputs below the key count were
        // dealt with above.
        defaults = kFurtherDefaults[input - keys];
    } else {
        ReportAssert(kModule, __LINE__);
    }
    return CDaliControlModel::MakeDefaultRecord(defaults.kind, defaults.data, target);
}

void CLumivexControlDE::SetupKeys()
{
    const uint32_t sub = GetSubFamily();
    auto key = [this](uint32_t index, uint32_t code, int32_t parameter) { CreateKey(index, 0, code, parameter); };
    // Scene keys 0..last recall scenes 1..last + 1.
    auto sceneKeys = [&key](uint32_t last) {
        for (uint32_t index = 0; index <= last; ++index)
            key(index, kSceneKey, static_cast<int32_t>(index) + 1);
    };
    switch (sub) {
    case 114:
    case 121:
        sceneKeys(8);
        // The off key is a scene key with parameter 0; its default record is the {0, 0} of
        // KeyRecordDefault.
        key(9, kSceneKey, 0);
        break;
    case 115:
        key(0, kSceneKey, 1);
        key(1, kSceneKey, 0);
        break;
    case 116:
        // Dim keys carry -1 where scene keys carry a scene number.
        key(0, kUpKey, -1);
        key(1, kDownKey, -1);
        break;
    case 117:
        key(0, kSceneKey, 1);
        key(1, kSceneKey, 0);
        key(2, kUpKey, -1);
        key(3, kDownKey, -1);
        break;
    case 118:
        sceneKeys(3);
        key(4, kSceneKey, 0);
        break;
    case 119:
        sceneKeys(3);
        key(4, kSceneKey, 0);
        key(5, kUpKey, -1);
        key(6, kDownKey, -1);
        break;
    case 120:
        sceneKeys(6);
        key(7, kUpKey, -1);
        key(8, kDownKey, -1);
        key(9, kSceneKey, 0);
        break;
    default:
        ReportAssert(kModule, __LINE__);
        break;
    }
    SetKeyCount(static_cast<uint16_t>(GetPanelKeyCount()));
}

uint32_t CLumivexControlDE::DaliRx(uint32_t /*argument*/)
{
    return model.DaliRx();
}

bool CLumivexControlDE::ServiceTimer()
{
    return model.ServiceTimer();
}

// The state byte is written here and not in ResetRecordsToDefaults, so a reset through the model's
// hook doesn't write it. The search address is compared after the reset bytes are in place.
void CLumivexControlDE::SetE2Defaults()
{
    model.WriteMemoryByte(kE2State, kStateDefault);
    model.WriteResetBytes();
    model.CompareSearchAddress();
    ResetRecordsToDefaults();
}

void CLumivexControlDE::ResetToDefaults(CDaliControlModel& /*model*/)
{
    ResetRecordsToDefaults();
}

// For the sub-families 114 to 121 no default is empty, so the loop reaches all key and further
// records. The option byte is written even when the loop stops early.
void CLumivexControlDE::ResetRecordsToDefaults()
{
    model.WriteResetBytes();
    const uint32_t count = GetRecordCount();
    for (uint32_t input = 0; input < count; ++input) {
        const CDaliControlModel::InputRecord record = MakeRecordDefaults(input, kNoTarget);
        // The records end with the first empty one.
        if ((record.kind & 0x07) == kEmptyKind)
            break;
        model.WriteRecord(input, record);
    }
    model.WriteMemoryByte(kE2PanelOption, 1);
}

void CLumivexControlDE::ProcessInputEvent(uint32_t event)
{
    model.PanelProcessInputEvent(event, kEventCodeOffset);
}

bool CLumivexControlDE::ExecuteKeyAction(uint32_t code)
{
    return model.PanelExecuteKeyAction(code);
}

// ---- Registration --------------------------------------------------------------------------------

void RegisterLumivexControlDENodeClass(CNodeFactory& factory)
{
    // Registered by class name, without numbers: each sub-family the name stands for has to lie in
    // the range GetPanelKeyCount knows, or its panel gets no keys.
    RegisterNodeClassConstructor(factory, "CLumivexControlDE", &MakeNodeOfClass<CLumivexControlDE>);
}
