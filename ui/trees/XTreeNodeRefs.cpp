#include "ui/trees/XTreeNodeRefs.h"

#include "model/XNode.h"
#include "ui/kit/ObjectRefs.h"

uint32_t CXTreeNodeRefs::RefFor(const CXNode* node)
{
    if (node == nullptr)
        return kNone;
    const uint64_t serial = node->GetSerialNumber();
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto found = m_bySerial.find(serial);
    if (found != m_bySerial.end())
        return found->second;
    const uint32_t ref = ObjectRefs::RefFor(node);
    m_bySerial.emplace(serial, ref);
    m_byRef.emplace(ref, Entry{node, serial});
    return ref;
}

uint32_t CXTreeNodeRefs::Find(const CXNode* node) const
{
    if (node == nullptr)
        return kNone;
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto found = m_bySerial.find(node->GetSerialNumber());
    return found != m_bySerial.end() ? found->second : kNone;
}

CXNode* CXTreeNodeRefs::Resolve(uint32_t ref) const
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_byRef.find(ref) == m_byRef.end())
            return nullptr;
    }
    return ObjectRefs::Resolve(ref);
}

void CXTreeNodeRefs::Forget(uint32_t ref)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto found = m_byRef.find(ref);
    if (found == m_byRef.end())
        return;
    m_bySerial.erase(found->second.serial);
    m_byRef.erase(found);
}

void CXTreeNodeRefs::Clear()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_byRef.clear();
    m_bySerial.clear();
}
