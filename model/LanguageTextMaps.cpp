#include "model/LanguageTextMaps.h"

#include <iterator>

#include "foundation/Lang.h"
#include "foundation/tables/JsonKeyNames.h"
#include "foundation/tables/PerFileStrings.h"
#include "model/ProcessGlobals.h"

namespace {

// Language text id -> number. The destination type 0 is written with an
// "address", type 1 with a "group", type 2 with neither.
constexpr LanguageTextRow kBlindDestinationTypeRows[] = {{2209, 0}, {941, 1}, {63, 2}};
// No command 4. Somfy command 1 carries a position, 2 and 3 a duration.
constexpr LanguageTextRow kBlindCommandRows[] = {{1263, 0}, {2139, 1}, {2140, 2}, {2141, 3}, {545, 5}};
// No command 4; text 545 is command 1 here and 5 for Somfy. Command 5 carries a position.
constexpr LanguageTextRow kQMotionCommandRows[] = {{1263, 0}, {545, 1}, {1065, 2}, {1064, 3}, {298, 5}};
constexpr LanguageTextRow kIpProtocolRows[] = {{1033, 0}, {1032, 1}};
// The key's 16-bit mode (input type). Modes 14 to 16 take the texts under which
// the key-mode property item offers them, so that such a key keeps its mode
// through a design document.
constexpr LanguageTextRow kKeyModeRows[] = {
    {1133, 0}, {1134, 1}, {1125, 2}, {1124, 3}, {1127, 4}, {1128, 5}, {1131, 6},  {1130, 7},  {1105, 8},
    {191, 9},  {1104, 10}, {1132, 11}, {8, 12},  {1088, 13}, {3188, 14}, {3298, 15}, {3297, 16},
};

static_assert(std::size(kBlindDestinationTypeRows) == 3);
static_assert(std::size(kBlindCommandRows) == 5);
static_assert(std::size(kQMotionCommandRows) == 5);
static_assert(std::size(kIpProtocolRows) == 2);
static_assert(std::size(kKeyModeRows) == 17);

struct KeyModeSectionsRow {
    uint16_t mode;
    size_t count;
    int sections[3]; // JSON key numbers
};

// Modes 14 to 16 have no sections of their own: such keys are written without them.
constexpr KeyModeSectionsRow kKeyModeSectionRows[] = {
    {0, 1, {303}},            // Press
    {1, 2, {316, 317}},       // Short Press, Long Press
    {2, 3, {318, 319, 332}},  // On Function1, On Function2, Off Function
    {3, 3, {318, 319, 332}},  // On Function1, On Function2, Off Function
    {4, 3, {318, 332, 333}},  // On Function1, Off Function, Continuous
    {5, 3, {318, 332, 333}},  // On Function1, Off Function, Continuous
    {6, 2, {316, 333}},       // Short Press, Continuous
    {7, 2, {327, 328}},       // Opening Contact, Closing Contact
    {8, 1, {326}},            // Slider
    {9, 2, {329, 330}},       // Rising, Falling
    {10, 2, {324, 325}},      // Step, Twist
    {11, 1, {322}},           // On Trigger
    {12, 1, {323}},           // Sensor
    {13, 1, {326}},           // Slider
};

constexpr bool SectionsAreJsonKeys()
{
    for (const KeyModeSectionsRow& row : kKeyModeSectionRows) {
        if (row.count == 0 || row.count > std::size(row.sections))
            return false;
        for (size_t i = 0; i < row.count; ++i) {
            if (row.sections[i] < 0 || static_cast<size_t>(row.sections[i]) >= kJsonKeyCount)
                return false;
        }
    }
    return true;
}

static_assert(std::size(kKeyModeSectionRows) == 14);
static_assert(SectionsAreJsonKeys(), "every section is named by a JSON key");

std::map<uint16_t, std::vector<int>> BuildKeyModeSections()
{
    std::map<uint16_t, std::vector<int>> sections;
    for (const KeyModeSectionsRow& row : kKeyModeSectionRows)
        sections.emplace(row.mode, std::vector<int>(row.sections, row.sections + row.count));
    return sections;
}

// The English texts, whatever language the user interface shows.
const LanguageTextSource& EnglishTexts()
{
    static const LanguageTextSource source = [](uint32_t textId) -> const std::string& {
        return GetLang().GetEnglishText(textId);
    };
    return source;
}

} // namespace

FromTextMap BuildFromTextMap(std::span<const LanguageTextRow> rows, const LanguageTextSource& textOf)
{
    FromTextMap map;
    for (const LanguageTextRow& row : rows)
        map.emplace(textOf(row.textId), row.number); // emplace keeps the first row of a text
    return map;
}

ToTextMap BuildToTextMap(std::span<const LanguageTextRow> rows, const LanguageTextSource& textOf)
{
    ToTextMap map;
    for (const LanguageTextRow& row : rows)
        map[row.number] = textOf(row.textId);
    return map;
}

namespace {
// One pair of maps of a row table, each built on first use.
template <const auto& Rows>
const FromTextMap& FromTextMapOf()
{
    static const FromTextMap map = BuildFromTextMap(Rows, EnglishTexts());
    return map;
}

template <const auto& Rows>
const ToTextMap& ToTextMapOf()
{
    static const ToTextMap map = BuildToTextMap(Rows, EnglishTexts());
    return map;
}
} // namespace

const FromTextMap& BlindDestinationTypeFromText() { return FromTextMapOf<kBlindDestinationTypeRows>(); }
const ToTextMap& BlindDestinationTypeToText() { return ToTextMapOf<kBlindDestinationTypeRows>(); }
const FromTextMap& BlindCommandFromText() { return FromTextMapOf<kBlindCommandRows>(); }
const ToTextMap& BlindCommandToText() { return ToTextMapOf<kBlindCommandRows>(); }
const FromTextMap& QMotionCommandFromText() { return FromTextMapOf<kQMotionCommandRows>(); }
const ToTextMap& QMotionCommandToText() { return ToTextMapOf<kQMotionCommandRows>(); }
const FromTextMap& IpProtocolFromText() { return FromTextMapOf<kIpProtocolRows>(); }
const ToTextMap& IpProtocolToText() { return ToTextMapOf<kIpProtocolRows>(); }
const FromTextMap& KeyModeFromText() { return FromTextMapOf<kKeyModeRows>(); }
const ToTextMap& KeyModeToText() { return ToTextMapOf<kKeyModeRows>(); }

// Built during static initialisation: it reads no text.
const std::map<uint16_t, std::vector<int>> kKeyModeSections = BuildKeyModeSections();

int LookupFromText(const FromTextMap& map, std::string_view text)
{
    const auto found = map.find(text);
    return found != map.end() ? found->second : 0;
}

const std::string& LookupToText(const ToTextMap& map, int number)
{
    const auto found = map.find(number);
    return found != map.end() ? found->second : kEmptyString;
}

const std::vector<int>& LookupKeyModeSections(uint16_t mode)
{
    static const std::vector<int> kNoSections;
    const auto found = kKeyModeSections.find(mode);
    return found != kKeyModeSections.end() ? found->second : kNoSections;
}
