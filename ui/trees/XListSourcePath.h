#pragma once
// The way a node list went down: the root it was given first, then every node
// it was drilled into; the last entry is the node whose content it shows.
// Entries are object references.
#include <cstddef>
#include <cstdint>
#include <vector>

class CXListSourcePath {
public:
    void Clear() { m_Refs.clear(); }
    bool Empty() const { return m_Refs.empty(); }
    size_t Size() const { return m_Refs.size(); }
    // 0 when the path is empty.
    uint32_t First() const { return m_Refs.empty() ? 0 : m_Refs.front(); }
    uint32_t Last() const { return m_Refs.empty() ? 0 : m_Refs.back(); }
    // The list went below its root: Back and Escape have somewhere to go.
    bool HasDistinctEnds() const { return !m_Refs.empty() && m_Refs.front() != m_Refs.back(); }
    bool Contains(uint32_t ref) const;
    // Appends the reference unless the path holds it already.
    void Append(uint32_t ref);
    void RemoveLast();
    const std::vector<uint32_t>& Refs() const { return m_Refs; }

private:
    std::vector<uint32_t> m_Refs;
};
