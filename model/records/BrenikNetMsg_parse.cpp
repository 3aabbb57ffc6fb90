// The text parser of BrenikNetMsg: one message at the start of a text into the record.
#include <algorithm>
#include <arpa/inet.h>
#include <cmath>
#include <cstring>
#include <optional>
#include <string_view>

#include "foundation/Diagnostics.h"
#include "model/records/BrenikNetMsg.h"
#include "model/records/BrenikNetTables.h"

namespace {
constexpr const char* kModule = "BrenikNetMsg";

// Word 3 bit 31: constant light, enable, "O" store flag; bit 15: "H" store flag.
constexpr uint32_t kFlagBit31 = 0x80000000u;
constexpr uint32_t kFlagBit15 = 0x8000u;
// The longest name of "Set Factory Parameters".
constexpr size_t kMaxNameParameter = 49;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The fields of one message: every search stays inside it.
class FieldReader {
public:
    // Keeps a view and not a copy, so the text must outlive the reader.
    explicit FieldReader(std::string_view message) : m_Message(message) {}

    // The offset just behind the first occurrence of name and one ":" after
    // it; none when the name does not lie whole inside the message.
    std::optional<size_t> Find(std::string_view name) const
    {
        if (m_Message.empty() || name.empty() || name.size() > m_Message.size()) {
            ReportAssert(kModule, __LINE__);
            return std::nullopt;
        }
        // The first occurrence decides; a repeated field is not read again. The colon is optional,
        // so "G:5" and "G5" both yield the offset of the 5.
        const size_t at = m_Message.find(name);
        if (at == std::string_view::npos)
            return std::nullopt;
        size_t cursor = at + name.size();
        if (cursor < m_Message.size() && m_Message[cursor] == ':')
            ++cursor;
        return cursor;
    }

    // A number starts at cursor: a digit, or a sign and a digit.
    bool StartsNumber(size_t cursor) const
    {
        if (cursor >= m_Message.size())
            return false;
        const char c = m_Message[cursor];
        if (IsDigit(c))
            return true;
        return (c == '+' || c == '-') && cursor + 1 < m_Message.size() && IsDigit(m_Message[cursor + 1]);
    }

    // A decimal integer, clamped to 32 bits; none when absent or when nothing
    // of the message follows it.
    std::optional<int64_t> Integer(std::string_view name) const
    {
        const auto cursor = Find(name);
        if (!cursor)
            return std::nullopt;
        size_t end = 0;
        const auto value = ReadInteger(*cursor, end);
        // A number running to the last character counts as absent, since more digits could have
        // followed. Parse passes a complete message with its terminator, so "G:5#" reads 5 while a
        // text cut off as "G:5" reads none.
        if (!value || end >= m_Message.size())
            return std::nullopt;
        return value;
    }

    // Reads a sign, digits and an optional point with more digits. There is no exponent, and ".5"
    // gives none because a digit has to come first. As with Integer, something must follow the
    // number.
    std::optional<double> Fraction(std::string_view name) const
    {
        const auto cursor = Find(name);
        if (!cursor || !StartsNumber(*cursor))
            return std::nullopt;
        size_t pos = *cursor;
        const bool negative = m_Message[pos] == '-';
        if (m_Message[pos] == '+' || m_Message[pos] == '-')
            ++pos;
        double value = 0;
        while (pos < m_Message.size() && IsDigit(m_Message[pos]))
            value = value * 10 + (m_Message[pos++] - '0');
        if (pos < m_Message.size() && m_Message[pos] == '.') {
            ++pos;
            double scale = 0.1;
            while (pos < m_Message.size() && IsDigit(m_Message[pos])) {
                value += (m_Message[pos++] - '0') * scale;
                scale /= 10;
            }
        }
        if (pos >= m_Message.size() || !std::isfinite(value))
            return std::nullopt;
        return negative ? -value : value;
    }

