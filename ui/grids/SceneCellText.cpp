/*
 * Turns a cell's stored level and colour into text, and typed or pasted text back into a level and
 * colour. Levels run from 0 to 51200, 512 steps to the percent, and the named values above that
 * are codes with signs of their own. Apply splits the text with ParseCellText, reads the numbers
 * with ReadFinite and returns the outcome, so writing it to the cell is left to the caller. The
 * functions keep no state between calls.
 */
#include "ui/grids/SceneCellText.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

std::string Percent(double value, bool whole)
{
    char buffer[64];
    if (whole)
        std::snprintf(buffer, sizeof buffer, "%3.0f", value);
    else
        std::snprintf(buffer, sizeof buffer, "%3.1f", value);
    return buffer;
}

// strtod of the whole field; false for no number, a non-finite value or one
// out of range (strtod gives HUGE_VAL and ERANGE then).
bool ReadFinite(const std::string& field, double* value)
{
    errno = 0;
    char* end = nullptr;
    const double read = std::strtod(field.c_str(), &end);
    if (end == field.c_str()) {
        *value = 0.0; // no digits: the value 0, as typing an empty text means
        return true;
    }
    // strtod can report ERANGE for a number too small to represent as well; only a result above 1
    // in size is an overflow, so a tiny one is accepted.
    if (errno == ERANGE && std::fabs(read) > 1.0)
        return false;
    // strtod reads the words inf and nan as numbers, so they are refused here.
    if (!std::isfinite(read))
        return false;
    *value = read;
    return true;
}

} // namespace

std::string SceneCellText::FormatLevel(uint16_t level, bool decimals)
{
    if (level <= kFullLevel) {
        const double percent = level * 100.0 / kFullLevel;
        // 25600 is exactly 50 percent and gives " 50"; 256 is half a percent and gives "0.5". The
        // width of 3 pads short numbers with leading spaces.
        return Percent(percent, level % 512 == 0 && !decimals);
    }
    switch (level) {
    case kLastLevel:
        return "L";
    case kNoLevel:
    case kNoColumn:
        return "*";
    case kNotPresent:
        return "N";
    case kNoLevelData:
        return "-";
    default: {
        char buffer[16];
        std::snprintf(buffer, sizeof buffer, "?%u", static_cast<unsigned>(level));
        return buffer;
    }
    }
}

std::string SceneCellText::FormatColour(const ColourValue& colour)
{
    switch (colour.GetKind()) {
    case kColourXY: {
        char buffer[64];
        std::snprintf(buffer, sizeof buffer, "%3.2f,%3.2f,-", colour.GetX(), colour.GetY());
        return buffer;
    }
    case kColourTemperature: {
        char buffer[32];
        std::snprintf(buffer, sizeof buffer, "-,-,%u", static_cast<unsigned>(colour.GetKelvin()));
        return buffer;
    }
    case kColourIgnore:
        return "*,*,-";
    default:
        return "-,-,-";
    }
}

SceneCellText::Parsed SceneCellText::ParseCellText(const std::string& text, int32_t parts)
{
    std::vector<size_t> commas;
    // Stopping at the fourth comma is enough to recognise too many fields; a text with one comma
    // or four yields neither part.
    for (size_t i = 0; i < text.size() && commas.size() < 4; ++i)
        if (text[i] == ',')
            commas.push_back(i);
    Parsed parsed;
    auto field = [&](size_t from, size_t to) { return text.substr(from, to - from); };
    if (commas.empty()) {
        // "*" is taken whatever parts says, so a cell can be cleared with parts 0.
        if ((parts & kPartLevel) != 0 || text == "*") {
            parsed.hasLevelPart = true;
            parsed.levelPart = text;
        }
    } else if (commas.size() == 2) {
        if ((parts & kPartColour) != 0) {
            parsed.hasColourPart = true;
            parsed.x = field(0, commas[0]);
            parsed.y = field(commas[0] + 1, commas[1]);
            parsed.kelvin = text.substr(commas[1] + 1);
        }
    } else if (commas.size() == 3) {
        parsed.hasLevelPart = true;
        parsed.levelPart = field(0, commas[0]);
        parsed.hasColourPart = true;
        parsed.x = field(commas[0] + 1, commas[1]);
        parsed.y = field(commas[1] + 1, commas[2]);
        parsed.kelvin = text.substr(commas[2] + 1);
    }
    return parsed;
}

SceneCellText::Write SceneCellText::Apply(const std::string& text, uint16_t current, const ColourValue& currentColour,
                                          bool pasted, int32_t parts)
{
    Write write;
    write.level = current;
    write.colour = currentColour;
    const Parsed parsed = ParseCellText(text, parts);

    // Typed text sets the level whatever parts says, while pasted text needs the level bit. A cell
    // at kNoLevelData keeps that code.
    if (parsed.hasLevelPart && (!pasted || (parts & kPartLevel) != 0) && current != kNoLevelData) {
        if (parsed.levelPart == "*") {
            write.level = kNoLevel;
        } else if (parsed.levelPart == "L" || parsed.levelPart == "l") {
            write.level = kLastLevel;
        } else {
            double percent = 0.0;
            if (ReadFinite(parsed.levelPart, &percent)) {
                // Clamping holds the product to 51200, so a number can't turn into one of the
                // codes. 33.3 gives 17049.6, cut to 17049, which shows as 33.3 again.
                percent = std::fmin(std::fmax(percent, 0.0), 100.0);
                write.level = static_cast<uint16_t>(percent * 512.0);
            }
        }
    }

    if (parsed.hasColourPart && pasted && (parts & kPartColour) != 0) {
        if (parsed.x == "*" && parsed.y == "*") {
            // Only the low byte changes; the other seven keep the old colour.
            write.colour.SetWord((write.colour.GetWord() & ~uint64_t{0xFF}) | kColourIgnore);
        } else if (parsed.kelvin != "-") {
            double kelvin = 0.0;
            // 0 K (or no number) names no temperature; the colour stays.
            if (ReadFinite(parsed.kelvin, &kelvin) && kelvin >= 1.0 && kelvin <= 4294967295.0)
                write.colour.SetKelvin(static_cast<uint32_t>(kelvin));
        } else if (parsed.x != "-" && parsed.y != "-") {
            double x = 0.0;
            double y = 0.0;
            if (ReadFinite(parsed.x, &x) && ReadFinite(parsed.y, &y))
                write.colour.SetXY(x, y);
        }
    }

    write.changed = write.level != current || write.colour.GetWord() != currentColour.GetWord();
    return write;
}

bool SceneCellText::IsCellCharValid(char32_t* character)
{
    if (character == nullptr)
        return false;
    // The key is rewritten in place, so the caller continues with the replacement.
    char32_t& c = *character;
    if (c == U'd') {
        c = U'*';
        return true;
    }
    if (c == U'l') {
        c = U'L';
        return true;
    }
    return (c >= U'0' && c <= U'9') || c == U'.' || c == U'*' || c == U'L';
}

bool SceneCellText::IsCellTextValid(const std::string& text)
{
    if (text == "*")
        return true;
    if (!text.empty() && (text.front() == '*' || text.back() == '*'))
        return false;
    // The leading digits as a whole number; a run too long for any level is
    // over 100 without reading it.
    size_t i = 0;
    while (i < text.size() && text[i] == ' ')
        ++i;
    uint32_t value = 0;
    // Reading stops at the first other character: "100.5" reads as 100 and passes, and Apply
    // clamps it; "101" fails. The early return also keeps value from overflowing.
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + static_cast<uint32_t>(text[i] - '0');
        if (value > 100)
            return false;
    }
    return true;
}
