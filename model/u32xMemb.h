#pragma once
// A variable-length field holding a set of 32-bit values (group numbers, group
// members, routers of a cluster). Values are stored in network byte order and
// kept sorted by their numeric (host-order) value, so membership is a binary
// search and the stored form is the form sent and saved.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <rapidjson/document.h>

#include "model/VarLenField.h"

class Cu32xMemb : public CVarLenField {
public:
    // The 14-bit length holds at most this many values.
    static constexpr uint32_t kMaxValues = kLengthMask / 4;
    // CreateFromPacked reads no more values than this.
    static constexpr size_t kMaxPackedValues = 256;

    Cu32xMemb();
    Cu32xMemb(const Cu32xMemb& other);
    ~Cu32xMemb() override;

    size_t GetMemorySize() const override;
    uint8_t* GetData() override;
    const uint8_t* GetData() const override;
    void MessageIn(const CXMsg& msg) override;
    // size in bytes; bytes past the last whole value are ignored.
    void SetFromPacked(const void* source, uint32_t size, void* context) override;
    void Assign(const CVarLenField& other) override;
    virtual uint32_t GetGroupNumber() const;
    virtual bool RemoveMember(uint32_t netValue, bool markChanged);

    // Replaces the values by count network-order values and sorts them.
    void SetFromPacked(uint32_t count, const void* netValues, void* context);
    // Adds host-order values up to the first 0, at most kMaxPackedValues and
    // never more than available.
    void CreateFromPacked(const uint32_t* hostValues, size_t available);

    size_t GetCount() const { return m_Values.size(); }
    const std::vector<uint32_t>& GetValues() const { return m_Values; }
    uint32_t GetAt(size_t index) const;
    bool IsMember(uint32_t netValue) const;
    bool IsMemberHost(uint32_t hostValue) const;
    bool AddMember(uint32_t netValue, bool markChanged);
    bool AddMemberNet(uint32_t netValue, bool markChanged);
    bool ReplaceMember(uint32_t oldNetValue, uint32_t newNetValue);
    void RemoveZeros(bool markChanged);
    void Clear(bool markChanged);
    void Merge(const Cu32xMemb& other, bool markChanged);
    void RemoveAll(const Cu32xMemb& other);
    // Keeps only the values the other set holds too; an empty other empties the set.
    void IntersectWith(const Cu32xMemb& other);
    void CopyTo(const Cu32xMemb& filter, Cu32xMemb& target) const;
    bool AssignIfDifferent(const Cu32xMemb& other, bool markChanged);
    bool Equals(const Cu32xMemb& other) const;

    // Kind 0: decimal numbers, kind 2: comma-separated dotted IPv4 texts.
    void FromText(std::string_view text, int kind);
    // Appends every value, in host order, to a JSON array.
    void Serialize(rapidjson::Value& array, rapidjson::Document::AllocatorType& allocator) const;

private:
    void SortValues();
    void SyncLength() { SetLength(static_cast<uint32_t>(m_Values.size() * 4)); }

    std::vector<uint32_t> m_Values; // network order, ascending by host value
};
