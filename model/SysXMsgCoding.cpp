/*
 * Prepares system messages for the wire and restores them, in two independent steps: turning the
 * structural words between host and network order in place, and run-length coding the body into a
 * second buffer. ToHostOrder and ToNetworkOrder follow the header, address chain, operation, data
 * and time-stamp words by the same rules and return the payload's word index, where the public
 * converters may turn one embedded message. Other payload bytes stay as they are. The
 * message-level coding functions leave the header uncoded, because its length and compressed bit
 * tell the receiver how to read the rest.
 */
#include "model/SysXMsgCoding.h"

#include <algorithm>
#include <arpa/inet.h>
#include <bit>
#include <cstring>

#include "foundation/Diagnostics.h"
#include "model/SysXMessageNames.h"
#include "model/SysXMessageWrapper.h"

namespace {
constexpr const char* kModule = "SysXMessageWrapper";
// A data byte of this value cannot stand for itself. It is coded as a run even when alone, so a
// single 0xAA becomes AA 01 AA.
constexpr uint8_t kRunMarker = 0xAA;
constexpr size_t kMaxRun = 253;

// The operation word must be in host order here, because the command is taken from its upper half.
bool EmbedsMessage(uint32_t operation)
{
    const uint32_t cmd = operation >> 16;
    return cmd == SysXUIBrowseGet || cmd == SysXUIBrowseGetRecursive || cmd == SysXUIBrowseReply ||
           cmd == SysXBrowseGetVarLenField;
}

// One message's structural words to host order, never touching a word beyond
// limit bytes (the message's own length, or what is left of the outer one).
// Returns the word index of the payload, or 0 when nothing was converted.
size_t ToHostOrder(SysXMsg* words, size_t limit, bool* embeds)
{
    *embeds = false;
    if (limit < 4)
        return 0;
    // Kept in a local and written back only after the length checks, so a refused message stays
    // untouched.
    const uint32_t networkHeader = words[0];
    const uint32_t length = ntohl(networkHeader) & SYSX_HDR_LENGTH;
    // Word 2 lies inside the message only from 12 bytes on, hence the length test before it is
    // read.
    if (length >= 12 && length <= limit && (ntohl(words[2]) >> 16) == SysXDisco)
        return 0; // discovery messages stay in network order
    if (length < SYSXMSGSIZE_MIN || length > limit)
        return 0;
    // Rounds down to whole words: a length of 14 gives 3, and the last two bytes are never turned.
    const size_t count = length / 4;
    words[0] = ntohl(networkHeader);
    const uint32_t header = words[0];
    // Counts the stretches of address words still open; a word without the MORE bit closes one. A
    // range bit makes it two, since range-end words follow the chain. Example: word 1 has MORE,
    // word 2 has RANGE only (2, then 1), word 3 is the range end without MORE (0), and the walk
    // stops with i = 4.
    int more = (header & SYSX_HDR_ADDRESS_FOLLOWS) ? 1 : 0;
    size_t i = 1;
    while (more != 0 && i < count) {
        words[i] = ntohl(words[i]);
        if (words[i] & SYSX_ADDR_RANGE)
            more = 2;
        if (!(words[i] & SYSX_ADDR_MORE))
            --more;
        ++i;
    }
    // Without an operation word there is no data or time-stamp word either, so the payload starts
    // right here.
    if (!(header & SYSX_HDR_HAS_OPERATION) || i >= count)
        return i;
    words[i] = ntohl(words[i]);
    *embeds = EmbedsMessage(words[i]);
    ++i;
    if ((header & SYSX_HDR_HAS_DATA) && i < count) {
        words[i] = ntohl(words[i]);
        ++i;
    }
    if ((header & SYSX_HDR_HAS_TIMESTAMP) && i < count) {
        words[i] = ntohl(words[i]);
        ++i;
    }
    return i;
}

// The same walk from host order to network order: it reads each structural
// word before turning it, so the receiver's walk meets the same words.
size_t ToNetworkOrder(SysXMsg* words, size_t limit, bool* embeds)
{
    *embeds = false;
    if (limit < 4)
        return 0;
    const uint32_t header = words[0];
    const uint32_t length = header & SYSX_HDR_LENGTH;
    if (length >= 12 && length <= limit && (ntohl(words[2]) >> 16) == SysXDisco)
        return 0; // a discovery message is held in network order already
    if (length < SYSXMSGSIZE_MIN || length > limit)
        return 0;
    const size_t count = length / 4;
    words[0] = htonl(header);
    int more = (header & SYSX_HDR_ADDRESS_FOLLOWS) ? 1 : 0;
    size_t i = 1;
    while (more != 0 && i < count) {
        // The flag bits are tested on this host-order copy; once the word is turned they would sit
        // in other positions.
        const uint32_t word = words[i];
        if (word & SYSX_ADDR_RANGE)
            more = 2;
        if (!(word & SYSX_ADDR_MORE))
            --more;
        words[i] = htonl(word);
        ++i;
    }
    if (!(header & SYSX_HDR_HAS_OPERATION) || i >= count)
        return i;
    *embeds = EmbedsMessage(words[i]);
    words[i] = htonl(words[i]);
    ++i;
    // The order of the flags is the order of the words in the message: data first, then time
    // stamp.
    for (const uint32_t flag : {SYSX_HDR_HAS_DATA, SYSX_HDR_HAS_TIMESTAMP}) {
        if ((header & flag) && i < count) {
            words[i] = htonl(words[i]);
            ++i;
        }
    }
    return i;
}
} // namespace

