/*
 * Keeps a sorted list of 32-bit values in network byte order and edits it through set operations,
 * messages and text. The lookups and set operations rely on the HostLess order, so code that
 * writes values either inserts at the right place or sorts afterwards. The byte length is kept
 * apart from the vector and has to be brought back in step by SyncLength after a change of size.
 * Flags in m_flags record separately that the field has changed and that it needs saving.
 */
#include "model/u32xMemb.h"

#include <arpa/inet.h>
#include <algorithm>
#include <cstring>
#include <iterator>

#include "foundation/Diagnostics.h"
#include "foundation/IPv4.h"
#include "model/SysXMessageNames.h"
#include "model/SysXMessageWrapper.h"
#include "model/XNode.h"

namespace {
constexpr const char* kModule = "u32xMemb";
constexpr uint32_t kMessageTraceFeature = DF_QUEUES | 0x4000;

// Stored values can't be compared directly on a little-endian host: 1 is held as 0x01000000 and
// 256 as 0x00010000, so a plain comparison would put 256 before 1.
bool HostLess(uint32_t a, uint32_t b)
{
    return ntohl(a) < ntohl(b);
}
} // namespace

Cu32xMemb::Cu32xMemb() = default;

Cu32xMemb::Cu32xMemb(const Cu32xMemb& other) : CVarLenField(other)
{
    // The leading integer selects the overload that counts values, not bytes. An empty source
    // compares equal to the new list and returns early there.
    SetFromPacked(static_cast<uint32_t>(other.m_Values.size()), other.m_Values.data(), nullptr);
}

Cu32xMemb::~Cu32xMemb() = default;

size_t Cu32xMemb::GetMemorySize() const
{
    return sizeof(*this) + GetLength();
}

uint8_t* Cu32xMemb::GetData()
{
    // Null for an empty list, which Assign reads as no values. Writing through this pointer
    // bypasses the sort order that the binary searches need.
    return m_Values.empty() ? nullptr : reinterpret_cast<uint8_t*>(m_Values.data());
}

const uint8_t* Cu32xMemb::GetData() const
{
    return m_Values.empty() ? nullptr : reinterpret_cast<const uint8_t*>(m_Values.data());
}

uint32_t Cu32xMemb::GetGroupNumber() const
{
    // The plain list belongs to no group. Derived classes can return their own number, which
    // IsMember puts in its error log.
    return 0;
}

void Cu32xMemb::SortValues()
{
    std::stable_sort(m_Values.begin(), m_Values.end(), HostLess);
}

void Cu32xMemb::SetFromPacked(const void* source, uint32_t size, void* context)
{
    // With the count first this calls the other overload and not itself; 10 bytes give 2 values.
    SetFromPacked(size / 4, source, context);
}

void Cu32xMemb::SetFromPacked(uint32_t count, const void* netValues, void* context)
{
    // The limit keeps the byte length within its 14 bits: 4095 values take 16380 bytes, while 4096
    // would need 16384, one more than fits. A refused call leaves the list as it was.
    if ((count > 0 && netValues == nullptr) || count > kMaxValues) {
        ReportAssert(kModule, __LINE__);
        return;
    }
    std::vector<uint32_t> values(count);
    if (count > 0)
        std::memcpy(values.data(), netValues, 4u * count);
    // Sorted before the comparison, so the same values in another order count as no change.
    // Duplicates are kept.
    std::stable_sort(values.begin(), values.end(), HostLess);
    if (values == m_Values)
        return;
    // Has to be read before kChanged is set below, because CheckAndAddFieldsChanged is given the
    // earlier state.
    const bool changedBefore = IsChanged();
    m_Values.swap(values);
    SyncLength();
    m_flags |= kModifiedSinceSave;
    // The context serves only as a yes or no here: its content is not read, and null leaves
    // kChanged untouched.
    if (context != nullptr)
        m_flags |= kChanged;
    CheckAndAddFieldsChanged(changedBefore);
}

