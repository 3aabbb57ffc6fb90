#include "foundation/ByteBag.h"

#include <algorithm>
#include <arpa/inet.h>
#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <limits>

#include "foundation/Diagnostics.h"
#include "platform/TimeFormat.h"
#include "platform/TimeZone.h"
#include "platform/WallClock.h"

namespace {

// Tag 1 and address 2 of the last stored message, across all bags: a repeat
// is merged only when it also carries these.
std::atomic<uint64_t> g_LastTagAndAddress{0};

uint64_t PackTagAndAddress(uint32_t tag1, uint32_t address2) { return static_cast<uint64_t>(tag1) << 32 | address2; }

// An empty message still takes one byte of the ring, so the ring bounds the
// number of entries as well as their bytes.
size_t Occupied(const ByteBagEntry& entry) { return std::max<size_t>(entry.byteCount, 1); }

__attribute__((format(printf, 2, 3))) void AppendFormat(std::string& out, const char* format, ...)
{
    char buffer[256];
    va_list args;
    va_start(args, format);
    const int length = std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    if (length > 0)
        out.append(buffer, std::min(static_cast<size_t>(length), sizeof buffer - 1));
}

void AppendTime(std::string& out, int32_t time)
{
    std::tm fields{};
    if (platform::UtcFields(time, fields))
        out += platform::FormatTimeFields("%d/%m/%y %H:%M:%S", fields, 32);
}

int64_t FloorDiv(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0)) ? 1 : 0); }

// Days from 1970-01-01 of a proleptic Gregorian date (month 1-12).
int64_t DaysFromCivil(int64_t year, int64_t month, int64_t day)
{
    year -= month <= 2 ? 1 : 0;
    const int64_t era = FloorDiv(year, 400);
    const int64_t yearOfEra = year - era * 400;
    const int64_t dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468;
}

int32_t NowSeconds(uint16_t* milliseconds = nullptr)
{
    const platform::WallClockReading now = platform::WallClockNow();
    if (milliseconds != nullptr)
        *milliseconds = static_cast<uint16_t>(now.milliseconds);
    return static_cast<int32_t>(std::clamp<int64_t>(now.seconds, 0, std::numeric_limits<int32_t>::max()));
}

} // namespace

// ---------------------------------------------------------------------------
// Entry

void ByteBagEntry::ToText(std::string& out) const
{
    out.clear();
    AppendFormat(out, "%u,%u,", sequence, static_cast<unsigned>(byteCount));
    if (bytes != nullptr)
        for (uint16_t i = 0; i < byteCount; ++i)
            out += bytes[i] == ',' ? ' ' : static_cast<char>(bytes[i]);
    out += ',';
    AppendTime(out, time);
    // The source word is never written.
    AppendFormat(out, ",%u,%u,0,%u,%u,%u,%u,%u,%u,%u,%u,", static_cast<unsigned>(milliseconds), repeatCount,
                 ntohl(address), tag1, tag2, static_cast<unsigned>(tag3), ntohl(address2), static_cast<unsigned>(tag4),
                 tag5, tag6);
    AppendTime(out, secondTime);
}

void ByteBagEntry::Free()
{
    if (ownedBytes != nullptr && bytes == ownedBytes.get())
        bytes = nullptr;
    ownedBytes.reset();
}

// ---------------------------------------------------------------------------
// Bag

CByteBag::CByteBag(uint32_t bufferBytes, uint16_t entryLimit) { Resize(bufferBytes, entryLimit); }

CByteBag::CByteBag(const CByteBag& other) { CopyFrom(other); }

CByteBag& CByteBag::operator=(const CByteBag& other)
{
    CopyFrom(other);
    return *this;
}

CByteBag::~CByteBag() = default;

void CByteBag::CopyFrom(const CByteBag& other)
{
    if (&other == this)
        return;
    m_Buffer.reset();
    if (other.m_Buffer != nullptr) {
        m_Buffer = std::make_unique_for_overwrite<uint8_t[]>(other.m_BufferSize);
        std::memcpy(m_Buffer.get(), other.m_Buffer.get(), other.m_BufferSize);
    }
    m_BufferSize = other.m_BufferSize;
    m_EntryLimit = other.m_EntryLimit;
    m_NextSequence = other.m_NextSequence;
    m_DroppedCount = other.m_DroppedCount;
    m_EntryCount = other.m_EntryCount;
    m_MaxEntryCount = other.m_MaxEntryCount;
    m_NoTrim = other.m_NoTrim;
    m_Entries = other.m_Entries;
    const uint8_t* otherStart = other.m_Buffer.get();
    for (Entry& entry : m_Entries)
        if (entry.bytes != nullptr && otherStart != nullptr && entry.bytes >= otherStart &&
            entry.bytes < otherStart + other.m_BufferSize)
            entry.bytes = m_Buffer.get() + (entry.bytes - otherStart);
    if (m_EntryCount != m_Entries.size()) {
        ReportAssert("ByteBag", __LINE__);
        m_EntryCount = static_cast<uint32_t>(m_Entries.size());
    }
}