    // The integer at cursor; end gets the offset behind its digits.
    std::optional<int64_t> ReadInteger(size_t cursor, size_t& end) const
    {
        if (!StartsNumber(cursor))
            return std::nullopt;
        size_t pos = cursor;
        const bool negative = m_Message[pos] == '-';
        if (m_Message[pos] == '+' || m_Message[pos] == '-')
            ++pos;
        // Saturated at the 32-bit range: longer digit runs must not overflow.
        int64_t value = 0;
        while (pos < m_Message.size() && IsDigit(m_Message[pos])) {
            // Clamping at each digit keeps the product far inside int64_t. The magnitude stops at
            // 4294967295, and the sign is applied afterwards.
            value = std::min<int64_t>(value * 10 + (m_Message[pos] - '0'), int64_t{0xFFFFFFFF});
            ++pos;
        }
        end = pos;
        return negative ? -value : value;
    }

    std::string_view Message() const { return m_Message; }

private:
    std::string_view m_Message;
};

// Wraps modulo 2^32, so -1 becomes 0xFFFFFFFF.
uint32_t AsWord(int64_t value) { return static_cast<uint32_t>(value); }

// The address behind "@"; false when absent or invalid.
bool ParseAddress(const FieldReader& fields, BrenikNetMsg& msg, uint32_t baseAddress)
{
    const std::string_view text = fields.Message();
    const size_t at = text.find('@');
    if (at == std::string_view::npos || (at + 1 < text.size() && text[at + 1] == '@'))
        return false;
    // Parse must have stored the version before this runs, since it sets how many numbers form the
    // router address: two up to version 2, four from version 3. With two, the upper two octets
    // come from baseAddress. In version 2, "@1.2.3.4.5#" puts 1 and 2 into the low octets of word
    // 1, 3 and 4 into the halves of word 2, and 5 into the top half of word 3.
    const uint8_t version = msg.GetVersionField() == 0 ? 2 : msg.GetVersionField();
    const unsigned addressNumbers = version >= 3 ? 4 : 2;
    const unsigned maxNumbers = addressNumbers + 3;
    uint32_t octets[4];
    const uint32_t base = ntohl(baseAddress);
    for (unsigned i = 0; i < 4; ++i)
        octets[i] = (base >> (24 - 8 * i)) & 0xFF;
    uint32_t parts[3] = {0, 0, 0};
    unsigned count = 0;
    size_t pos = at + 1;
    for (;;) {
        while (pos < text.size() && !fields.StartsNumber(pos))
            ++pos;
        size_t end = 0;
        const auto value = fields.ReadInteger(pos, end);
        if (!value)
            return false;
        const uint32_t number = AsWord(*value);
        if (count < addressNumbers) {
            // An octet out of range is reported but not refused: its low 8 bits are used, so 258
            // becomes 2.
            if (number > 255)
                ReportAssert(kModule, __LINE__);
            octets[(4 - addressNumbers) + count] = number & 0xFF;
        } else if (count < maxNumbers) {
            parts[count - addressNumbers] = number & 0xFFFF;
        }
        ++count;
        if (end >= text.size())
            return false;
        const char next = text[end];
        pos = end + 1;
        if (next == '.')
            continue;
        if (next == '#' || next == ',' || next == '=')
            break;
        return false;
    }
    // The record is written only after the whole address has been accepted, so a failed call
    // changes no word and callers can put in their own default.
    msg.SetWord(1, octets[0] << 24 | octets[1] << 16 | octets[2] << 8 | octets[3]);
    msg.SetWord(2, parts[0] << 16 | parts[1]);
    msg.SetWord(3, (msg.GetWord(3) & 0x0000FFFFu) | parts[2] << 16);
    return true;
}

// The colour and level fields of 13, 14, 201 and 202.
void ParseColour(const FieldReader& fields, BrenikNetMsg& msg, uint16_t command)
{
    if (const auto level = fields.Fraction("L"))
        msg.SetLevelPercent(static_cast<float>(*level));
    // 13 has always scaled by 65535; the others by 65536. Either is bounded to 16 bits.
    const double factor = command == 13 ? 65535.0 : 65536.0;
    // Clamping before the cast keeps it defined for negative and large inputs. 0.5 gives 32768, or
    // 32767 for command 13, and 1.0 gives 65535 with either factor.
    const auto scaled = [factor](double v) {
        return static_cast<uint32_t>(std::clamp(std::trunc(v * factor), 0.0, 65535.0));
    };
    const auto x = fields.Fraction("CX");
    const auto y = fields.Fraction("CY");
    uint32_t word5 = 0;
    if (x)
        word5 |= scaled(*x);
    if (y)
        word5 |= scaled(*y) << 16;
    msg.SetWord(5, word5);
    const auto mirek = fields.Integer("M");
    if (mirek)
        msg.SetWord(4, AsWord(*mirek));
    // A Kelvin of 0 or less has no mirek value: it counts as not given.
    auto kelvin = fields.Integer("K");
    if (kelvin && *kelvin <= 0)
        kelvin.reset();
    // Kelvin wins over "M" because it is stored later: 2700 K gives 370.37, rounded to 370 mirek.
    if (kelvin)
        msg.SetWord(4, static_cast<uint32_t>(std::floor(1000000.0 / static_cast<double>(*kelvin) + 0.5)));
    if (command == 13 || command == 14) {
        // With no temperature and no complete xy pair, these commands store the ignore marker that
        // GetColour tests for. With a temperature alone word 5 stays 0, which makes GetColour go
        // on to word 4.
        if (!kelvin && !mirek && !(x && y))
            msg.SetWord(5, 0xFFFFFFFFu);
    } else {
        // The presence of an integer "IC" counts and not its value, so "IC:0" also means ignore.
        // Without it, a lone coordinate is discarded.
        const bool ignore = fields.Integer("IC").has_value();
        if (ignore)
            msg.SetWord(5, 0xFFFFFFFFu);
        else if (x.has_value() != y.has_value())
            msg.SetWord(5, 0);
    }
}

uint32_t Or(const FieldReader& fields, std::string_view name, uint32_t fallback)
{
    const auto value = fields.Integer(name);
    return value ? AsWord(*value) : fallback;
}

uint32_t Flag(const FieldReader& fields, std::string_view name, uint32_t bit)
{
    const auto value = fields.Integer(name);
    return value && *value != 0 ? bit : 0;
}

// "G" into word 1, "F" into word 7.
void GroupAndFade(const FieldReader& fields, BrenikNetMsg& msg)
{
    msg.SetWord(1, Or(fields, "G", 1));
    msg.SetWord(7, Or(fields, "F", 70));
}

// Block (bits 16-30) and scene (bits 0-15) of word 3, each 1 by default.
void BlockAndScene(const FieldReader& fields, BrenikNetMsg& msg)
{
    const uint32_t block = Or(fields, "B", 1) & 0x7FFF;
    const uint32_t scene = Or(fields, "S", 1) & 0xFFFF;
    // Bit 31 is the one bit kept, so a flag there may be set before or after this call, but a flag
    // in bit 15 has to be added afterwards. Block 2 and scene 5 give 0x00020005.
    msg.SetWord(3, (msg.GetWord(3) & kFlagBit31) | block << 16 | scene);
}

// "P" in hundredths of a percent.
std::optional<uint32_t> Proportion(const FieldReader& fields)
{
    const auto value = fields.Fraction("P");
    if (!value)
        return std::nullopt;
    // Clamped so that the cast to int32_t is defined. 12.5 becomes 1250, and -5 becomes -500,
    // stored in two's complement as 0xFFFFFE0C.
    const double hundredths = std::clamp(std::trunc(*value * 100), -2147483648.0, 2147483647.0);
    return static_cast<uint32_t>(static_cast<int32_t>(hundredths));
}

// Missing and MissingFlag lead to the same error number; MissingFlag also forces a reply, while
// Missing leaves that to the message's "A" field.
enum class Fields { Ok, Missing, MissingFlag, Unknown };

// Commands that take an address and no other field. ParseCommandFields asks this in its default
// branch, so a command with a case of its own does not get here, and one that gains a field needs
// such a case.
bool IsAddressedQuery(uint16_t c)
{
    return (c >= 70 && c <= 75) || c == 104 || (c >= 110 && c <= 142) || (c >= 150 && c <= 156) || c == 158 ||
           (c >= 170 && c <= 178) || c == 260 || c == 100 || c == 157 || c == 167 || c == 168 || c == 250;
}

// Relies on Parse having cleared the record: a word that a case does not set stays 0. Field
// letters are local to a command, as with "K", a flag for 11 but a temperature in ParseColour.
Fields ParseCommandFields(const FieldReader& f, BrenikNetMsg& msg, uint16_t c, uint32_t base)
{
    switch (c) {
    case 11:
        GroupAndFade(f, msg);
        // This replaces the whole of word 3, so it has to precede BlockAndScene, which keeps bit
        // 31.
        msg.SetWord(3, Flag(f, "K", kFlagBit31));
        BlockAndScene(f, msg);
        return Fields::Ok;
    case 13:
        GroupAndFade(f, msg);
        msg.SetLevelPercent(BrenikNetMsg::kNoLevel);
        ParseColour(f, msg, c);
        return Fields::Ok;
    case 15:
    case 17: {
        GroupAndFade(f, msg);
        BlockAndScene(f, msg);
        const auto p = Proportion(f);
        if (!p)
            return Fields::Missing;
        // Word 6 holds an integer of hundredths for these commands, not the float that
        // GetLevelPercent reads.
        msg.SetWord(6, *p);
        return Fields::Ok;
    }
    case 19:
    case 21:
    case 23:
    case 205:
    case 105:
    case 109:
    case 161:
    case 163:
        msg.SetWord(1, Or(f, "G", 1));
        return Fields::Ok;
    case 26:
    case 27:
    case 28:
    case 29: {
        GroupAndFade(f, msg);
        const auto block = f.Integer("B");
        // The block is stored zero-based here, unlike in BlockAndScene: "B:3" is stored as 2, and
        // a missing block as 0, the same as "B:1".
        const uint32_t stored = block ? (AsWord(*block) - 1) & 0x7FFF : 0;
        msg.SetWord(3, Flag(f, "EN", kFlagBit31) | stored << 16);
        return Fields::Ok;
    }
    case 201:
    case 203:
        msg.SetWord(1, Or(f, "G", 1));
        BlockAndScene(f, msg);
        if (c == 201) {
            msg.SetLevelPercent(BrenikNetMsg::kNoLevel);
            ParseColour(f, msg, c);
        }
        msg.SetWord(3, msg.GetWord(3) | Flag(f, "O", kFlagBit31) | Flag(f, "H", kFlagBit15));
        return Fields::Ok;
    case 12:
        if (!ParseAddress(f, msg, base))
            return Fields::Missing;
        // Runs after ParseAddress and overwrites bits 16 to 30 of word 3, so the block replaces
        // the sub-device number there.
        BlockAndScene(f, msg);
        msg.SetWord(7, Or(f, "F", 70));
        return Fields::Ok;
    case 14:
        if (!ParseAddress(f, msg, base))
            return Fields::Missing;
        msg.SetLevelPercent(BrenikNetMsg::kNoLevel);
        ParseColour(f, msg, c);
        msg.SetWord(7, Or(f, "F", 70));
        return Fields::Ok;
    case 16:
    case 18: {
        if (!ParseAddress(f, msg, base))
            return Fields::Missing;
        msg.SetWord(7, Or(f, "F", 70));
        const auto p = Proportion(f);
        if (!p)
            return Fields::Missing;
        msg.SetWord(6, *p);
        return Fields::Ok;
    }
    case 20:
    case 22:
    case 24:
    case 206:
    case 106:
    case 32020:
    case 32021:
    case 32022:
    case 32023:
    case 32024:
        return ParseAddress(f, msg, base) ? Fields::Ok : Fields::Missing;
    case 202:
    case 204:
        if (!ParseAddress(f, msg, base))
            return Fields::Missing;
        BlockAndScene(f, msg);
        msg.SetWord(3, msg.GetWord(3) | Flag(f, "O", kFlagBit31) | Flag(f, "H", kFlagBit15));
        if (c == 202) {
            msg.SetLevelPercent(BrenikNetMsg::kNoLevel);
            ParseColour(f, msg, c);
        }
        return Fields::Ok;
    case 32025:
    case 32026:
        if (!ParseAddress(f, msg, base))
            return Fields::Missing;
        msg.SetWord(5, Or(f, "EN", 0));
        return Fields::Ok;
    case 32027: {
        if (!ParseAddress(f, msg, base))
            return Fields::Missing;
        uint8_t frame[5] = {};
        uint8_t count = 0;
        static constexpr const char* kNames[5] = {"B1", "B2", "B3", "B4", "B5"};
        for (const char* name : kNames) {
            // Collection stops at the first gap: "B1", "B2" and "B4" count as two bytes and fail
            // the minimum of three. Each value is cut to its low 8 bits.
            const auto value = f.Integer(name);
            if (!value)
                break;
            frame[count++] = static_cast<uint8_t>(*value);
        }
        if (count < 3)
            return Fields::Missing;
        msg.SetDaliMessage(frame, count);
        return Fields::Ok;
    }
    case 101:
    case 107:
    case 108:
    case 166:
    case 185:
    case 186:
    case 187:
    case 188:
    case 189:
    case 190:
    case 191:
    case 192:
    case 193:
    case 32008:
    case 32010:
    case 32030:
    case 32031:
    case 32041:
    case 32042:
    case 32043:
        return Fields::Ok;
    case 102:
        return ParseAddress(f, msg, base) ? Fields::Ok : Fields::MissingFlag;
    case 103:
        msg.SetWord(1, Or(f, "G", 1));
        msg.SetWord(3, (Or(f, "B", 1) & 0x7FFF) << 16);
        return Fields::Ok;
    case 160:
    case 162:
    case 165:
        // The address is optional: without one every router answers.
        if (!ParseAddress(f, msg, base)) {
            msg.SetWord(1, 0);
            msg.SetWord(2, 0);
        }
        return Fields::Ok;
    case 164:
        msg.SetWord(1, Or(f, "G", 1));
        // FillQueryView later takes the low byte of this word as the device category.
        msg.SetWord(4, Or(f, "DC", 0));
        return Fields::Ok;
    case 240: {
        const auto t = f.Integer("T");
        const auto e = f.Integer("E");
        const auto n = f.Integer("N");
        const auto z = f.Integer("Z");
        const auto y = f.Integer("Y");
        if (!t || !e || !n || !z || !y)
            return Fields::Missing;
        msg.SetWord(1, AsWord(*t));
        msg.SetWord(2, AsWord(*e));
        msg.SetWord(3, AsWord(*n));
        msg.SetWord(4, AsWord(*z));
        msg.SetWord(5, AsWord(*y));
        return Fields::Ok;
    }
    case 241:
    case 242:
    case 243:
    case 244:
    case 245: {
        static constexpr const char* kNames[] = {"T", "E", "N", "Z", "Y"};
        // The command picks both the letter and the word: 243 reads "N" into word 3, where 240
        // puts it as well.
        const unsigned index = c - 241u;
        const auto value = f.Integer(kNames[index]);
        if (!value)
            return Fields::Missing;
        msg.SetWord(1 + index, AsWord(*value));
        return Fields::Ok;
    }
    case 32005:
        msg.SetWord(3, Or(f, "L", 0));
        msg.SetWord(2, Or(f, "O", 0));
        return Fields::Ok;
    case 32006:
        msg.SetWord(2, Or(f, "O", 0));
        return Fields::Ok;
    case 32007:
        msg.SetWord(1, Or(f, "D", 0));
        return Fields::Ok;
    case 32009:
        msg.SetWord(2, Or(f, "EN", 0));
        msg.SetWord(3, Or(f, "LP", 0));
        return Fields::Ok;
    case 32040: {
        // All ones marks a value that was not given, here and in the words below. Word 4 tells
        // only whether a name came along: 0 if it did.
        if (!ParseAddress(f, msg, base))
            msg.SetWord(1, 0xFFFFFFFFu);
        msg.SetWord(2, Or(f, "SN", 0xFFFFFFFFu));
        msg.SetWord(3, Or(f, "CP", 0xFFFFFFFFu));
        msg.SetWord(5, Or(f, "TB", 0xFFFFFFFFu));
        msg.SetWord(4, 0xFFFFFFFFu);
        if (const auto cursor = f.Find("W")) {
            const std::string_view text = f.Message();
            size_t end = *cursor;
            while (end < text.size() && text[end] != ',' && text[end] != '#')
                ++end;
            // Longer names are cut to 49 characters. An empty one, as in "W:,", still counts as
            // given.
            const size_t length = std::min(end - *cursor, kMaxNameParameter);
            msg.SetNameParameter(std::string(text.substr(*cursor, length)));
            msg.SetWord(4, 0);
        }
        return Fields::Ok;
    }
    default:
        if (IsAddressedQuery(c))
            return ParseAddress(f, msg, base) ? Fields::Ok : Fields::MissingFlag;
        return Fields::Unknown;
    }
}

} // namespace

