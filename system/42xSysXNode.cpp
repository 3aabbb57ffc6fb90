#include "system/42xSysXNode.h"

#include <algorithm>
#include <cstring>

#include "system/42xSysXMessageWrapper.h"
#include "system/42xSysXDomain.h"
#include "system/42xSysXParent.h"
#include "system/42xSysXRoot.h"

namespace {

constexpr unsigned kFieldProductId = 0;
constexpr unsigned kFieldUniqueId = 1;
constexpr unsigned kFieldData = 2;
constexpr unsigned kFieldState = 3;
constexpr unsigned kFieldName = 8;
constexpr unsigned kFieldStatus = 10;

} // namespace

C42xSysXNode::C42xSysXNode(const C42xClassInfo& info) : m_Info(info)
{
    size_t total = 0;
    for (uint16_t length : m_Info.lengths)
        total += length;
    m_Data.assign(total, 0);
    FillField(kFieldUniqueId, 0xFF);
    FillField(kFieldState, 0xFF);
}

void C42xSysXNode::FillField(unsigned n, uint8_t value)
{
    const uint16_t length = GetFieldLength(n);
    if (length != 0)
        std::memset(m_Data.data() + GetFieldOffset(n), value, length);
}

uint16_t C42xSysXNode::GetFieldLength(unsigned n) const
{
    return n < k42xFieldCount ? m_Info.lengths[n] : 0;
}

uint16_t C42xSysXNode::GetFieldOffset(unsigned n) const
{
    uint16_t offset = 0;
    for (unsigned i = 0; i < n && i < k42xFieldCount; ++i)
        offset = static_cast<uint16_t>(offset + m_Info.lengths[i]);
    return offset;
}

uint16_t C42xSysXNode::GetFieldMask() const
{
    uint16_t mask = 0;
    for (unsigned n = 0; n < k42xFieldCount; ++n)
        if (m_Info.lengths[n] != 0)
            mask = static_cast<uint16_t>(mask | (1u << n));
    return mask;
}

const uint8_t* C42xSysXNode::GetFieldPtr(unsigned n, uint16_t position) const
{
    if (m_Data.empty() || position >= GetFieldLength(n))
        return nullptr;
    return m_Data.data() + GetFieldOffset(n) + position;
}

bool C42xSysXNode::GetFieldData(unsigned n, uint16_t first, uint16_t last, uint8_t* out) const
{
    const uint16_t length = GetFieldLength(n);
    if (out == nullptr || first > last || last >= length)
        return false;
    std::memcpy(out, m_Data.data() + GetFieldOffset(n) + first, static_cast<size_t>(last - first) + 1);
    return true;
}

bool C42xSysXNode::GetProductNumber(uint8_t (&bcd)[8]) const
{
    return GetFieldData(kFieldProductId, 0, 7, bcd);
}

uint32_t C42xSysXNode::GetFieldWord(unsigned field, unsigned n) const
{
    const uint8_t* at = GetFieldLength(field) >= 4 * n + 4 ? GetFieldPtr(field, static_cast<uint16_t>(4 * n)) : nullptr;
    if (at == nullptr)
        return 0xFFFFFFFF;
    return (uint32_t{at[0]} << 24) | (uint32_t{at[1]} << 16) | (uint32_t{at[2]} << 8) | at[3];
}

uint32_t C42xSysXNode::GetVariantValue() const
{
    switch (m_Info.variant) {
    case C42xVariantSource::EntryKind: return GetFieldWord(kFieldData, 7);
    case C42xVariantSource::TermKind:
        return GetFieldLength(kFieldData) < 4 ? 255 : GetFieldWord(kFieldData, 0);
    case C42xVariantSource::KeyRecord: return GetFieldWord(kFieldData, 27);
    case C42xVariantSource::LoadByte: {
        const uint8_t* at = GetFieldPtr(kFieldData, 11);
        return at ? *at : 255;
    }
    case C42xVariantSource::DeviceCode: {
        const uint8_t* code = GetFieldPtr(kFieldStatus, 12);
        const uint8_t* early = GetFieldPtr(kFieldData, 8);
        if (code != nullptr && *code != 0)
            return *code;
        return early ? *early : 255;
    }
    case C42xVariantSource::None: break;
    }
    return 255;
}

bool C42xSysXNode::IsAllowedUnder(uint16_t parentType) const
{
    return (parentType >= m_Info.parentLow && parentType <= m_Info.parentHigh) || parentType == m_Info.parentAlt;
}

bool C42xSysXNode::SetId(uint32_t id)
{
    m_Id = id;
    return true;
}

bool C42xSysXNode::SetFieldByte(unsigned field, uint16_t position, uint8_t value)
{
    if (position >= GetFieldLength(field))
        return false;
    uint8_t& at = m_Data[GetFieldOffset(field) + position];
    if (at == value)
        return false;
    at = value;
    return true;
}

uint16_t C42xSysXNode::WriteField(bool& changed, unsigned n, const uint8_t* source, uint16_t first, uint16_t last)
{
    changed = false;
    const uint16_t length = GetFieldLength(n);
    if (source == nullptr || length == 0 || first >= length || first > last)
        return 0;
    last = std::min<uint16_t>(last, static_cast<uint16_t>(length - 1));
    uint8_t* at = m_Data.data() + GetFieldOffset(n);
    const size_t count = static_cast<size_t>(last - first) + 1;
    changed = std::memcmp(at + first, source, count) != 0;
    std::memcpy(at + first, source, count);
    if (n == kFieldName)
        at[length - 1] = 0; // the name always ends
    return static_cast<uint16_t>(count);
}

C42xSysXNode* C42xSysXNode::GetParentOfType(unsigned level) const
{
    if (m_Info.level == 1 && level == 2) {
        const auto* root = dynamic_cast<const C42xSysXRoot*>(this);
        return root ? root->GetLocalDomain() : nullptr;
    }
    // The tree is at most five levels deep; the cap keeps a broken chain finite.
    const C42xSysXNode* node = this;
    for (unsigned step = 0; node != nullptr && step < 8; ++step) {
        if (node->GetLevel() == level)
            return const_cast<C42xSysXNode*>(node);
        node = node->GetParent();
    }
    return nullptr;
}

void C42xSysXNode::ApplyRecord(const C42xSysXMessageWrapper& record, uint32_t /*flags*/)
{
    if (record.CarriesFields())
        ApplyFields(record);
}

bool C42xSysXNode::ApplyFields(const C42xSysXMessageWrapper& record)
{
    const uint16_t fields = static_cast<uint16_t>(record.GetParameter() & GetFieldMask());
    const uint16_t size = record.GetDataLength();
    const uint8_t* data = record.GetData();
    if (size == 0 || data == nullptr || fields == 0)
        return false;
    size_t total = 0;
    for (unsigned n = 0; n < k42xFieldCount; ++n)
        if (fields & (1u << n))
            total += GetFieldLength(n);
    if (total != size)
        return false;
    m_Flags |= k42xFieldsApplied;
    size_t at = 0;
    for (unsigned n = 0; n < k42xFieldCount; ++n) {
        if ((fields & (1u << n)) == 0)
            continue;
        const uint16_t length = GetFieldLength(n);
        bool changed = false;
        WriteField(changed, n, data + at, 0, static_cast<uint16_t>(length - 1));
        at += length;
    }
    return true;
}
