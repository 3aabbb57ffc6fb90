#include "devices/LumivexKey.h"

#include <cstring>
#include <memory>
#include <string_view>

#include "devices/BaseDaliDE.h"
#include "foundation/Diagnostics.h"
#include "model/NodeData.h"
#include "model/NodeLayouts.h"
#include "products/NodeFactory.h"

namespace {
constexpr const char* kModule = "LumivexKey";

CXNode* MakeLumivexKey(uint32_t subFamily, uint32_t id, bool /*hardware*/, const CEntity* info)
{
    return new CLumivexKey(CProductId(subFamily, 0), id, info);
}
} // namespace

CLumivexKey::CLumivexKey(const CProductId& productId, uint32_t id, const CEntity* productInfo)
    : CKeyBase(productId, id, productInfo)
{
    InitNodeData(std::make_unique<NodeDataWithBlock<584>>(this, &kLumivexKeyLayout));
}

CLumivexKey::~CLumivexKey() = default;

bool CLumivexKey::IsSameKeyConfiguration(const CLumivexKey& /*other*/) const { return false; }
std::string CLumivexKey::GetKeyAddressText() const { return GetAddressText(); }
size_t CLumivexKey::GetMemorySize() const { return CKeyBase::GetMemorySize() + kMemorySizeExtra; }
void CLumivexKey::UpdateHardware(bool updateTimeStamp, bool updateVersions)
{
    CKeyBase::UpdateHardware(updateTimeStamp, updateVersions);
}
uint32_t CLumivexKey::GetNodeStatus() const { return CKeyBase::GetNodeStatus(); }
bool CLumivexKey::MarkMissing() { return true; }
void CLumivexKey::SetDefaults(uint32_t flags) { CKeyBase::SetDefaults(flags); }
void CLumivexKey::GetGroups(std::vector<uint32_t>& /*list*/) const {}
void CLumivexKey::GroupChangedViaCondition(uint32_t /*group*/, uint32_t /*context*/) {}
void CLumivexKey::GroupDeleted(uint32_t /*group*/) {}
void CLumivexKey::CollectReferencedGroups(std::vector<uint32_t>& /*list*/) const {}
void CLumivexKey::GetGroupCount(uint32_t& /*context*/) const {}
void CLumivexKey::BuildGroupAssociations() {}
void CLumivexKey::SetParent(CXParent* parent) { CKeyBase::SetParent(parent); }
int32_t CLumivexKey::GetImageIndex() const { return 114; }
std::string CLumivexKey::GetTypeName() const { return CKeyBase::GetTypeName(); }
std::string CLumivexKey::GetFullName() const { return CKeyBase::GetFullName(); }
uint32_t CLumivexKey::GetConditionRef() const { return GetKeyData(kConditionWord); }
bool CLumivexKey::SetConditionRef(uint32_t reference, bool notify) { return SetKeyData(kConditionWord, reference, notify); }
uint8_t CLumivexKey::KeyUp(uint32_t event, uint32_t a, uint32_t b) { return CKeyBase::KeyUp(event, a, b); }
void CLumivexKey::SetKeyMode(uint32_t mode, bool notify) { CKeyBase::SetKeyMode(mode, notify); }
int CLumivexKey::GetKeyRecordCount() const { return 2; }
uint8_t CLumivexKey::GetKeyLedState() const { return 0; }
uint8_t CLumivexKey::GetKeyMode() const { return 0; }
void CLumivexKey::TriggerKey() {}
uint16_t CLumivexKey::GetKeyType() const { return 0xFFFF; }
void CLumivexKey::SetLabel(uint32_t functionCode, int32_t parameter)
{
    m_FunctionCode = functionCode;
    m_Parameter = parameter;
}
void CLumivexKey::SetDdpKey(uint32_t keyType, uint32_t lightingDefault, uint32_t productValue)
{
    m_FunctionCode = kDdpFunctionCode;
    m_DdpKeyType = keyType;
    m_DdpLightingDefault = lightingDefault;
    m_DdpProductValue = productValue;
}
std::string CLumivexKey::GetLabelText() const { return std::string(); }
std::string CLumivexKey::GetTitle() const { return std::string(); }
uint32_t CLumivexKey::GetRecordLength() const { return 6; }
uint8_t CLumivexKey::GetKindByte() const { return 0; }
uint8_t CLumivexKey::GetTargetAddressByte() const { return 0; }
bool CLumivexKey::KindByteForMode(uint32_t /*mode*/, uint8_t& kind)
{
    kind = 0x10;
    return true;
}
void CLumivexKey::SetDdpDefaults() {}
void CLumivexKey::SetPair(unsigned /*function*/, uint8_t /*action*/, uint8_t /*sceneCode*/) {}
uint8_t CLumivexKey::ImageByte(unsigned /*offset*/) const { return 0; }

void RegisterKeyNodeClass(CNodeFactory& factory)
{
    const char* nodeClass = nullptr;
    const NodeLayout* layout = nullptr;
    if (!GetNodeClassShape(CLumivexKey::kSubFamily, nodeClass, layout) || layout != &kLumivexKeyLayout) {
        ReportAssert(kModule, __LINE__);
        return;
    }
    factory.RegisterConstructor(CLumivexKey::kSubFamily, &MakeLumivexKey);
}
