#pragma once
// A browse's name filter, read once and matched against each name it is
// given. "*" any text, "?" one byte, "#" one digit, "[...]" one byte of the
// set (ranges "a-z", "!" first for the bytes not in it); a "[" that no "]"
// closes is a plain "[". The filter and the names end at a zero byte; an empty
// filter accepts every name.
#include <bitset>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

class CNameFilter {
public:
    explicit CNameFilter(std::string_view filter);

    // At worst in time of the name's length times the filter's: the filter is
    // a caller's text, and the browse serves every caller on one thread.
    bool Matches(std::string_view name) const;

private:
    enum class Kind : uint8_t { Star, Byte, Any, Digit, Set };
    struct Token {
        Kind kind;
        char byte;      // Kind::Byte
        uint32_t set;   // Kind::Set: index into m_Sets
    };
    bool Takes(const Token& token, char c) const;

    bool m_AcceptsAll = false;
    std::vector<Token> m_Tokens; // runs of "*" kept as one
    size_t m_Takers = 0;         // tokens that take one byte each
    std::vector<std::bitset<256>> m_Sets;
};
