#include "devices/Device.h"

#include <atomic>
#include <memory>

#include "devices/ProvisionalDevice.h"
#include "foundation/Diagnostics.h"
#include "model/NodeLayouts.h"
#include "model/NodeVector.h"
#include "products/NodeFactory.h"

namespace {

constexpr const char* kModule = "Device.cpp";

std::atomic<uint32_t> g_CurrentViewScene{0xFFFFFFFF};

} // namespace

// ---- Construction ---------------------------------------------------------------------------

CDevice::CDevice(const CProductId& productId, uint32_t id, const CEntity* productInfo)
    : CXParent(productId, id, productInfo)
{
    if (GetChildList() == nullptr)
        SetChildList(std::make_unique<CNodeVector>());
}

CDevice::~CDevice() = default;

// ---- Process-wide hooks ---------------------------------------------------------------------

uint32_t GetCurrentViewScene()
{
    return g_CurrentViewScene.load(std::memory_order_relaxed);
}

void SetCurrentViewScene(uint32_t sceneWord)
{
    g_CurrentViewScene.store(sceneWord, std::memory_order_relaxed);
}

namespace {

CXNode* MakeProvisionalDevice(uint32_t subFamily, uint32_t id, bool /*hardware*/, const CEntity* info)
{
    const char* nodeClass = nullptr;
    const NodeLayout* layout = nullptr;
    if (!GetNodeClassShape(subFamily, nodeClass, layout) || !IsNodeClassInfo(subFamily, info))
        return nullptr;
    const bool load = layout == &kLoadIntDELayout || layout == &kDaliColourDELayout;
    return new CProvisionalDevice(subFamily, id, info, *layout, nodeClass, load);
}

// A device class's name ends in "DE" (the DDP control device's in "DE_DDP").
bool IsDeviceClassName(const char* name)
{
    const std::string text(name);
    return text.ends_with("DE") || text.ends_with("DE_DDP");
}

} // namespace

void RegisterDeviceNodeClass(CNodeFactory& factory)
{
    for (uint32_t subFamily = 0; subFamily < CNodeFactory::kSubFamilyLimit; ++subFamily) {
        const char* nodeClass = nullptr;
        const NodeLayout* layout = nullptr;
        if (GetNodeClassShape(subFamily, nodeClass, layout) && IsDeviceClassName(nodeClass))
            factory.RegisterConstructor(subFamily, &MakeProvisionalDevice);
    }
}
