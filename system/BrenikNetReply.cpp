/*
 * Turns reply data into text, frames it as one or more messages, and turns a received reply back
 * into a line for the log. AVBuildReplies picks the kind byte through AVReplyKind and then loops:
 * a raw reply copies slices of the data behind a record, a text reply calls FormatReplyValue once
 * per part. List commands advance the data pointer and raise dataLeft, which keeps the text loop
 * going. ShowBrenikNetReply works in the other direction and borrows FormatReplyValue for lists.
 * Nothing is kept between calls, so the unsent rest lives in the caller's data, dataLength and
 * dataLeft.
 */
#include "system/BrenikNetReply.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "foundation/AppVersion.h"
#include "foundation/Diagnostics.h"
#include "foundation/GeoCoordinate.h"
#include "foundation/StringUtils.h"
#include "foundation/TimeTexts.h"
#include "model/records/BrenikNetTables.h"
#include "system/Eth.h"

namespace {
constexpr const char* kModule = "BrenikNetReply";
constexpr DiagnosticsFeatureWord kFeatureReplies = 0x100009;
constexpr DiagnosticsFeatureWord kFeatureDisplay = 0x800009;
constexpr size_t kLogPiece = 900;

// Reads the first four bytes in host order. Null or shorter data gives 0, so callers need no
// length test, but they can't tell a missing value from a real 0. The copy also spares the data
// any alignment rule.
uint32_t Word(const uint8_t* data, uint32_t length)
{
    uint32_t value = 0;
    if (data != nullptr && length >= sizeof value)
        std::memcpy(&value, data, sizeof value);
    return value;
}

bool IsTextList(uint16_t c) { return c == 100 || c == 108 || c == 164 || c == 166; }

// Formats into the room left; false when it did not fit.
bool Append(char* text, uint32_t size, uint32_t& used, const char* format, ...) __attribute__((format(printf, 4, 5)));
bool Append(char* text, uint32_t size, uint32_t& used, const char* format, ...)
{
    if (used >= size)
        return false;
    va_list args;
    va_start(args, format);
    const int written = std::vsnprintf(text + used, size - used, format, args);
    va_end(args);
    // vsnprintf returns the length it wanted, without the terminator, so a result equal to the
    // room left is already too long: with 4 bytes left, "abc" fits and "abcd" doesn't. On failure
    // the terminator goes back to the old end and used stays, so earlier text survives whole.
    if (written < 0 || static_cast<uint32_t>(written) >= size - used) {
        text[used] = 0;
        return false;
    }
    used += static_cast<uint32_t>(written);
    return true;
}

const char* YesNo(uint32_t v, const char* yes, const char* no) { return v != 0 ? yes : no; }

std::string Bits(uint32_t value, unsigned count)
{
    std::string bits;
    for (unsigned i = count; i-- > 0;)
        bits += ((value >> i) & 1u) != 0 ? '1' : '0';
    return bits;
}

// The value of one 8-byte colour as the reply texts show it.
std::string ColourText(const ColourValue& colour, char separator)
{
    char buffer[64] = {};
    // The temperature sits in the word's two top bytes with its high byte lower down, so they are
    // swapped on the way out: 0x64190000 gives 0x19 << 8 | 0x64, which prints as "M:6500". A kind
    // that no branch takes leaves the text empty.
    if (colour.GetKind() == kColourXY)
        std::snprintf(buffer, sizeof buffer, "CX:%lf%cCY:%lf", colour.GetX(), separator, colour.GetY());
    else if (colour.GetKind() == kColourTemperature)
        std::snprintf(buffer, sizeof buffer, "M:%u", static_cast<unsigned>(colour.GetWord() >> 16 & 0xFF) << 8 |
                                                          static_cast<unsigned>(colour.GetWord() >> 24 & 0xFF));
    else if (colour.GetKind() == kColourIgnore)
        std::snprintf(buffer, sizeof buffer, "*");
    return buffer;
}

ColourValue ColourAt(const uint8_t* data, uint32_t length, uint32_t offset)
{
    ColourValue colour;
    if (data != nullptr && offset + sizeof(ColourValue) <= length)
        std::memcpy(static_cast<void*>(&colour), data + offset, sizeof colour);
    return colour;
}

// A text list cut after the last "," that fits; the data moves on behind it.
bool FormatTextList(const uint8_t*& data, uint32_t& dataLength, char* text, uint32_t size, uint32_t& used,
                    bool& dataLeft)
{
    const char* list = reinterpret_cast<const char*>(data);
    uint32_t length = 0;
    while (list != nullptr && length < dataLength && list[length] != 0)
        ++length;
    // One byte is kept for the terminator. FormatReplyValue refuses a size below 2, so room is at
    // least 1 and each cut moves forward.
    const uint32_t room = size - 1;
    uint32_t take = length;
    if (length > room) {
        take = 0;
        // Looks backwards for the last comma within the room and keeps it in this part. With a
        // size of 10, "12,345,678" is 10 long against a room of 9: the comma at index 6 gives take
        // = 7, so this part is "12,345," and the next starts at "678".
        for (uint32_t i = room; i > 0; --i) {
            if (list[i - 1] == ',') {
                take = i;
                break;
            }
        }
        if (take == 0)
            take = room; // one entry longer than a whole part: it has to be cut
        dataLeft = true;
    }
    std::memcpy(text, list, take);
    used = take;
    text[used] = 0;
    data += take;
    // Without a cut the length drops to 0, which also discards the terminator and anything behind
    // it. dataLeft is only raised in this function, so the caller must have cleared it.
    dataLength = dataLeft ? dataLength - take : 0;
    return true;
}

} // namespace

