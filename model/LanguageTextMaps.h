#pragma once
// Enumerations that the design document's JSON writes as words: the destination
// type and the scene commands of blinds routing entries, the IP protocol of
// Ethernet outputs and the mode of a key. The words are the English language
// texts, taken once on first use, so a document carries the same words whatever
// language the user interface shows.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// One row of a pair of maps: the language text's id and the number it stands for.
struct LanguageTextRow {
    uint32_t textId;
    int number;
};

using FromTextMap = std::map<std::string, int, std::less<>>; // exact, case-sensitive text -> number
using ToTextMap = std::map<int, std::string>;   // number -> text

// Each pair is built on first use, from the English texts, and never changed
// after: any thread reads it without a lock.

const FromTextMap& BlindDestinationTypeFromText();
const ToTextMap& BlindDestinationTypeToText();
const FromTextMap& BlindCommandFromText();
const ToTextMap& BlindCommandToText();
const FromTextMap& QMotionCommandFromText();
const ToTextMap& QMotionCommandToText();
const FromTextMap& IpProtocolFromText();
const ToTextMap& IpProtocolToText();
const FromTextMap& KeyModeFromText();
const ToTextMap& KeyModeToText();

// Key mode -> the JSON key numbers naming the key's event sections, in order:
// section i is key record i of the main set (i + 3 of the alternative set).
extern const std::map<uint16_t, std::vector<int>> kKeyModeSections;

// Lookups never add an entry. A miss gives 0, the empty text or the empty list.
int LookupFromText(const FromTextMap& map, std::string_view text);
const std::string& LookupToText(const ToTextMap& map, int number);
const std::vector<int>& LookupKeyModeSections(uint16_t mode);

// Builds a pair of maps from rows in order, the texts from textOf: where two rows
// have equal texts the from-text map keeps the first, the to-text map holds every row.
using LanguageTextSource = std::function<const std::string&(uint32_t textId)>;
FromTextMap BuildFromTextMap(std::span<const LanguageTextRow> rows, const LanguageTextSource& textOf);
ToTextMap BuildToTextMap(std::span<const LanguageTextRow> rows, const LanguageTextSource& textOf);
