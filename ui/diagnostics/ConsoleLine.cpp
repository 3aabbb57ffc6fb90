/*
 * Builds a console line from a stored message: Text strips the escape codes, while Colour reads
 * the leading code from the raw text, so the two can be called in either order.
 */
#include "ui/diagnostics/ConsoleLine.h"

#include <cctype>

#include "foundation/StringUtils.h"

std::string CConsoleLine::WithoutColourCodes(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\x1b') {
            // "[" is the terminal form, digits and ";" the colour's number.
            size_t end = i + 1;
            if (end < text.size() && text[end] == '[')
                ++end;
            // The cast matters: isdigit and isalpha are undefined for negative values, which bytes
            // of non-ASCII text can be.
            while (end < text.size() && (std::isdigit(static_cast<unsigned char>(text[end])) != 0 || text[end] == ';'))
                ++end;
            if (end < text.size() && std::isalpha(static_cast<unsigned char>(text[end])) != 0) {
                // Moves to the closing letter, and the loop's own step passes it: "\x1b[31mHi"
                // leaves "Hi".
                i = end;
                continue;
            }
            // A lone escape is no code, and no character to show either.
            continue;
        }
        out.push_back(text[i]);
    }
    return out;
}

int CConsoleLine::LeadingColourCode(const std::string& text)
{
    if (text.size() < 3 || text[0] != '\x1b')
        return -1;
    size_t at = text[1] == '[' ? 2 : 1;
    int code = 0;
    size_t digits = 0;
    // At most three digits are read, so the number cannot overflow. "\x1b[31m" gives 31;
    // "\x1b[1;31m" and "\x1b[1234m" give -1, as no "m" follows the digits read.
    for (; at < text.size() && std::isdigit(static_cast<unsigned char>(text[at])) != 0 && digits < 3; ++at, ++digits)
        code = code * 10 + (text[at] - '0');
    if (digits == 0 || at >= text.size() || text[at] != 'm')
        return -1;
    return code;
}

DiagnosticsColour CConsoleLine::Colour(const DiagnosticsMessage& message, const CDiagnostics& colours)
{
    const int code = LeadingColourCode(message.text);
    // Code 0 is a code like the others; -1 alone falls back to the feature's colour.
    if (code >= 0)
        return colours.GetEscapeColour(static_cast<uint32_t>(code));
    return colours.GetFeatureColour(message.featureWord & kDiagFeatureMask);
}

std::string CConsoleLine::Text(const DiagnosticsMessage& message)
{
    std::string line;
    FormatTimeStamp(line, message.time);
    // Address 0 stands for no router, and the column is then left out.
    if (message.routerAddress != 0) {
        std::string address;
        line += "  ";
        line += IPv4ToString(message.routerAddress, address);
    }
    line += "  ";
    line += WithoutColourCodes(message.text);
    return line;
}
