#include "opc/NameFilter.h"

namespace {

std::string_view UpToZero(std::string_view text)
{
    const size_t zero = text.find('\0');
    return zero == std::string_view::npos ? text : text.substr(0, zero);
}

size_t Index(char c)
{
    return static_cast<unsigned char>(c);
}

} // namespace

CNameFilter::CNameFilter(std::string_view filter)
{
    m_AcceptsAll = filter.empty();
    filter = UpToZero(filter);
    // The "]" that closes a "[", looked for again only once it is passed: a
    // filter of many "[" is read once.
    size_t close = 0;
    for (size_t at = 0; at < filter.size(); ++at) {
        const char c = filter[at];
        switch (c) {
        case '*':
            if (m_Tokens.empty() || m_Tokens.back().kind != Kind::Star)
                m_Tokens.push_back({Kind::Star, 0, 0});
            continue;
        case '?':
            m_Tokens.push_back({Kind::Any, 0, 0});
            break;
        case '#':
            m_Tokens.push_back({Kind::Digit, 0, 0});
            break;
        case '[': {
            if (close != std::string_view::npos && close <= at)
                close = filter.find(']', at + 1);
            const size_t end = close;
            if (end == std::string_view::npos) {
                m_Tokens.push_back({Kind::Byte, c, 0});
                break;
            }
            std::bitset<256> bytes;
            size_t p = at + 1;
            const bool negate = p < end && filter[p] == '!';
            if (negate)
                ++p;
            for (; p < end; ++p) {
                if (p + 2 < end && filter[p + 1] == '-') {
                    // Bytes compare as chars, as they always have in a range.
                    for (int b = filter[p]; b <= filter[p + 2]; ++b)
                        bytes.set(Index(static_cast<char>(b)));
                    p += 2;
                } else {
                    bytes.set(Index(filter[p]));
                }
            }
            if (negate)
                bytes.flip();
            m_Tokens.push_back({Kind::Set, 0, static_cast<uint32_t>(m_Sets.size())});
            m_Sets.push_back(bytes);
            at = end;
            break;
        }
        default:
            m_Tokens.push_back({Kind::Byte, c, 0});
            break;
        }
        ++m_Takers;
    }
}

bool CNameFilter::Takes(const Token& token, char c) const
{
    switch (token.kind) {
    case Kind::Byte:
        return c == token.byte;
    case Kind::Any:
        return true;
    case Kind::Digit:
        return c >= '0' && c <= '9';
    case Kind::Set:
        return m_Sets[token.set].test(Index(c));
    case Kind::Star:
        break;
    }
    return false;
}

bool CNameFilter::Matches(std::string_view name) const
{
    if (m_AcceptsAll)
        return true;
    name = UpToZero(name);
    if (m_Takers > name.size())
        return false;
    // Every token but "*" takes exactly one byte, so on a mismatch only the
    // last "*" passed need take one byte more: an earlier one taking more
    // could only lead where the last one's longer runs already lead.
    const size_t count = m_Tokens.size();
    constexpr size_t kNone = static_cast<size_t>(-1);
    size_t token = 0;
    size_t at = 0;
    size_t star = kNone;
    size_t starAt = 0;
    while (at < name.size()) {
        if (token < count && m_Tokens[token].kind == Kind::Star) {
            star = token++;
            starAt = at;
        } else if (token < count && Takes(m_Tokens[token], name[at])) {
            ++token;
            ++at;
        } else if (star != kNone) {
            token = star + 1;
            at = ++starAt;
        } else {
            return false;
        }
    }
    while (token < count && m_Tokens[token].kind == Kind::Star)
        ++token;
    return token == count;
}
