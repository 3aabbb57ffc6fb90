#include "model/NodeVector.h"

#include <algorithm>

#include "foundation/Diagnostics.h"
#include "model/XNode.h"

namespace {
constexpr const char* kModule = "NodeVector";

uint64_t ReadGuid(const uint8_t* bytes)
{
    uint64_t value = 0;
    for (int i = 0; i < 8; ++i)
        value = (value << 8) | bytes[i];
    return value;
}
} // namespace

CNodeVector::~CNodeVector() = default;

void CNodeVector::CheckConsistency() const
{
    if (m_storage.size() != m_size)
        ReportAssert(kModule, __LINE__);
}

CXNode* CNodeVector::EntryAt(uint64_t index) const
{
    return index < m_storage.size() ? m_storage[static_cast<size_t>(index)] : nullptr;
}

size_t CNodeVector::GetStorageSize() const
{
    return m_size;
}

size_t CNodeVector::Find(uint32_t id)
{
    m_lastKey = id;
    for (size_t i = 0; i < m_storage.size(); ++i) {
        CXNode* node = m_storage[i];
        if (node == nullptr) {
            ReportAssert(kModule, __LINE__);
            continue;
        }
        if (node->GetID() == id)
            return i;
    }
    return m_storage.size();
}

CXNode* CNodeVector::FindByGuid(uint64_t guid) const
{
    for (CXNode* node : m_storage) {
        if (node == nullptr) {
            ReportAssert(kModule, __LINE__);
            continue;
        }
        // A node class without field 13 has no unique id to match.
        const uint8_t* bytes = node->GetGuid();
        if (bytes != nullptr && ReadGuid(bytes) == guid)
            return node;
    }
    return nullptr;
}

CXNode* CNodeVector::GetById(uint32_t id) const
{
    CheckConsistency();
    CXNode* node = id < m_size ? EntryAt(id) : nullptr;
    CheckConsistency();
    return node;
}

CXNode* CNodeVector::GetAt(size_t index) const
{
    return index > UINT32_MAX ? nullptr : GetById(static_cast<uint32_t>(index));
}

bool CNodeVector::Add(CXNode* node)
{
    if (node == nullptr) {
        ReportAssert(kModule, __LINE__);
        return false;
    }
    const uint32_t id = node->GetID();
    // kNone is the "no node" mark of lowest, and size (id + 1) could not hold it.
    if (id == kNone) {
        ReportAssert(kModule, __LINE__);
        return false;
    }
    if (id >= m_storage.size())
        m_storage.resize(static_cast<size_t>(id) + 1, nullptr);
    if (m_storage[id] != nullptr) {
        ReportAssert(kModule, __LINE__);
        return false;
    }
    m_storage[id] = node;
    m_lowest = std::min(m_lowest, id);
    m_size = std::max(m_size, id + 1);
    ++m_count;
    return true;
}

CXNode* CNodeVector::Remove(uint32_t id)
{
    CheckConsistency();
    CXNode* node = nullptr;
    if (id < m_size && id < m_storage.size()) {
        node = m_storage[id];
        m_storage[id] = nullptr;
    }
    if (node != nullptr) {
        --m_count;
        if (id == m_size - 1) {
            // Work on indexes: the entry's place is its id even if the node's id field changed.
            const uint64_t previous = PrevIndexBefore(id);
            m_size = previous == kNoIndex ? 0 : static_cast<uint32_t>(previous + 1);
            m_storage.resize(m_size);
        } else if (id == m_lowest) {
            const uint64_t next = NextIndexAfter(id);
            m_lowest = next == kNoIndex ? kNone : static_cast<uint32_t>(next);
        }
        if (m_count == 0) {
            m_lowest = kNone;
            m_size = 0;
            m_storage.clear();
        }
    }
    CheckConsistency();
    return node;
}

uint64_t CNodeVector::NextIndexAfter(uint32_t id) const
{
    // Starting after the id also when it is the lowest: starting at the lowest
    // would answer the node itself and an iteration would never move on.
    uint64_t start = m_lowest;
    if (m_lowest <= id && id < m_size)
        start = static_cast<uint64_t>(id) + 1;
    for (uint64_t i = start; i < m_size; ++i) {
        if (EntryAt(i) != nullptr)
            return i;
    }
    return kNoIndex;
}

uint64_t CNodeVector::PrevIndexBefore(uint32_t id) const
{
    // An id beyond size starts at the highest entry; index size itself reads as null.
    const int64_t start = id > m_size ? static_cast<int64_t>(m_size) + 1 : static_cast<int64_t>(id);
    const int64_t lowest = m_lowest;
    for (int64_t i = start - 1; i >= lowest && i >= 0; --i) {
        if (EntryAt(static_cast<uint64_t>(i)) != nullptr)
            return static_cast<uint64_t>(i);
    }
    return kNoIndex;
}

CXNode* CNodeVector::NextAfter(uint32_t id) const
{
    const uint64_t index = NextIndexAfter(id);
    return index == kNoIndex ? nullptr : EntryAt(index);
}

CXNode* CNodeVector::PrevBefore(uint32_t id) const
{
    const uint64_t index = PrevIndexBefore(id);
    return index == kNoIndex ? nullptr : EntryAt(index);
}

void CNodeVector::Reserved() {}

void CNodeVector::Trim()
{
    m_storage.resize(m_size);
    m_storage.shrink_to_fit();
}

void CNodeVector::Copy(const CNodeVector& /*other*/)
{
    ReportAssert(kModule, __LINE__);
}