uint32_t BrenikNetMsg::Parse(const char* text, size_t length, BrenikNetMsg& msg, size_t& consumed, uint32_t baseAddress)
{
    msg.Clear();
    // Stays 0 when no terminator is found, which tells the caller that no complete message was
    // taken.
    consumed = 0;
    if (text == nullptr || length == 0) {
        msg.SetReplyRequired(true);
        return AVE_MissingTerminator;
    }
    const std::string_view all(text, length);
    // The message ends at its first terminator: the fields of a message that
    // follows in the same buffer are not this one's.
    const size_t end = all.find_first_of("#$");
    if (end == std::string_view::npos) {
        if (const auto a = FieldReader(all).Integer("A"))
            msg.SetReplyRequired(*a == 1);
        msg.SetReplyRequired(true);
        return AVE_MissingTerminator;
    }
    // Set before the content is checked, so a rejected message still reports its length and a
    // caller can step over it.
    consumed = end + 1;
    const FieldReader fields(all.substr(0, consumed));
    // Read before the checks below so that their early returns already carry the flag; only the
    // value 1 asks for a reply.
    if (const auto a = fields.Integer("A"))
        msg.SetReplyRequired(*a == 1);

    const char kind = all[0];
    if (std::string_view(">?!<&*").find(kind) == std::string_view::npos) {
        msg.SetReplyRequired(true);
        return AVE_InvalidType;
    }
    const auto command = fields.Integer("C");
    // A message without a command is accepted with command 0, and the query view stays in its
    // cleared state.
    if (!command)
        return AVE_Success;
    msg.SetCommand(static_cast<uint16_t>(*command));
    // The default goes in before "V" is looked up, and both before the command fields, because
    // ParseAddress depends on the version.
    msg.SetVersionField(2);
    if (const auto version = fields.Integer("V"))
        msg.SetVersionField(static_cast<uint8_t>(*version));
    if (msg.GetVersionField() > 3)
        return AVE_IncompatibleVersion;

    switch (ParseCommandFields(fields, msg, msg.GetCommand(), baseAddress)) {
    case Fields::Unknown:
        msg.SetReplyRequired(true);
        return AVE_InvalidCommand;
    case Fields::MissingFlag:
        msg.SetReplyRequired(true);
        return AVE_MissingParameter;
    case Fields::Missing:
        return AVE_MissingParameter;
    case Fields::Ok:
        break;
    }
    // Runs only once the fields were accepted; the errors above return with the address parts
    // still at -1 and the group at 0.
    msg.FillQueryView();

    if (kind == '<' || kind == '&' || kind == '*') {
        const auto sequence = fields.Integer("Q");
        if (!sequence)
            return AVE_MissingParameter;
        // The old type moves to the top byte of word 8 before SetType overwrites it with the kind
        // character. In the opposite order the character would be saved instead.
        msg.SetWord(8, (AsWord(*sequence) & 0xFFFF) | static_cast<uint32_t>(msg.GetType()) << 24);
        msg.SetType(static_cast<uint8_t>(kind));
        // Servers exchange raw records; a text between servers is unexpected.
        ReportAssert(kModule, __LINE__);
    }
    return AVE_Success;
}
