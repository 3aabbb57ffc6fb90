/*
 * Builds DALI load nodes and hooks their classes into the node factory. Registration walks the
 * sub-family numbers, looks up each one's node class name and registers the matching MakeNode
 * instance as its constructor.
 */
#include "devices/DaliGenericDE.h"

#include <cstring>

#include "devices/DimmerLoadDE.h"
#include "devices/TarqLoadDE.h"
#include "devices/UnrecDE.h"
#include "model/NodeLayouts.h"
#include "model/VarLenFields.h"
#include "model/records/ProductId.h"
#include "products/NodeFactory.h"

CDaliGenericDE::CDaliGenericDE(uint32_t subFamily, uint32_t id, const CEntity* info)
    : CLoadIntDE(CProductId(subFamily, 0), id, info)
{
    BuildLoadNodeData(kLoadIntDELayout);
}

size_t CDaliGenericDE::GetMemorySize() const
{
    // The variable-length fields are reached through a pointer, so sizeof does not cover them; a
    // node without any reports just its own object size.
    return sizeof(*this) + (GetVarLenFields() != nullptr ? GetVarLenFields()->GetMemorySize() : 0);
}

namespace {

template <class Node>
CXNode* MakeNode(uint32_t subFamily, uint32_t id, bool /*hardware*/, const CEntity* info)
{
    // The factory's rule: a kind's class is built only from the record class it needs.
    if (!IsNodeClassInfo(subFamily, info))
        return nullptr;
    return new Node(subFamily, id, info);
}

} // namespace

void RegisterDaliLoadNodeClasses(CNodeFactory& factory)
{
    struct ClassEntry {
        const char* name;
        NodeConstructor make;
    };
    // The factory names the dimmer's class CDaliDimmerDE.
    static constexpr ClassEntry kClasses[] = {
        {"CDaliGenericDE", &MakeNode<CDaliGenericDE>},
        {"CDaliDimmerDE", &MakeNode<CDimmerLoadDE>},
        {"CTarqLoadDE", &MakeNode<CTarqLoadDE>},
        {"CUnrecDE", &MakeNode<CUnrecDE>},
    };
    for (uint32_t subFamily = 0; subFamily < CNodeFactory::kSubFamilyLimit; ++subFamily) {
        const char* nodeClass = nullptr;
        const NodeLayout* layout = nullptr;
        if (!GetNodeClassShape(subFamily, nodeClass, layout))
            continue;
        // A sub-family whose class name matches no entry is left alone here. Names are compared by
        // their text, since the two tables may hold equal strings at different addresses.
        for (const ClassEntry& entry : kClasses) {
            if (std::strcmp(nodeClass, entry.name) == 0)
                factory.RegisterConstructor(subFamily, entry.make);
        }
    }
}