void Cu32xMemb::CreateFromPacked(const uint32_t* hostValues, size_t available)
{
    if (hostValues == nullptr) {
        if (available > 0)
            ReportAssert(kModule, __LINE__);
        return;
    }
    const size_t limit = std::min(available, kMaxPackedValues);
    // The index is tested before the value is read, so a list without a closing 0 stops at the
    // limit. Values are added to those already held.
    for (size_t i = 0; i < limit && hostValues[i] != 0; ++i) {
        const uint32_t value = htonl(hostValues[i]);
        if (!IsMember(value))
            AddMember(value, false);
    }
}

uint32_t Cu32xMemb::GetAt(size_t index) const
{
    if (index >= m_Values.size()) {
        ReportAssert(kModule, __LINE__);
        return 0xFFFFFFFF;
    }
    return m_Values[index];
}

bool Cu32xMemb::IsMember(uint32_t netValue) const
{
    const auto range = std::equal_range(m_Values.begin(), m_Values.end(), netValue, HostLess);
    const auto found = static_cast<unsigned>(std::distance(range.first, range.second));
    if (found > 1)
        DIAG_LOG(DF_GROUPS, DL_ERROR, 0, "Cu32xMemb::IsMember - G:%u - Member:%u, Count:%u", GetGroupNumber(),
                 ntohl(netValue), found);
    return found > 0;
}

bool Cu32xMemb::IsMemberHost(uint32_t hostValue) const
{
    return IsMember(htonl(hostValue));
}

bool Cu32xMemb::AddMember(uint32_t netValue, bool markChanged)
{
    if (IsMember(netValue))
        return false;
    // Tested after the membership check, so adding a value already held to a full list just
    // returns false without a report.
    if (m_Values.size() >= kMaxValues) {
        ReportAssert(kModule, __LINE__);
        return false;
    }
    // After the equal ones: the same place a stable re-sort would give it.
    m_Values.insert(std::upper_bound(m_Values.begin(), m_Values.end(), netValue, HostLess), netValue);
    SyncLength();
    if (markChanged)
        MarkChangedAndCount();
    m_flags |= kModifiedSinceSave;
    return true;
}

bool Cu32xMemb::AddMemberNet(uint32_t netValue, bool markChanged)
{
    if (netValue == 0)
        ReportAssert(kModule, __LINE__);
    return AddMember(netValue, markChanged);
}

bool Cu32xMemb::RemoveMember(uint32_t netValue, bool markChanged)
{
    const auto range = std::equal_range(m_Values.begin(), m_Values.end(), netValue, HostLess);
    if (range.first == range.second)
        return false;
    // Erases the whole run of equal values, so no duplicate of the removed value stays behind.
    m_Values.erase(range.first, range.second);
    SyncLength();
    if (markChanged)
        MarkChangedAndCount();
    m_flags |= kModifiedSinceSave;
    return true;
}

bool Cu32xMemb::ReplaceMember(uint32_t oldNetValue, uint32_t newNetValue)
{
    if (m_Values.empty())
        return false;
    const auto range = std::equal_range(m_Values.begin(), m_Values.end(), oldNetValue, HostLess);
    if (range.first == range.second)
        return false;
    if (std::distance(range.first, range.second) > 1)
        ReportAssert(kModule, __LINE__);
    std::fill(range.first, range.second, newNetValue);
    // The new value was written in the old one's place: replacing 5 by 50 in 5, 10, 20 gives 50,
    // 10, 20 until this sort. The length stays the same and needs no update.
    SortValues();
    MarkChangedAndCount();
    m_flags |= kModifiedSinceSave;
    return true;
}

void Cu32xMemb::RemoveZeros(bool markChanged)
{
    const size_t before = m_Values.size();
    // Zero is the same in both byte orders, so no conversion is needed, and the remaining values
    // keep their order.
    m_Values.erase(std::remove(m_Values.begin(), m_Values.end(), 0u), m_Values.end());
    if (m_Values.size() == before)
        return;
    SyncLength();
    const bool changedBefore = IsChanged();
    if (markChanged)
        m_flags |= kChanged;
    m_flags |= kModifiedSinceSave;
    CheckAndAddFieldsChanged(changedBefore);
}

