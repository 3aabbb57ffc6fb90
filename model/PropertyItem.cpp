/*
 * Keeps a property value inside the item up to four bytes and in a heap buffer above that; m_Size
 * alone decides which of the two GetValue returns.
 */
#include "model/PropertyItem.h"

#include <algorithm>
#include <cstring>

#include "model/PropertyDescriptor.h"

CPropertyItem::CPropertyItem(uint32_t id, uint32_t size)
    : m_ID(id), m_Size(size)
{
    if (size > sizeof(m_Inline))
        m_Buffer.assign(size, 0);
}

void CPropertyItem::ApplyDescriptor(const PropertyDescriptor& descriptor)
{
    m_Caption = descriptor.GetCaption();
    m_EditorKind = descriptor.GetEditorKind();
    m_Category = descriptor.GetCategory();
}

void CPropertyItem::EnsureSize(uint32_t size)
{
    if (size <= m_Size)
        return;
    // Growing from 2 to 4 bytes changes only m_Size; growing from 4 to 8 moves the value to the
    // buffer.
    if (size > sizeof(m_Inline)) {
        if (m_Buffer.empty()) {
            // The value moves out of the item into the buffer.
            m_Buffer.assign(size, 0);
            std::memcpy(m_Buffer.data(), &m_Inline, sizeof(m_Inline));
        } else {
            m_Buffer.resize(size, 0);
        }
    }
    // Set last, so that if an allocation throws, m_Size still matches the old storage.
    m_Size = size;
}

uint32_t CPropertyItem::GetNumber() const
{
    uint32_t value = 0;
    std::memcpy(&value, GetValue(), std::min<size_t>(m_Size, sizeof(value)));
    return value;
}

uint8_t CPropertyItem::GetFlag() const
{
    return m_Size == 0 ? 0 : *static_cast<const uint8_t*>(GetValue());
}

std::string CPropertyItem::GetText() const
{
    const char* text = static_cast<const char*>(GetValue());
    // Text without a terminating zero is taken whole, m_Size bytes long.
    return std::string(text, strnlen(text, m_Size));
}

CPropertyItem* CPropertyItem::AddChild(std::unique_ptr<CPropertyItem> child)
{
    m_Children.push_back(std::move(child));
    return m_Children.back().get();
}