// Picks the text form by command number in one long chain. Errors are tested first, because their
// data is an error number whatever the command was. readable chooses words or split-up numbers
// over the plain value. Only the list commands 100, 108, 164, 165 and 166 move data on and can
// raise dataLeft; other values have to fit whole, or the call fails.
bool FormatReplyValue(const BrenikNetMsg& msg, const uint8_t*& data, uint32_t& dataLength, char* text, uint32_t& size,
                      bool error, bool readable, bool& dataLeft)
{
    dataLeft = false;
    if (text == nullptr || size < 2) {
        ReportAssert(kModule, __LINE__);
        size = 0;
        return false;
    }
    const uint32_t room = size;
    uint32_t used = 0;
    text[0] = 0;
    const uint32_t v = Word(data, dataLength);
    const uint16_t c = msg.GetCommand();
    bool ok = true;
    if (error) {
        ok = readable ? Append(text, room, used, "%s", BrenikNetErrorText(v)) : Append(text, room, used, "%u", v);
    } else if (c == 101 || c == 102) {
    } else if (c == 104) {
        ok = readable ? Append(text, room, used, "%u,%u,%u,%u", v >> 24, v >> 16 & 0xFF, v >> 8 & 0xFF, v & 0xFF)
                      : Append(text, room, used, "%u", v);
    } else if (c == 105 || c == 106 || c == 107 || c == 32020) {
        const std::string value(reinterpret_cast<const char*>(data ? data : reinterpret_cast<const uint8_t*>("")),
                                data ? strnlen(reinterpret_cast<const char*>(data), dataLength) : 0);
        ok = Append(text, room, used, "%s", value.c_str());
    } else if (c == 110) {
        ok = readable ? Append(text, room, used, "%s", Bits(v, 32).c_str()) : Append(text, room, used, "%u", v);
    } else if (c == 111) {
        ok = readable ? Append(text, room, used, "%s", v == 1 ? "Disabled" : "Enabled")
                      : Append(text, room, used, "%u", v);
    } else if (c == 112 || c == 129 || c == 113 || c == 114 || (c >= 115 && c <= 142) || c == 189) {
        // 129 also lies in the range 115 to 142, so it is named here to get its own words. Any
        // non-zero value picks the first word of a pair: for 112, 0 is "OK" and 7 is "Failed".
        const char* yes = c == 112 || c == 129 ? "Failed" : c == 113 ? "Missing" : c == 114 ? "Faulty" : "Yes";
        const char* no = c == 112 || c == 129 || c == 114 ? "OK" : c == 113 ? "Present" : "No";
        ok = readable ? Append(text, room, used, "%s", YesNo(v, yes, no)) : Append(text, room, used, "%u", v);
    } else if (c == 151) {
        ok = readable ? Append(text, room, used, "%s", Bits(v, 8).c_str()) : Append(text, room, used, "%u", v);
    } else if (c == 157) {
        ok = Append(text, room, used, "%s", ColourText(ColourAt(data, dataLength, 0), ',').c_str());
    } else if (c == 160 || c == 161) {
        float value = 0;
        // The word holds the bits of a float, so they are copied and not converted: 0x3FC00000
        // prints as "1.50".
        std::memcpy(&value, &v, sizeof value);
        ok = Append(text, room, used, "%0.2f", static_cast<double>(value));
    } else if (IsTextList(c)) {
        ok = FormatTextList(data, dataLength, text, room, used, dataLeft);
    } else if (c == 165) {
        // Whole numbers only: a part ends before a number that would not fit.
        uint32_t offset = 0;
        while (offset + 4 <= dataLength) {
            const uint32_t group = Word(data + offset, 4);
            char entry[16];
            // The comma goes in front of each number but the first. offset starts at 0 again on
            // the next part, so that part opens without a comma.
            std::snprintf(entry, sizeof entry, offset == 0 ? "%u" : ",%u", group);
            // Keeps six bytes spare beyond the number. AVBuildReplies hands over at least 16 bytes
            // of room, and the longest first entry, "4294967295", needs 10 + 6 = 16, so a part
            // that leaves data behind has taken at least one number and the loop there ends.
            if (used + std::strlen(entry) + 6 > room) {
                dataLeft = true;
                break;
            }
            Append(text, room, used, "%s", entry);
            offset += 4;
        }
        if (dataLeft) {
            data += offset;
            dataLength -= offset;
        } else {
            dataLength = 0;
        }
    } else if (c == 167) {
        // At most 136 two-byte levels; half a level at the end is left out. This list isn't split,
        // so running out of room gives up the whole value.
        for (uint32_t i = 0; ok && i < 136 && (i + 1) * 2 <= dataLength; ++i) {
            uint16_t level = 0;
            std::memcpy(&level, data + i * 2, sizeof level);
            const char* separator = i == 0 ? "" : ",";
            // Levels run in steps of 512 up to 51200: 25600 prints as 50 and 51200 as 100, with
            // the division rounding down. 51201 prints as "L" and anything higher as "*".
            if (level <= 51200)
                ok = Append(text, room, used, "%s%hu", separator, static_cast<unsigned short>(level / 512));
            else
                ok = Append(text, room, used, "%s%s", separator, level == 51201 ? "L" : "*");
        }
    } else if (c == 168) {
        // Up to 18 eight-byte colours. Their halves are joined with ";" because "," already
        // separates the entries.
        for (uint32_t i = 0; ok && i < 18 && (i + 1) * 8 <= dataLength; ++i)
            ok = Append(text, room, used, "%s%s", i == 0 ? "" : ",",
                        ColourText(ColourAt(data, dataLength, i * 8), ';').c_str());
    } else if (c == 175 || c == 176) {
        ok = !readable ? Append(text, room, used, "%u", v)
                       : v == 1 ? Append(text, room, used, "%s", "1 Hour") : Append(text, room, used, "%u Hours", v);
    } else if (c == 188) {
        if (!readable)
            ok = Append(text, room, used, "%d", static_cast<int32_t>(v));
    } else if (c == 170 || c == 172 || c == 177 || c == 178 || c == 185 || c == 186 || c == 187) {
        if (!readable)
            ok = Append(text, room, used, "%u", v);
    } else if (c == 190) {
        // Both forms read the value as the processing hands it: host order.
        const std::string version = AppVersion::FromStored(v).ToString().substr(0, 18);
        ok = readable ? Append(text, room, used, "%s", version.c_str()) : Append(text, room, used, "%u", v);
    } else if (c == 192) {
        // The lowest byte is the part after the dot and the higher bits go before it: 0x0205
        // prints as "2.5".
        ok = readable ? Append(text, room, used, "%u.%u", v >> 8, v & 0xFF) : Append(text, room, used, "%u", v);
    } else if (c == 193) {
        const char* name = CEth::HardwareIssueName(v);
        ok = readable ? Append(text, room, used, "%s", name ? name : "") : Append(text, room, used, "%u", v);
    } else if (c == 32022 || c == 32024) {
        // Four signed 16-bit values; those that short data doesn't reach stay 0, so six bytes
        // holding 1, 2, 3 print as "1,2,3,0".
        int16_t values[4] = {};
        if (data != nullptr)
            std::memcpy(values, data, std::min<uint32_t>(dataLength, sizeof values));
        ok = Append(text, room, used, "%d,%d,%d,%d", values[0], values[1], values[2], values[3]);
    } else {
        // The single-value answers print their value; anything else is not a reply we know.
        if (BrenikNetMsg::GetReplySize(msg) != 4)
            ReportAssert(kModule, __LINE__);
        ok = Append(text, room, used, "%u", v);
    }
    // An overflow gives up the text already written as well: the caller gets size 0 and an empty
    // string, not half a value.
    if (!ok) {
        ReportAssert(kModule, __LINE__);
        text[0] = 0;
        size = 0;
        return false;
    }
    size = used;
    return true;
}

