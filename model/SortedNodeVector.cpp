#include "model/SortedNodeVector.h"

#include <algorithm>

#include "foundation/Diagnostics.h"
#include "model/XNode.h"

namespace {
constexpr const char* kModule = "SortedNodeVector";
} // namespace

CSortedNodeVector::~CSortedNodeVector() = default;

size_t CSortedNodeVector::LowerBound(uint32_t id) const
{
    const auto it = std::lower_bound(m_storage.begin(), m_storage.end(), id,
                                     [](const CXNode* node, uint32_t key) { return node->GetID() < key; });
    return static_cast<size_t>(it - m_storage.begin());
}

size_t CSortedNodeVector::CountAt(size_t position, uint32_t id) const
{
    size_t count = 0;
    while (position + count < m_storage.size() && m_storage[position + count]->GetID() == id)
        ++count;
    return count;
}

size_t CSortedNodeVector::GetStorageSize() const
{
    return m_count;
}

size_t CSortedNodeVector::Find(uint32_t id)
{
    m_lastKey = id;
    const size_t position = LowerBound(id);
    const size_t matches = CountAt(position, id);
    if (matches == 0)
        return m_storage.size();
    if (matches > 1)
        ReportAssert(kModule, __LINE__);
    return position;
}

CXNode* CSortedNodeVector::GetById(uint32_t id) const
{
    const size_t position = LowerBound(id);
    return CountAt(position, id) != 0 ? m_storage[position] : nullptr;
}

CXNode* CSortedNodeVector::GetAt(size_t index) const
{
    return index < m_count && index < m_storage.size() ? m_storage[index] : nullptr;
}

bool CSortedNodeVector::Add(CXNode* node)
{
    if (node == nullptr)
        return false;
    const uint32_t id = node->GetID();
    // kNone is the "no node" mark of lowest, and size (id + 1) could not hold it.
    if (id == kNone) {
        ReportAssert(kModule, __LINE__);
        return false;
    }
    const size_t position = LowerBound(id);
    const size_t matches = CountAt(position, id);
    if (matches != 0) {
        if (matches > 1)
            ReportAssert(kModule, __LINE__);
        return false;
    }
    m_storage.insert(m_storage.begin() + static_cast<std::ptrdiff_t>(position), node);
    m_lowest = std::min(m_lowest, id);
    m_size = std::max(m_size, id + 1);
    ++m_count;
    return true;
}

CXNode* CSortedNodeVector::Remove(uint32_t id)
{
    const size_t position = LowerBound(id);
    if (CountAt(position, id) == 0)
        return nullptr;
    CXNode* node = m_storage[position];
    const size_t last = m_storage.size() - 1;
    if (position == last && position > 0)
        m_size = m_storage[position - 1]->GetID() + 1;
    if (position == 0 && last > 0)
        m_lowest = m_storage[1]->GetID();
    --m_count;
    m_storage.erase(m_storage.begin() + static_cast<std::ptrdiff_t>(position));
    if (m_count == 0 || m_storage.empty()) {
        m_lowest = kNone;
        m_size = 0;
    }
    return node;
}

CXNode* CSortedNodeVector::NextAfter(uint32_t id) const
{
    const size_t position = LowerBound(id);
    if (CountAt(position, id) == 0)
        return nullptr;
    return position + 1 < m_storage.size() ? m_storage[position + 1] : nullptr;
}

CXNode* CSortedNodeVector::PrevBefore(uint32_t id) const
{
    if (m_storage.empty())
        return nullptr;
    const size_t position = LowerBound(id);
    if (CountAt(position, id) == 0) {
        ReportAssert(kModule, __LINE__);
        return nullptr;
    }
    return position > 0 ? m_storage[position - 1] : nullptr;
}

void CSortedNodeVector::Reserved() {}

void CSortedNodeVector::Trim()
{
    // The storage holds exactly the present nodes: trimming only gives back
    // spare capacity. Resizing it to size, as the plain vector does, would
    // append null entries that the binary search cannot pass.
    m_storage.shrink_to_fit();
}

void CSortedNodeVector::Copy(const CNodeVector& /*other*/)
{
    ReportAssert(kModule, __LINE__);
}
