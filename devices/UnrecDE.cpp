#include "devices/UnrecDE.h"

#include <cstring>
#include <memory>

#include "model/NodeData.h"
#include "model/NodeLayouts.h"
#include "model/records/ProductId.h"

namespace {

constexpr unsigned kImageField = 3;
// The bytes of the unrecognised device's layout (the store refuses a larger layout).
constexpr size_t kUnrecBlockSize = 556;

} // namespace

CUnrecDE::CUnrecDE(uint32_t subFamily, uint32_t id, const CEntity* info)
    : CBaseDaliDE(CProductId(subFamily, 0), id, info)
{
    InitNodeData(std::make_unique<NodeDataWithBlock<kUnrecBlockSize>>(this, &kUnrecDELayout));
    NodeData* data = GetNodeData();
    if (data->GetFieldLength(kImageField) != 0)
        std::memset(data->GetFieldData(kImageField), 0xFF, data->GetFieldLength(kImageField));
}

size_t CUnrecDE::GetMemorySize() const
{
    return sizeof(*this) + CXParent::GetMemorySize();
}
