/*
 * Keeps an LCD panel as stored data only: the constructor sets up its 256-byte image, and the
 * defaults clear four bytes in it.
 */
#include "devices/C617DE.h"

#include <cstring>

#include "model/records/ProductId.h"
#include "products/NodeFactory.h"

namespace {

constexpr uint32_t kImageLength = 256;
constexpr size_t kMemorySizeExtra = 1140;

CXNode* MakePanel(uint32_t subFamily, uint32_t id, bool /*hardware*/, const CEntity* info)
{
    return new C617DE(subFamily, id, info);
}

} // namespace

C617DE::C617DE(uint32_t subFamily, uint32_t id, const CEntity* info) : CBaseDaliDE(CProductId(subFamily, 0), id, info)
{
    InitModelNodeData(kImageLength);
}

void C617DE::SetE2Defaults()
{
    for (const uint32_t n : {kE2State, kE2IRFilter, kE2EventAddress, kE2Enable})
        SetFieldByte(kE2Field, n, 0, false);
}

// Adds a fixed amount to the parent class's figure; CBaseDaliDE's own answer is bypassed.
size_t C617DE::GetMemorySize() const
{
    return CXParent::GetMemorySize() + kMemorySizeExtra;
}

void RegisterC617DENodeClass(CNodeFactory& factory)
{
    RegisterNodeClassConstructor(factory, "C617DE", &MakePanel);
}