void CByteBag::Resize(uint32_t bufferBytes, uint16_t entryLimit)
{
    m_EntryLimit = std::min(entryLimit, kMaxEntryLimit);
    m_BufferSize = std::min(std::max(bufferBytes, 10u * m_EntryLimit), kMaxBufferBytes);
    m_Buffer = std::make_unique_for_overwrite<uint8_t[]>(m_BufferSize);
    Clear();
}

void CByteBag::Clear()
{
    m_Entries.clear();
    m_EntryCount = 0;
    m_DroppedCount = 0;
}

bool CByteBag::AddEntry(const uint8_t* bytes, uint16_t count, uint32_t address, uint32_t source, int32_t time,
                        uint32_t tag1, uint32_t tag2, uint16_t tag3, uint32_t address2, uint16_t tag4, uint32_t tag5,
                        uint32_t tag6, int32_t secondTime, bool mergeRepeats)
{
    if (m_Buffer == nullptr || bytes == nullptr || count > m_EntryLimit) {
        ReportAssert("ByteBag", __LINE__);
        return false;
    }
    const uint64_t tagAndAddress = PackTagAndAddress(tag1, address2);
    if (mergeRepeats && IsRepeatOfLast(bytes, count, address) &&
        g_LastTagAndAddress.load(std::memory_order_relaxed) == tagAndAddress) {
        Entry& last = m_Entries.back();
        ++last.repeatCount;
        last.time = NowSeconds();
        return true;
    }
    uint8_t* place = AllocateSpace(count);
    if (place == nullptr) {
        ReportAssert("ByteBag", __LINE__);
        return false;
    }
    Entry entry;
    entry.sequence = m_NextSequence++;
    entry.byteCount = std::min(count, m_EntryLimit);
    if (time < 0)
        time = 0;
    if (time == 0)
        time = NowSeconds(&entry.milliseconds);
    entry.time = time;
    entry.secondTime = secondTime < 0 ? 0 : secondTime;
    entry.source = source;
    entry.address = address;
    entry.tag1 = tag1;
    entry.tag2 = tag2;
    entry.tag3 = tag3;
    entry.address2 = address2;
    entry.tag4 = tag4;
    entry.tag5 = tag5;
    entry.tag6 = tag6;
    std::memcpy(place, bytes, entry.byteCount);
    entry.bytes = place;
    m_Entries.push_back(std::move(entry));
    ++m_EntryCount;
    g_LastTagAndAddress.store(tagAndAddress, std::memory_order_relaxed);
    // A maximum below four still drops one entry, so that it holds.
    if (m_MaxEntryCount != 0 && m_NoTrim == 0 && m_EntryCount >= m_MaxEntryCount)
        DropOldest(std::max<uint32_t>(m_MaxEntryCount / 4, 1));
    return true;
}

bool CByteBag::IsRepeatOfLast(const uint8_t* bytes, uint16_t count, uint32_t address) const
{
    if (m_Entries.empty())
        return false;
    const Entry& last = m_Entries.back();
    if (last.byteCount != count || last.repeatCount == 0xFFFFFFFFu || last.address != address)
        return false;
    if (last.bytes == nullptr) {
        ReportAssert("ByteBag", __LINE__);
        return false;
    }
    // In 64 bits: a time near the end of the 32-bit range must not wrap.
    if (static_cast<int64_t>(last.time) + 1 < NowSeconds())
        return false;
    if (count > 0 && (bytes == nullptr || std::memcmp(last.bytes, bytes, count) != 0))
        return false;
    return true;
}

uint8_t* CByteBag::AllocateSpace(uint16_t count)
{
    if (count > m_EntryLimit || m_Buffer == nullptr) {
        ReportAssert("ByteBag", __LINE__);
        return nullptr;
    }
    const size_t needed = std::max<size_t>(count, 1);
    if (needed > m_BufferSize) {
        ReportAssert("ByteBag", __LINE__);
        return nullptr;
    }
    uint8_t* const start = m_Buffer.get();
    if (m_Entries.empty())
        return start;
    const Entry& newest = m_Entries.back();
    uint8_t* const end = start + (newest.bytes - start) + Occupied(newest);
    uint8_t* place;
    if (static_cast<size_t>(end - start) + needed <= m_BufferSize) {
        // The oldest bytes lie above the newest (the ring has wrapped) and in the way.
        const uint8_t* oldest = m_Entries.front().bytes;
        if (oldest > newest.bytes && oldest < end + needed)
            DiscardOldest();
        place = end;
    } else {
        DiscardOldest();
        place = start;
    }
    // The chunks dropped above always clear the place; this only guards it.
    while (!m_Entries.empty() && m_Entries.front().bytes >= place && m_Entries.front().bytes < place + needed) {
        ReportAssert("ByteBag", __LINE__);
        m_Entries.pop_front();
        --m_EntryCount;
        ++m_DroppedCount;
    }
    return place;
}

void CByteBag::DiscardOldest()
{
    const size_t chunk = std::max<size_t>({3u * static_cast<size_t>(m_EntryLimit), m_BufferSize / 4, 1});
    size_t freed = 0;
    uint32_t removed = 0;
    while (!m_Entries.empty() && freed < chunk) {
        freed += Occupied(m_Entries.front());
        m_Entries.pop_front();
        ++removed;
    }
    m_EntryCount -= std::min(removed, m_EntryCount);
    m_DroppedCount += removed;
}