// The outer message is converted first, because its operation word decides whether the payload
// holds another message. Only one level of embedding is turned, and a refusal of the embedded
// message does not change the result.
bool SysXMsgToHostOrder(SysXMsg* words, bool recurse)
{
    if (words == nullptr)
        return false;
    const uint32_t length = ntohl(words[0]) & SYSX_HDR_LENGTH;
    if (length >= 12 && length <= SYSXMSGSIZE_MAX && (ntohl(words[2]) >> 16) == SysXDisco)
        return true; // discovery messages stay in network order
    if (length < SYSXMSGSIZE_MIN || length > SYSXMSGSIZE_MAX) {
        DIAG_LOG(DF_TRANSPORT, DL_WARNING, 0, "SysXMsgToHostOrder : bad message length %u", length);
        return false;
    }
    bool embeds = false;
    const size_t payload = ToHostOrder(words, length, &embeds);
    if (embeds && recurse && payload * 4 < length) {
        bool nested = false;
        ToHostOrder(words + payload, length - payload * 4, &nested);
    }
    return true;
}

// A chain word count of 0 marks a message whose parse was refused, so it is reported and not
// converted.
bool SysXMsgToNetworkOrder(CXMsg& message, bool recurse)
{
    SysXMsg* words = message.GetWords();
    if (words == nullptr || message.GetChainWordCount() == 0) {
        ReportAssert(kModule, __LINE__);
        return false;
    }
    // The words converted, and the operation word that decides whether a
    // message is embedded, are those the receiver's walk reaches: a message
    // whose chain bits disagree with its parse still comes back whole.
    const size_t length = words[0] & SYSX_HDR_LENGTH;
    bool embeds = false;
    const size_t payload = ToNetworkOrder(words, length, &embeds);
    if (embeds && recurse) {
        // The operation announces an embedded message but no bytes are left for it. This is
        // reported, yet the outer message is already converted and the result stays true.
        if (payload * 4 >= length) {
            ReportAssert(kModule, __LINE__);
        } else {
            bool nested = false;
            ToNetworkOrder(words + payload, length - payload * 4, &nested);
        }
    }
    return true;
}

// Runs of four or more cost three bytes and so save at least one. Shorter runs stay literal,
// except for the marker value, which is coded as a run at any length.
size_t SysXRleCompress(const uint8_t* source, size_t size, uint8_t* destination, size_t capacity)
{
    size_t out = 0;
    auto emit = [&](uint8_t byte) {
        if (out >= capacity)
            return false;
        destination[out++] = byte;
        return true;
    };
    auto emitRun = [&](size_t count, uint8_t value) {
        return emit(kRunMarker) && emit(static_cast<uint8_t>(count)) && emit(value);
    };

    size_t i = 0;
    while (size - i >= 4) {
        const uint8_t c = source[i];
        const bool runOfFour = source[i + 1] == c && source[i + 2] == c && source[i + 3] == c;
        if (runOfFour || c == kRunMarker) {
            size_t m = 1;
            if constexpr (std::endian::native == std::endian::little) {
                // Records are mostly long runs: eight bytes compared at a time,
                // the first that differs found from the lowest set bit.
                const uint64_t pattern = c * 0x0101010101010101ull;
                while (size - (i + m) >= 8) {
                    uint64_t word = 0;
                    std::memcpy(&word, source + i + m, sizeof word);
                    if (word != pattern)
                        break;
                    m += 8;
                }
            }
            // Finishes the run byte by byte after the eight-byte steps, or measures all of it
            // where those are not compiled in.
            while (i + m < size && source[i + m] == c)
                ++m;
            i += m;
            if (m > kMaxRun) {
                // Leaves a last run of 1 to 253, never 0. Example: m = 600 gives 346 / 253 + 1 = 2
                // full blocks and a rest of 94; m = 506 gives one block and a rest of 253.
                const size_t blocks = (m - 254) / kMaxRun + 1;
                for (size_t k = 0; k < blocks; ++k) {
                    if (!emitRun(kMaxRun, c))
                        return kRleOverflow;
                }
                m -= kMaxRun * blocks;
            }
            if (!emitRun(m, c))
                return kRleOverflow;
        } else {
            // The bytes up to the next run of four or marker stand for
            // themselves: found with one word compare each, copied as a block.
            size_t end = i + 1;
            while (size - end >= 4) {
                const uint8_t d = source[end];
                uint32_t word = 0;
                std::memcpy(&word, source + end, sizeof word);
                if (d == kRunMarker || word == d * 0x01010101u)
                    break;
                ++end;
            }
            const size_t literal = end - i;
            // out never passes capacity, so the unsigned subtraction cannot wrap.
            if (literal > capacity - out)
                return kRleOverflow;
            std::memcpy(destination + out, source + i, literal);
            out += literal;
            i = end;
        }
    }
    // At most three bytes are left, too few for a run of four; only the marker value still needs
    // its three-byte form.
    for (; i < size; ++i) {
        const bool ok = source[i] == kRunMarker ? emitRun(1, kRunMarker) : emit(source[i]);
        if (!ok)
            return kRleOverflow;
    }
    return out;
}

