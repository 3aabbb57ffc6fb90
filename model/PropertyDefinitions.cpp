#include "model/PropertyDefinitions.h"

#include <cstring>

#include <array>
#include <cstddef>
#include <iterator>

namespace {

// Bits 0-11 of word 0 of the base entries.
constexpr uint32_t kBaseCode = 77;

struct DescriptorRow {
    uint32_t id;
    uint32_t caption;
    uint32_t editorKind;
    uint32_t category;
    uint32_t size;
};

constexpr DescriptorRow kRows[] = {
#define PROPERTY_DESCRIPTOR(id, caption, editorKind, category, size) {id, caption, editorKind, category, size},
#include "model/sample/PropertyDescriptors.inc"
#undef PROPERTY_DESCRIPTOR
};
consteval bool RowsFitTheirWords()
{
    // The base properties 1 to 17 come first, one row each; later rows only rise.
    for (size_t i = 0; i < std::size(kRows); ++i) {
        const DescriptorRow& row = kRows[i];
        const bool inOrder = i < 17 ? row.id == i + 1 : row.id > kRows[i - 1].id;
        if (!inOrder || row.id >= kPropertyDescriptorCount || row.id == 810 || row.caption > 0xFFF ||
            row.editorKind > 0xFFF || row.category > 0xFFFFF)
            return false;
    }
    return std::size(kRows) >= 17;
}
static_assert(RowsFitTheirWords(), "rows in id order, each number within its bits");

constexpr std::array<PropertyDescriptor, kPropertyDescriptorCount> BuildTable()
{
    std::array<PropertyDescriptor, kPropertyDescriptorCount> table{};
    for (const DescriptorRow& row : kRows) {
        PropertyDescriptor& entry = table[row.id];
        entry.word0 = kBaseCode | (row.caption << 12);
        entry.word1 = row.editorKind | (row.category << 12);
        entry.word2 = row.size;
    }
    return table;
}

// Written only under the global system lock, by the properties view's callers.
constinit std::array<PropertyDescriptor, kPropertyDescriptorCount> g_Descriptors = BuildTable();

bool HasDescriptor(uint32_t id)
{
    return id >= 1 && id < kPropertyDescriptorCount && id != 810;
}

} // namespace

PropertyDescriptor* GetPropertyDefinition(uint32_t id)
{
    return HasDescriptor(id) ? &g_Descriptors[id] : nullptr;
}

PropertyDescriptor* FindWritableDescriptor(const PropertyDescriptor* descriptor)
{
    for (uint32_t id = 1; id < kPropertyDescriptorCount; ++id) {
        if (HasDescriptor(id) && &g_Descriptors[id] == descriptor)
            return &g_Descriptors[id];
    }
    return nullptr;
}

PropertyDisplayCondition* GetPropertyDisplayCondition(uint32_t index)
{
    static PropertyDisplayCondition conditions[kPropertyDisplayConditionCount];
    return index < kPropertyDisplayConditionCount ? &conditions[index] : nullptr;
}

uint32_t PropertyWidthOf(uint32_t id)
{
    const PropertyDescriptor* descriptor = GetPropertyDefinition(id);
    return descriptor != nullptr ? descriptor->GetSize() : 0;
}

uint32_t MatchedPropertyWidth(uint32_t id, const PropertyDescriptor* descriptor)
{
    const uint32_t width = PropertyWidthOf(id);
    return descriptor == nullptr || descriptor->GetSize() == width ? width : 0;
}

uint32_t PropertyWordAt(const void* value)
{
    uint32_t word = 0;
    std::memcpy(&word, value, sizeof(word));
    return word;
}

bool PropertyFlagAt(const void* value, uint32_t width)
{
    return width == 1 ? *static_cast<const uint8_t*>(value) != 0 : PropertyWordAt(value) != 0;
}
