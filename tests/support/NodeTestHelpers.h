#pragma once
// Small helpers shared by the node and tree tests.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <utility>

#include "diagnostics/Diagnostics.h"
#include "model/NodeData.h"
#include "model/XParent.h"
#include "products/NodeFactory.h"
#include "model/records/ProductInfo.h"
#include "tests/support/LogCapture.h"

// Registers a product record of a kind with its family.
inline void AddKind(uint32_t kind, int32_t family, const char* name)
{
    GetNodeFactory().AddProduct(std::make_unique<CProductInfo>(CProductId(kind), 161, family, name, 0.0, 1, 0, 9));
}

// Lets a feature through up to the level, sub-features included.
inline void LetThrough(uint32_t feature, uint16_t level)
{
    DiagnosticsFeatureEntry entry = GetDiagnostics().GetFeatureEntry(feature);
    entry.enabled = 1;
    entry.maxLevel = level;
    entry.subFeatureMask = 0xFFFFFFFF;
    GetDiagnostics().SetFeatureEntry(feature, entry);
}

// Every assertion report seen so far.
inline size_t AllAsserts()
{
    return LinesContaining("Assert in file").size();
}

// Places a new node under the parent, which owns it from then on.
template <class Node, class... Args>
Node* Place(CXParent* parent, Args&&... args)
{
    auto node = std::make_unique<Node>(std::forward<Args>(args)...);
    if (!parent->AddSubNode(node.get())) {
        ADD_FAILURE() << "could not place node " << node->GetID();
        return nullptr;
    }
    return node.release();
}

// Writes the name field without marking anything.
inline void WriteName(CXNode& node, const std::string& name)
{
    constexpr unsigned kNameField = 8;
    uint8_t bytes[64] = {};
    std::memcpy(bytes, name.data(), std::min<size_t>(name.size(), 63));
    const uint16_t at = node.GetNodeData()->GetFieldOffset(kNameField);
    node.GetNodeData()->SetField(kNameField, bytes, false, at, static_cast<uint16_t>(at + 63));
}