// The request's own type decides first, so text matters only when the type is neither of the two
// internal ones: an internal ASCII request gets "&" or "*" even from the raw path, where text is
// false.
uint8_t AVReplyKind(const BrenikNetMsg& request, bool error, bool text)
{
    const uint8_t type = request.GetType();
    if (type == AVRawInternalCommandOrQuery)
        return error ? AVRawInternalError : AVRawInternalReply;
    if (type == AVASCIIInternalCommandOrQuery)
        return error ? '*' : '&';
    if (text)
        return error ? '!' : '?';
    return error ? AVRawError : AVRawReply;
}

std::vector<std::string> AVBuildReplies(bool error, BrenikNetMsg& msg, const uint8_t* data, uint32_t dataLength,
                                        const char* requestText, size_t requestLength)
{
    // Done before msg is copied into the record below, so the raw replies go out with the bit
    // already cleared.
    msg.SetReplyRequired(false);
    std::vector<std::string> parts;
    if (requestText == nullptr && requestLength != 0) {
        ReportAssert(kModule, __LINE__);
        requestLength = 0;
    }
    if (data == nullptr)
        dataLength = 0;
    const uint16_t command = msg.GetCommand();
    if (requestLength == 0) {
        BrenikNetMsg record = msg;
        record.SetType(AVReplyKind(msg, error, false));
        const bool lists = command == 100 || command == 164 || command == 166;
        // Runs at least once, so a reply without data still sends its record.
        do {
            uint32_t take = std::min(dataLength, kBrenikNetRawReplyData);
            uint32_t skip = take;
            if (lists && take < dataLength) {
                // No entry split: cut behind the last "," of the part.
                for (uint32_t i = take; i > 0; --i) {
                    // i is a length, not an index, so the comma stays in this part. If the last
                    // comma within the first 1460 of 2000 bytes is at index 1449, this part takes
                    // 1450 and 550 remain. Without a comma in reach the cut stays at 1460.
                    if (data[i - 1] == ',') {
                        take = i;
                        skip = i;
                        break;
                    }
                }
            }
            record.SetDataLength(static_cast<uint16_t>(take));
            std::string part(BrenikNetMsg::kRawSize, '\0');
            record.WriteRaw(reinterpret_cast<uint8_t*>(part.data()));
            part.append(reinterpret_cast<const char*>(data), take);
            parts.push_back(std::move(part));
            data += skip;
            dataLength -= skip;
        } while (dataLength > 0);
    } else {
        const std::string_view request(requestText, requestLength);
        const bool readable = request.find('%') != std::string_view::npos;
        const uint8_t kind = AVReplyKind(msg, error, true);
        // The request, its terminator turned into "=", must leave room for a value.
        if (requestLength + 16 > kBrenikNetTextReplySize) {
            // The request isn't echoed here, since its length is what leaves no room; from 1009
            // bytes on the answer is a short error carrying just the command number.
            std::string part;
            FormatString(part, "%cC:%u=%u#", '!', static_cast<unsigned>(command),
                         static_cast<unsigned>(AVE_Unspecified));
            // "*" is the error mark of an internal text request, so "&" turns into it too: this
            // answer is an error even if the command itself succeeded.
            if (kind == '*' || kind == '&')
                part[0] = '*';
            parts.push_back(part);
            return parts;
        }
        bool dataLeft = false;
        do {
            char value[kBrenikNetTextReplySize];
            // A request of 20 bytes leaves a size of 1004, so a value of up to 1003 characters
            // plus the closing mark: the whole part stays within 1024.
            uint32_t size = static_cast<uint32_t>(kBrenikNetTextReplySize - requestLength);
            // The result isn't needed: on failure size is 0 and dataLeft false, so the part goes
            // out with an empty value and the loop ends.
            FormatReplyValue(msg, data, dataLength, value, size, error, readable, dataLeft);
            std::string part(request);
            part.back() = '=';
            part[0] = static_cast<char>(kind);
            part.append(value, size);
            part += dataLeft ? '$' : '#';
            parts.push_back(std::move(part));
        } while (dataLeft);
    }
    for (const std::string& part : parts) {
        const bool isText = requestLength != 0;
        // Raw parts hold binary data, so their precision is 0 and only the size is logged; texts
        // are cut to 948 characters.
        DIAG_LOG(kFeatureReplies, DL_WARNING, 0, "AVSendReply - size: %u, %s%.*s", static_cast<unsigned>(part.size()),
                 isText ? "" : "raw", isText ? static_cast<int>(std::min<size_t>(part.size(), 948)) : 0, part.c_str());
    }
    return parts;
}