// Alternates between literal blocks and three-byte runs. Both are checked against the remaining
// capacity before anything is written, so a failure leaves only the parts already decoded.
size_t SysXRleExpand(const uint8_t* source, size_t size, uint8_t* destination, size_t capacity)
{
    size_t out = 0;
    for (size_t i = 0; i < size;) {
        if (source[i] != kRunMarker) {
            // The bytes up to the next run stand for themselves: copied as one block.
            const auto* marker = static_cast<const uint8_t*>(std::memchr(source + i, kRunMarker, size - i));
            const size_t literal = (marker != nullptr ? static_cast<size_t>(marker - source) : size) - i;
            if (literal > capacity - out)
                return kRleOverflow;
            std::memcpy(destination + out, source + i, literal);
            out += literal;
            i += literal;
            continue;
        }
        if (size - i < 3)
            return kRleOverflow; // a run cut short
        // The count byte is taken as it is; a count of 0 consumes the three bytes and produces
        // nothing.
        const size_t count = source[i + 1];
        if (count > capacity - out)
            return kRleOverflow;
        std::memset(destination + out, source[i + 2], count);
        out += count;
        i += 3;
    }
    return out;
}

SysXMsg* SysXMsgCompress(SysXMsg* source, SysXMsg* destination, bool networkOrder)
{
    if (source == nullptr || destination == nullptr) {
        ReportAssert(kModule, __LINE__);
        return source;
    }
    const uint32_t header = networkOrder ? ntohl(source[0]) : source[0];
    if (header & SYSX_HDR_COMPRESSED) {
        ReportAssert(kModule, __LINE__);
        return source;
    }
    const uint32_t length = header & SYSX_HDR_LENGTH;
    // A message of header size has no body to code, and the capacity of length - 5 below would
    // wrap for it.
    if (length <= SYSXMSGSIZE_MIN || length > SYSXMSGSIZE_MAX)
        return source;
    // The coded body is used only when strictly shorter, so the coder may stop there.
    const size_t coded = SysXRleCompress(reinterpret_cast<const uint8_t*>(source + 1), length - 4,
                                         reinterpret_cast<uint8_t*>(destination + 1), length - 5);
    if (coded == kRleOverflow)
        return source;
    // The new length counts the header too. Example: a 100-byte message has a 96-byte body and the
    // coder gets 95 bytes of room, so the coded message has at most 99.
    const uint32_t newHeader = (header & ~SYSX_HDR_LENGTH) | ((coded + 4) & SYSX_HDR_LENGTH) | SYSX_HDR_COMPRESSED;
    destination[0] = networkOrder ? htonl(newHeader) : newHeader;
    return destination;
}

SysXMsg* SysXMsgExpand(SysXMsg* source, SysXMsg* destination, bool networkOrder)
{
    if (source == nullptr || destination == nullptr) {
        ReportAssert(kModule, __LINE__);
        return nullptr;
    }
    const uint32_t header = networkOrder ? ntohl(source[0]) : source[0];
    if (!(header & SYSX_HDR_COMPRESSED))
        return source;
    // In a coded message the length field gives the coded size, so it bounds the input and says
    // nothing about the expanded size.
    const uint32_t length = header & SYSX_HDR_LENGTH;
    if (length < SYSXMSGSIZE_MIN || length > SYSXMSGSIZE_MAX) {
        DIAG_LOG(DF_TRANSPORT, DL_WARNING, 0, "SysXMsgExpand : coded message of bad length (%u bytes)", length);
        return nullptr;
    }
    const size_t expanded = SysXRleExpand(reinterpret_cast<const uint8_t*>(source + 1), length - 4,
                                          reinterpret_cast<uint8_t*>(destination + 1), SYSXMSGSIZE_MAX - 4);
    if (expanded == kRleOverflow) {
        DIAG_LOG(DF_TRANSPORT, DL_WARNING, 0,
                 "SysXMsgExpand : coded body of %u bytes is malformed or expands past %u bytes", length,
                 static_cast<unsigned>(SYSXMSGSIZE_MAX));
        return nullptr;
    }
    // Clears the compressed bit along with the old length, so a second call would return the
    // message unchanged. The largest result, 1496 + 4 = 1500, fits the length field.
    const uint32_t newHeader =
        (header & ~SYSX_HDR_LENGTH & ~SYSX_HDR_COMPRESSED) | ((expanded + 4) & SYSX_HDR_LENGTH);
    destination[0] = networkOrder ? htonl(newHeader) : newHeader;
    return destination;
}
