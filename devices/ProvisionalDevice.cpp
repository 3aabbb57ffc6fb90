#include "devices/ProvisionalDevice.h"

#include <cstring>
#include <memory>
#include <vector>

#include "devices/GroupsField.h"
#include "model/DefaultSceneLevels.h"
#include "model/NodeData.h"
#include "model/VarLenFields.h"
#include "model/records/ProductId.h"
#include "model/u32xMemb.h"

namespace {

// Keeps the block in a base that is built before the store, so the store can
// point into it.
struct DeviceBlockHolder {
    explicit DeviceBlockHolder(size_t size) : bytes(size, 0) {}
    std::vector<uint8_t> bytes;
};

class DeviceNodeData : private DeviceBlockHolder, public NodeData {
public:
    DeviceNodeData(CXNode* owner, const NodeLayout& layout)
        : DeviceBlockHolder(layout.ends[15]), NodeData(owner, &layout, bytes.data(), bytes.size())
    {
        MarkUniqueIDUnset();
    }
};

} // namespace

CProvisionalDevice::CProvisionalDevice(uint32_t subFamily, uint32_t id, const CEntity* info,
                                       const NodeLayout& layout, const char* nodeClass, bool load)
    : CDevice(CProductId(subFamily, 0), id, info), m_nodeClass(nodeClass), m_bLoad(load)
{
    InitNodeData(std::make_unique<DeviceNodeData>(this, layout));
    NodeData* data = GetNodeData();
    // A new scene table holds "no level stored" in every entry.
    if (data->GetFieldLength(kSceneField) >= sizeof(kInitialSceneLevels))
        std::memcpy(data->GetFieldData(kSceneField), kInitialSceneLevels.data(), sizeof(kInitialSceneLevels));
    if (data->GetFieldLength(kLevelPairField) >= sizeof(LevelPair) && data->GetFieldLength(kSceneField) > 0)
        BindLevelPair(reinterpret_cast<LevelPair*>(data->GetFieldData(kLevelPairField)));
    GetVarLenFields()->AddField(new CGroupsField(this));
    GetVarLenFields()->SetNode(this);
}

bool CProvisionalDevice::HasLevelParameters() const
{
    return GetNodeData()->GetFieldLength(kLevelParameterField) >= 32;
}