uint32_t CByteBag::DropOldest(uint32_t n)
{
    if (n >= m_EntryCount) {
        Clear();
        return 0;
    }
    for (uint32_t i = 0; i < n && !m_Entries.empty(); ++i)
        m_Entries.pop_front();
    m_EntryCount -= n;
    m_DroppedCount = n;
    return m_EntryCount;
}

const CByteBag::Entry* CByteBag::GetEntry(uint32_t i) const
{
    if (i >= m_EntryCount || i >= m_Entries.size())
        return nullptr;
    return &m_Entries[i];
}

// ---------------------------------------------------------------------------
// Text lines

int32_t ParseBagTime(std::string_view text, int32_t& time)
{
    const std::string copy(text);
    unsigned day = 0, month = 0, year = 0, hour = 0, minute = 0, second = 0;
    const int fields = std::sscanf(copy.c_str(), "%u/%u/%u %u:%u:%u", &day, &month, &year, &hour, &minute, &second);
    int64_t seconds = -1;
    if (fields == 6) {
        // Out-of-range fields carry over, as the C run time's conversion does.
        const int64_t monthIndex = static_cast<int64_t>(month) - 1;
        const int64_t carry = FloorDiv(monthIndex, 12);
        const int64_t days = DaysFromCivil(2000 + static_cast<int64_t>(year) + carry, monthIndex - 12 * carry + 1, 1) +
                             static_cast<int64_t>(day) - 1;
        seconds = days * 86400 + static_cast<int64_t>(hour) * 3600 + static_cast<int64_t>(minute) * 60 + second;
    }
    if (seconds < 0 || seconds > std::numeric_limits<int32_t>::max()) {
        ReportAssert("ByteBag", __LINE__);
        DIAG_LOG(DF_INFO, DL_ERROR, 0, "failed to parse time string %s", copy.c_str());
        time = 0;
        return 0;
    }
    time = static_cast<int32_t>(seconds);
    return time;
}

bool CByteBag::AddFromText(std::string_view line, bool requireAll)
{
    // Sequence number (the bag numbers anew), byte count, then the rest of the line.
    const std::string head(line);
    unsigned sequence = 0, count = 0;
    int restStart = -1;
    if (std::sscanf(head.c_str(), "%u,%u,%n", &sequence, &count, &restStart) < 2)
        return false;
    if (count == 0)
        return false;
    std::string_view rest = restStart >= 0 ? line.substr(static_cast<size_t>(restStart)) : std::string_view();
    rest = rest.substr(0, rest.find('\n'));
    // The bytes, then a comma, then the other fields.
    if (rest.size() <= static_cast<size_t>(count) + 1) {
        DIAG_LOG(DF_INFO, DL_ERROR, 0, "Discarded malformated message with id %u", sequence);
        return false;
    }
    const std::string_view bytes = rest.substr(0, count);
    std::string_view remainder = rest.substr(static_cast<size_t>(count) + 1);

    // The time field runs to the next comma; a short one keeps only its clock time.
    const size_t comma = remainder.find(',');
    const std::string_view field = remainder.substr(0, comma);
    std::string timeText;
    if (field.size() >= 16) {
        timeText = remainder.substr(0, 17);
    } else {
        char first[32] = {}, clock[32] = {};
        const std::string copy(field);
        if (std::sscanf(copy.c_str(), "%31s %31s", first, clock) == 2)
            timeText = std::string("00/00/00 ") + clock;
        else
            timeText = "00/00/00 00:00:00";
    }
    std::string others(comma == std::string_view::npos ? std::string_view() : remainder.substr(comma + 1));
    if (!others.empty() && others[0] == ',')
        others = "0" + others;

    unsigned milliseconds = 0, repeat = 0, source = 0, address = 0, tag1 = 0, tag2 = 0, tag3 = 0, address2 = 0,
             tag4 = 0, tag5 = 0, tag6 = 0;
    char secondTimeText[21] = {};
    const int fields = std::sscanf(others.c_str(), "%u,%u,%u,%u,%u,%u,%u,%u,%u,%u,%u,%20[^\n]", &milliseconds,
                                   &repeat, &source, &address, &tag1, &tag2, &tag3, &address2, &tag4, &tag5, &tag6,
                                   secondTimeText);
    int32_t time = 0, secondTime = 0;
    ParseBagTime(timeText, time);
    // Lines of the shorter form have no second time to convert.
    if (fields == 12)
        ParseBagTime(secondTimeText, secondTime);
    if (fields < (requireAll ? 12 : 11))
        return false;
    if (count > m_EntryLimit) {
        ReportAssert("ByteBag", __LINE__);
        return false;
    }
    return AddEntry(reinterpret_cast<const uint8_t*>(bytes.data()), static_cast<uint16_t>(count), htonl(address),
                    source, time, tag1, tag2, static_cast<uint16_t>(tag3), htonl(address2),
                    static_cast<uint16_t>(tag4), tag5, tag6, secondTime, true);
}
