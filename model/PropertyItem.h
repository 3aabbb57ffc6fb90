#pragma once
// One item of a property list: the value of one property id for the nodes of
// a selection, with the grid's caption, editor kind and category, the result
// code of the last read and, for a group item, its child items. The list owns
// its items and each item its children.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct PropertyDescriptor;

class CPropertyItem {
public:
    // The caption until a descriptor is applied.
    static constexpr uint16_t kDefaultCaption = 1263;
    static constexpr uint32_t kInitialResult = 0x1F000C01;

    // Values of up to 4 bytes are held inside the item, larger ones in a
    // zeroed buffer of that size (which may throw std::bad_alloc).
    CPropertyItem(uint32_t id, uint32_t size);
    CPropertyItem(const CPropertyItem&) = delete;
    CPropertyItem& operator=(const CPropertyItem&) = delete;

    uint32_t GetID() const { return m_ID; }

    // Set for the first node of a selection; the next node that finds the
    // item clears it and compares its value instead of copying it.
    bool IsFirst() const { return m_bFirst; }
    void SetFirst(bool first) { m_bFirst = first; }

    uint16_t GetCaption() const { return m_Caption; }
    uint16_t GetEditorKind() const { return m_EditorKind; }
    uint32_t GetCategory() const { return m_Category; }
    // Takes caption, editor kind and category from the descriptor.
    void ApplyDescriptor(const PropertyDescriptor& descriptor);

    // The descriptor the item is read with (an entry of the descriptor table
    // or the caller's own, which outlives the item's reads).
    const PropertyDescriptor* GetDescriptor() const { return m_pDescriptor; }
    void SetDescriptor(const PropertyDescriptor* descriptor) { m_pDescriptor = descriptor; }

    void* GetValue() { return m_Size <= sizeof(m_Inline) ? static_cast<void*>(&m_Inline) : m_Buffer.data(); }
    const void* GetValue() const
    {
        return m_Size <= sizeof(m_Inline) ? static_cast<const void*>(&m_Inline) : m_Buffer.data();
    }
    uint32_t GetSize() const { return m_Size; }
    // Makes room for a value of the size, zero-filled behind the value held.
    void EnsureSize(uint32_t size);

    // The value read as a number (its first 4 bytes in host order), as a
    // flag byte, or as a text up to its zero and never beyond the value.
    uint32_t GetNumber() const;
    uint8_t GetFlag() const;
    std::string GetText() const;

    // False when a display condition or the access level hides the property.
    bool IsVisible() const { return m_bVisible; }
    void SetVisible(bool visible) { m_bVisible = visible; }

    uint32_t GetResult() const { return m_Result; }
    void SetResult(uint32_t result) { m_Result = result; }

    // Children of a group item, in the order they were added.
    const std::vector<std::unique_ptr<CPropertyItem>>& GetChildren() const { return m_Children; }
    CPropertyItem* AddChild(std::unique_ptr<CPropertyItem> child);

private:
    bool m_bFirst = true;
    uint32_t m_ID = 0;
    uint16_t m_Caption = kDefaultCaption;
    uint16_t m_EditorKind = 0;
    uint32_t m_Category = 0;
    const PropertyDescriptor* m_pDescriptor = nullptr;
    uint32_t m_Size = 0;
    uint32_t m_Inline = 0;
    std::vector<uint8_t> m_Buffer;
    uint32_t m_Result = kInitialResult;
    bool m_bVisible = true;
    std::vector<std::unique_ptr<CPropertyItem>> m_Children;
};