void Cu32xMemb::Clear(bool markChanged)
{
    // Clearing a list that is already empty sets neither the change nor the save flag.
    if (!m_Values.empty()) {
        // Counted once, like every other change, and kept for the next save:
        // an emptied list must reach the file too.
        if (markChanged)
            MarkChangedAndCount();
        m_flags |= kModifiedSinceSave;
    }
    m_Values.clear();
    SyncLength();
}

void Cu32xMemb::Merge(const Cu32xMemb& other, bool markChanged)
{
    // The union is built in a copy, so one that exceeds kMaxValues can be refused with this list
    // untouched.
    std::vector<uint32_t> merged(m_Values);
    merged.insert(merged.end(), other.m_Values.begin(), other.m_Values.end());
    std::stable_sort(merged.begin(), merged.end(), HostLess);
    // Drops only neighbouring duplicates, so it depends on the sort just before.
    merged.erase(std::unique(merged.begin(), merged.end()), merged.end());
    merged.erase(std::remove(merged.begin(), merged.end(), 0u), merged.end());
    if (merged.size() > kMaxValues) {
        ReportAssert(kModule, __LINE__);
        return;
    }
    const size_t before = m_Values.size();
    m_Values.swap(merged);
    SyncLength();
    if (m_Values.size() == before)
        return;
    if (markChanged)
        MarkChangedAndCount();
    m_flags |= kModifiedSinceSave;
}

void Cu32xMemb::RemoveAll(const Cu32xMemb& other)
{
    std::vector<uint32_t> kept;
    // Both inputs must be in HostLess order. The result goes to a separate vector because it may
    // not overlap them; 1, 2, 3 without 2 leaves 1, 3.
    std::set_difference(m_Values.begin(), m_Values.end(), other.m_Values.begin(), other.m_Values.end(),
                        std::back_inserter(kept), HostLess);
    m_Values.swap(kept);
    SyncLength();
}

void Cu32xMemb::IntersectWith(const Cu32xMemb& other)
{
    if (&other == this)
        return;
    std::vector<uint32_t> kept;
    std::set_intersection(m_Values.begin(), m_Values.end(), other.m_Values.begin(), other.m_Values.end(),
                          std::back_inserter(kept), HostLess);
    // What is kept is always a part of the present list, so an equal size means nothing was
    // dropped.
    if (kept.size() == m_Values.size())
        return;
    m_Values.swap(kept);
    SyncLength();
    m_flags |= kModifiedSinceSave;
}

void Cu32xMemb::CopyTo(const Cu32xMemb& filter, Cu32xMemb& target) const
{
    if (&target == this)
        return;
    std::vector<uint32_t> values;
    // An empty filter means no filtering here, the opposite of IntersectWith, where an empty set
    // removes everything.
    if (filter.m_Values.empty())
        values = m_Values;
    else
        std::set_intersection(m_Values.begin(), m_Values.end(), filter.m_Values.begin(), filter.m_Values.end(),
                              std::back_inserter(values), HostLess);
    target.m_Values.swap(values);
    target.SyncLength();
}

void Cu32xMemb::Assign(const CVarLenField& other)
{
    if (&other == this)
        return;
    // Works on the raw bytes because the other field may be of a different class; its values are
    // therefore sorted again below.
    const uint8_t* data = other.GetData();
    const uint32_t count = data != nullptr ? other.GetLength() / 4 : 0;
    std::vector<uint32_t> values(count);
    if (count > 0)
        std::memcpy(values.data(), data, 4u * count);
    std::stable_sort(values.begin(), values.end(), HostLess);
    const bool sameValues = values == m_Values;
    m_Values.swap(values);
    SyncLength();
    // The length is part of m_flags, so SyncLength has to run before this comparison. Equal values
    // with different flags still count as a change.
    if (sameValues && other.GetFlags() == m_flags)
        return;
    AddFieldsChanged();
    // The other's flags, but this field's own change and save bookkeeping: it
    // has just been counted as changed, and only its list knows what it marked
    // as pending.
    m_flags = (other.GetFlags() & ~(kChanged | kSavePending | kLengthMask)) | (m_flags & kSavePending) | kChanged |
              kModifiedSinceSave | (GetLength() & kLengthMask);
}