// Builds one line in out and logs it at the end. The early returns on data that can't be parsed
// leave line untouched and give 0 as well, so the result doesn't tell whether line was filled.
uint32_t ShowBrenikNetReply(const uint8_t* reply, size_t length, size_t textLength, std::string* line)
{
    std::string out;
    if (reply == nullptr || length == 0) {
        ReportAssert(kModule, __LINE__);
        return 0;
    }
    if (textLength != 0) {
        const std::string text(reinterpret_cast<const char*>(reply), std::min(length, textLength));
        const bool error = text[0] == '!';
        uint16_t command = 0;
        const size_t at = text.find('C');
        if (at == std::string::npos) {
            ReportAssert(kModule, __LINE__);
            return 0;
        }
        // Takes the digits behind "C" with or without a colon, so "!C:101=5#" gives command 101,
        // value "5" and the error text for 5.
        size_t pos = at + 1;
        if (pos < text.size() && text[pos] == ':')
            ++pos;
        while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9')
            command = static_cast<uint16_t>(command * 10 + (text[pos++] - '0'));
        const size_t equals = text.find('=');
        if (equals == std::string::npos) {
            ReportAssert(kModule, __LINE__);
            return 0;
        }
        std::string value = text.substr(equals + 1);
        if (!value.empty() && (value.back() == '#' || value.back() == '$'))
            value.pop_back();
        FormatString(out, "BrenikNet Reply: %s - ", BrenikNetCommandName(command).c_str());
        if (error)
            out += BrenikNetErrorText(static_cast<uint32_t>(std::strtoul(value.c_str(), nullptr, 10)));
        else
            out += value;
    } else {
        if (length < BrenikNetMsg::kRawSize) {
            ReportAssert(kModule, __LINE__);
            return 0;
        }
        BrenikNetMsg msg;
        msg.ReadRaw(reply, BrenikNetMsg::kRawSize);
        const uint8_t* data = reply + BrenikNetMsg::kRawSize;
        const uint32_t dataLength = static_cast<uint32_t>(length - BrenikNetMsg::kRawSize);
        const uint16_t c = msg.GetCommand();
        const std::string name = msg.GetCommandName();
        // A command with a fixed reply size is checked against that size. For variable ones, and
        // for 32022 and 32024, the record's own data length is the measure.
        uint32_t expected = BrenikNetMsg::GetReplySize(msg);
        if (expected == BrenikNetMsg::kVariableReply || c == 32022 || c == 32024)
            expected = msg.GetDataLength();
        const bool error = msg.GetType() == AVRawError || msg.GetType() == AVRawInternalError;
        const uint32_t v = Word(data, dataLength);
        // Four bytes pass whatever is expected, because an error number is four bytes long and may
        // answer a command whose normal reply has another size.
        if (dataLength != expected && dataLength != 4) {
            FormatString(out, "%s, %s, Expected %u bytes, rxd %u", BrenikNetErrorText(AVE_InvalidReplySize),
                         name.c_str(), static_cast<unsigned>(expected), static_cast<unsigned>(dataLength));
        } else if (error) {
            FormatString(out, "%s, %s", BrenikNetErrorText(v), name.c_str());
        } else {
            const uint32_t address = msg.GetWord(1);
            char dotted[20];
            std::snprintf(dotted, sizeof dotted, "%u.%u.%u.%u", address >> 24, address >> 16 & 0xFF, address >> 8 & 0xFF,
                          address & 0xFF);
            const unsigned subnet = msg.GetWord(2) >> 16;
            const unsigned device = msg.GetWord(2) & 0xFFFF;
            if (c == 103)
                FormatString(out, "%s - Group: %u, Block: %u, LSiB: %u", name.c_str(), static_cast<unsigned>(address),
                             static_cast<unsigned>(msg.GetWord(3) >> 16 & 0x7FFF), v);
            else if (c == 109)
                FormatString(out, "%s - Group: %u, LSiG: %u", name.c_str(), static_cast<unsigned>(address), v);
            else if (c == 70 || c == 71)
                FormatString(out, "%s - @%s.%u.%u, Hrs: %u", name.c_str(), dotted, subnet, device, v);
            else if (c == 72 || c == 73)
                FormatString(out, "%s - @%s.%u.%u, %u V", name.c_str(), dotted, subnet, device, v);
            else if (c == 74 || c == 75)
                FormatString(out, "%s - @%s.%u.%u, %u C", name.c_str(), dotted, subnet, device, v);
            else if (c == 104)
                FormatString(out, "%s - @%s.%u.%u, Device Type: 0x%08x", name.c_str(), dotted, subnet, device, v);
            else if (c == 110)
                FormatString(out, "%s - @%s.%u.%u, State: %s", name.c_str(), dotted, subnet, device,
                             Bits(v, 32).c_str());
            else if (c >= 111 && c <= 142)
                FormatString(out, "%s - @%s.%u.%u - %u", name.c_str(), dotted, subnet, device, v);
            else if (c == 150)
                FormatString(out, "%s - @%s.%u.%u.%u, Measurement: %u", name.c_str(), dotted, subnet, device,
                             static_cast<unsigned>(msg.GetWord(3) >> 16), v);
            else if (c == 151)
                FormatString(out, "%s - @%s.%u.%u.%u, Inputs: 0x%08x", name.c_str(), dotted, subnet, device,
                             static_cast<unsigned>(msg.GetWord(3) >> 16), v);
            else if (c == 152)
                FormatString(out, "%s - @%s.%u.%u, Load: %u %s", name.c_str(), dotted, subnet, device, v & 0x7FFFFFFFu,
                             (v & 0x80000000u) != 0 ? " , Off" : "");
            else if (c == 160 || c == 161) {
                float value = 0;
                std::memcpy(&value, &v, sizeof value);
                FormatString(out, "%s - %0.2f", name.c_str(), static_cast<double>(value));
            } else if (c == 162 || c == 163)
                FormatString(out, "%s - NL: %u", name.c_str(), v);
            else if (c == 170 || c == 172 || c == 177 || c == 178 || c == 185) {
                char time[kTimeValueTextSize] = {};
                FormatTimeValueTo(static_cast<int64_t>(v), time, sizeof time);
                FormatString(out, "%s - %s (0x%08x)", name.c_str(), time, v);
            } else if (c == 171 || c == 173 || c == 174 || c == 191)
                FormatString(out, "%u", v);
            else if (c == 175 || c == 176)
                v == 1 ? FormatString(out, "1 Hour") : FormatString(out, "%u Hours", v);
            else if (c == 186)
                FormatString(out, "%s - Longitude: %s", name.c_str(),
                             GeoCoordinate(static_cast<int32_t>(v)).LongitudeToText().c_str());
            else if (c == 187)
                FormatString(out, "%s - Latitude: %s", name.c_str(),
                             GeoCoordinate(static_cast<int32_t>(v)).LatitudeToText().c_str());
            else if (c == 188)
                FormatString(out, "%s -Time Zone Time Diff: %d", name.c_str(), static_cast<int32_t>(v));
            else if (c == 189)
                FormatString(out, "%s - DST: %s", name.c_str(), YesNo(v, "Yes", "No"));
            else if (c == 190)
                FormatString(out, "RSV: %s", AppVersion::FromStored(v).ToString().c_str());
            else if (c == 192)
                FormatString(out, "LPCV: %u.%u", v >> 8, v & 0xFF);
            else if (c == 193) {
                const char* hardware = CEth::HardwareIssueName(v);
                FormatString(out, "HR: %s, 845 Capable: %s", hardware ? hardware : "",
                             YesNo(v & 0x80000000u, "Yes", "No"));
            } else if (IsTextList(c) || c == 165) {
                // FormatReplyValue moves its pointer and length on, so it works on copies. It is
                // called once, so a list longer than the buffer shows its first part.
                const uint8_t* cursor = data;
                uint32_t left = dataLength;
                char list[kBrenikNetTextReplySize];
                uint32_t size = sizeof list;
                bool dataLeft = false;
                FormatReplyValue(msg, cursor, left, list, size, false, false, dataLeft);
                FormatString(out, "%s %s", name.c_str(), list);
            } else {
                ReportAssert(kModule, __LINE__);
                return 0;
            }
        }
    }
    for (size_t at = 0; at < out.size(); at += kLogPiece)
        DIAG_LOG(kFeatureDisplay, DL_DETAIL, 0, "%s", out.substr(at, kLogPiece).c_str());
    if (line != nullptr)
        *line = out;
    return 0;
}