bool Cu32xMemb::AssignIfDifferent(const Cu32xMemb& other, bool markChanged)
{
    if (Equals(other))
        return false;
    m_Values = other.m_Values;
    SyncLength();
    if (markChanged)
        MarkChangedAndCount();
    m_flags |= kModifiedSinceSave;
    return true;
}

bool Cu32xMemb::Equals(const Cu32xMemb& other) const
{
    // Both lists are sorted, so comparing them element by element ignores the order of adding.
    // Flags play no part, unlike in Assign.
    return m_Values == other.m_Values;
}

void Cu32xMemb::MessageIn(const CXMsg& msg)
{
    if (DiagShouldLog(kMessageTraceFeature, DL_WARNING)) {
        const CXNode* node = GetNode();
        DiagLog(kMessageTraceFeature, DL_WARNING, 0, "\x1b" "32m@Cu32xMemb::MessageIn -message for %s",
                             node != nullptr ? node->GetName().c_str() : "m_pNode==NULL");
    }
    const uint16_t size = msg.GetPayloadSize();
    if (size % 4 != 0) {
        ReportAssert(kModule, __LINE__);
        return;
    }
    uint32_t operation = 0;
    if (!msg.TryGetOperation(operation))
        return;
    // The message number is in the upper 16 bits of the operation; the lower 16 are ignored here.
    switch (operation >> 16) {
    case SysXBrowseSetVarLenField:
    case SysXBrowseFileVarLenField:
    case SysXUIBrowseSetLocalGroupMembers:
    case SysXUIBrowseSetGlobalGroupMembers:
        // An empty payload passes a count of 0 and empties the list. The null context means
        // received values are marked for saving but not as changed.
        SetFromPacked(static_cast<uint32_t>(size / 4), size > 0 ? msg.GetPayload() : nullptr, nullptr);
        break;
    default:
        break;
    }
}

void Cu32xMemb::FromText(std::string_view text, int kind)
{
    if (kind != 0 && kind != 2) {
        // Unsupported kinds change nothing.
        ReportAssert(kModule, __LINE__);
        return;
    }
    // Runs only after the kind is accepted; from here on the old values are gone, even if the text
    // holds none.
    Clear(true);
    if (kind == 0) {
        size_t i = 0;
        while (i < text.size()) {
            // Any character that is not a digit separates numbers, so "12-15" gives 12 and 15.
            if (text[i] < '0' || text[i] > '9') {
                ++i;
                continue;
            }
            uint64_t value = 0;
            bool tooLarge = false;
            for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
                value = value * 10 + static_cast<uint64_t>(text[i] - '0');
                if (value > 0xFFFFFFFFu) {
                    tooLarge = true;
                    // Held at the limit so that further digits can't overflow the 64 bits, while
                    // the loop still consumes the rest of the number. 4294967296 is the first
                    // value to get here.
                    value = 0xFFFFFFFFu;
                }
            }
            if (tooLarge) {
                // No 32-bit value: skipped rather than cut to a different number.
                ReportAssert(kModule, __LINE__);
                continue;
            }
            AddMemberNet(htonl(static_cast<uint32_t>(value)), true);
        }
    } else {
        size_t start = 0;
        while (start <= text.size()) {
            size_t end = text.find(',', start);
            if (end == std::string_view::npos)
                end = text.size();
            std::string_view item = text.substr(start, end - start);
            while (!item.empty() && (item.front() == ' ' || item.front() == '\t'))
                item.remove_prefix(1);
            while (!item.empty() && (item.back() == ' ' || item.back() == '\t'))
                item.remove_suffix(1);
            if (!item.empty())
                AddMember(IPv4::Parse(item).Stored(), true);
            start = end + 1;
        }
    }
    SortValues();
}

void Cu32xMemb::Serialize(rapidjson::Value& array, rapidjson::Document::AllocatorType& allocator) const
{
    // RapidJSON's PushBack requires an array, so another type is reported and left unchanged.
    if (!array.IsArray()) {
        ReportAssert(kModule, __LINE__);
        return;
    }
    for (uint32_t value : m_Values)
        array.PushBack(rapidjson::Value(static_cast<unsigned>(ntohl(value))), allocator);
}
