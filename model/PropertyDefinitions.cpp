/*
 * Turns two lists of definition rows and a table of section rules into lookup tables while
 * compiling, then answers lookups by property id, section or condition index. Static assertions
 * check the rows and the rules, so a row that breaks the layout stops the build. Definitions and
 * conditions live in writable globals, while the section rules stay constant; each condition
 * starts as a copy of its rule, and a later change to it does not reach the rule. The width and
 * buffer functions go through GetPropertyDefinition, so they follow changes made to an entry and
 * share its folding of bank ids.
 */
#include "model/PropertyDefinitions.h"

#include <cstring>

#include <array>
#include <cstddef>
#include <initializer_list>

namespace {

constexpr uint32_t kThreeSetFirstId = 811;
constexpr uint32_t kThreeSetSize = 3;
constexpr uint32_t kThreeSetBanks = 2;
constexpr uint32_t kSixteenSetFirstBase = 817;
constexpr uint32_t kSixteenSetSize = 16;
constexpr uint32_t kSixteenSetBanks = 6;
// A bank of the set of sixteen is its base id and the sixteen ids after it.
constexpr uint32_t kSixteenSetStride = kSixteenSetSize + 1;
// Six strides of 17 from 817 cover 817 to 918, the bases included.
constexpr uint32_t kLastBankId = kSixteenSetFirstBase + kSixteenSetBanks * kSixteenSetStride - 1; // 918
// Ties the bank constants to the count in the header: adding a bank here without raising that
// count stops the build.
static_assert(kLastBankId + 1 == kPropertyDescriptorCount);
// The two sets must adjoin, because EntryOfRow and GetPropertyDefinition tell them apart by a
// single comparison with kSixteenSetFirstBase.
static_assert(kThreeSetFirstId + kThreeSetBanks * kThreeSetSize == kSixteenSetFirstBase);

// Keeps each number in a field of its own so that RowsInOrderAndFit can test its range before
// Place packs it into a word.
struct DefinitionRow {
    uint32_t id;
    uint32_t nameText;
    uint32_t section;
    uint32_t valueType;
    uint32_t itemGeneralType;
    uint32_t valueLength;
};

// Each PROPERTY_DEFINITION line of the included list becomes one initialiser. The macro is
// undefined afterwards so that the next list can define it again.
constexpr DefinitionRow kGivenRows[] = {
#define PROPERTY_DEFINITION(id, nameText, section, valueType, itemGeneralType, valueLength) \
    {id, nameText, section, valueType, itemGeneralType, valueLength},
#include "model/PropertyDefinitions.inc"
#undef PROPERTY_DEFINITION
};

constexpr DefinitionRow kSampleRows[] = {
#define PROPERTY_DEFINITION(id, nameText, section, valueType, itemGeneralType, valueLength) \
    {id, nameText, section, valueType, itemGeneralType, valueLength},
#include "model/sample/PropertyDescriptors.inc"
#undef PROPERTY_DEFINITION
};

// The ids a row may be written by: the main table, and the shared sets by the
// ids of their first bank.
constexpr bool IsRowId(uint32_t id)
{
    // Only first-bank ids pass, since EntryOfRow does no folding: 814 would give index 3 in an
    // array of three, and 834 would give index 16 in an array of sixteen. The strict comparison
    // keeps out the base 817, which has no entry.
    return (id >= 1 && id <= kLastMainPropertyId) ||
           (id >= kThreeSetFirstId && id < kThreeSetFirstId + kThreeSetSize) ||
           (id > kSixteenSetFirstBase && id <= kSixteenSetFirstBase + kSixteenSetSize);
}

// Runs only while compiling. Ids must rise strictly, so a duplicate within one list fails as well
// as a misplaced row.
template <size_t N>
consteval bool RowsInOrderAndFit(const DefinitionRow (&rows)[N])
{
    for (size_t i = 0; i < N; ++i) {
        const DefinitionRow& row = rows[i];
        const bool inOrder = i == 0 || row.id > rows[i - 1].id;
        // A section is either the index of a rule, 0 to 75, or the always-shown number 77; a row
        // with 76 is refused.
        const bool sectionValid = row.section < kPropertySectionRuleCount || row.section == kPropertyNoSection;
        // The limits are the bit widths of the packed words: a name text above 0xFFF would run
        // into bits 24-31 of word 0, and a value type above 0xFFF would change the general type
        // beside it. Length 0 is refused, so a placed row starts with a usable width.
        if (!inOrder || !IsRowId(row.id) || !sectionValid || row.nameText > 0xFFF || row.valueType > 0xFFF ||
            row.itemGeneralType > 0xFFFFF || row.valueLength == 0 || row.valueLength > 0xFFFF)
            return false;
    }
    return true;
}
static_assert(RowsInOrderAndFit(kGivenRows), "given rows in id order, each number within its bits");
static_assert(RowsInOrderAndFit(kSampleRows), "sample rows in id order, each number within its bits");

// Each list is sorted only within itself, so every pair is compared. With an id in both, the
// sample row would silently replace the given one in BuildTables.
consteval bool NoIdInBoth()
{
    for (const DefinitionRow& given : kGivenRows) {
        for (const DefinitionRow& sample : kSampleRows) {
            if (given.id == sample.id)
                return false;
        }
    }
    return true;
}
static_assert(NoIdInBoth(), "a given row is not also a sample row");

struct Tables {
    // Index 0 stays empty: id 0 has no definition.
    std::array<PropertyDefinition, kLastMainPropertyId + 1> main{};
    // Place 0 serves ids 811 and 814 here, and ids 818, 835 and so on in the set of sixteen.
    std::array<PropertyDefinition, kThreeSetSize> threeSet{};
    std::array<PropertyDefinition, kSixteenSetSize> sixteenSet{};
};

// Expects an id that IsRowId accepts; 810 would fall through to the set of three and wrap to a
// huge index. Id 820 goes to place 820 - 817 - 1 = 2 of the set of sixteen.
constexpr PropertyDefinition& EntryOfRow(Tables& tables, uint32_t id)
{
    if (id <= kLastMainPropertyId)
        return tables.main[id];
    if (id < kSixteenSetFirstBase)
        return tables.threeSet[id - kThreeSetFirstId];
    return tables.sixteenSet[id - kSixteenSetFirstBase - 1];
}

constexpr void Place(Tables& tables, const DefinitionRow& row)
{
    PropertyDefinition& entry = EntryOfRow(tables, row.id);
    // No masking is needed, because the row checks have already bounded each number. Section 5
    // with name text 3 gives 5 + 3 * 4096 = 12293.
    entry.word0 = row.section | (row.nameText << 12);
    entry.word1 = row.valueType | (row.itemGeneralType << 12);
    entry.word2 = row.valueLength;
}

constexpr Tables BuildTables()
{
    // An id with no row in either list keeps an all-zero entry. GetPropertyDefinition still
    // returns a pointer for such an id, with a length of 0.
    Tables tables;
    for (const DefinitionRow& row : kGivenRows)
        Place(tables, row);
    for (const DefinitionRow& row : kSampleRows)
        Place(tables, row);
    return tables;
}

// Written only under the global system lock, by the properties view's callers.
constinit Tables g_Tables = BuildTables();

// Compares addresses and not contents, so a caller's copy with the same three words is not found.
// The result points into the table itself and can be written through.
template <size_t N>
PropertyDefinition* FindIn(std::array<PropertyDefinition, N>& entries, size_t first, const PropertyDefinition* wanted)
{
    for (size_t i = first; i < N; ++i) {
        if (&entries[i] == wanted)
            return &entries[i];
    }
    return nullptr;
}

// Some rule rows also write it between other values: in rule 1 it fills place 4, and 82 stays in
// place 5.
constexpr uint32_t kNone = 0xFFFFFFFFu;

// The section rules; unused places hold -1 like the stored records.
struct RuleRow {
    uint32_t propertyId;
    std::array<uint32_t, 14> values;
    bool inverted;
};

// Values({9, 5}) gives 9, 5 and twelve times 0xFFFFFFFF. A fifteenth value would index past the
// array, which the compiler rejects while it evaluates kRuleRows.
constexpr std::array<uint32_t, 14> Values(std::initializer_list<uint32_t> given)
{
    std::array<uint32_t, 14> values{};
    values.fill(kNone);
    size_t at = 0;
    for (const uint32_t value : given)
        values[at++] = value;
    return values;
}

// Leaves no place at 0xFFFFFFFF unless that is the value given. Rule 44 therefore matches 0 alone,
// whereas Values({0}) in rule 71 also matches 0xFFFFFFFF.
constexpr std::array<uint32_t, 14> AllOf(uint32_t value)
{
    std::array<uint32_t, 14> values{};
    values.fill(value);
    return values;
}

// The position of a row is its section number, so inserting or removing one in the middle shifts
// the meaning of every later section. Rule 0 hides its properties while property 324 is 9 or 5 and
// shows them at 8. A row left out at the end would have property id 0, which
// RulesDecideByDefinedProperties rejects.
constexpr RuleRow kRuleRows[kPropertySectionRuleCount] = {
    {324, Values({9, 5}), true},                                                  // 0
    {324, Values({9, 5, 84, 86, kNone, 82}), true},                               // 1
    {324, Values({0, 1, 2, 3}), false},                                           // 2
    {324, Values({8, 7, 6}), false},                                              // 3
    {324, Values({8, 7, 6}), false},                                              // 4
    {324, Values({6}), false},                                                    // 5
    {324, Values({14, 10, 11, 98}), false},                                       // 6
    {324, Values({1, 3, 4, 0, 14, 7, 6, 80, 81, 85, 96, 97, 105, 98}), false},    // 7
    {324, Values({86, 82}), false},                                               // 8
    {324, Values({0, 14, 6, 10, 11, 80, 81, 97}), false},                         // 9
    {324, Values({4}), false},                                                    // 10
    {324, Values({4, 14}), false},                                                // 11
    {324, Values({4}), true},                                                     // 12
    {324, Values({14, 4, 5, 84, 80, 81}), true},                                  // 13
    {324, Values({14, 4, 5, 80, 81, 98, 84, 86, 85, 96, 97, 105, 82}), true},     // 14
    {324, Values({0, 1, 3, 2, 6, 7, 8, kNone, 85, 96, 97, 105, 98}), false},      // 15
    {324, Values({14, 0, 1, 3, 2, 6, 7, 8, kNone, 86, 82, 98}), false},           // 16
    {625, Values({39}), false},                                                   // 17
    {625, Values({39}), true},                                                    // 18
    {625, Values({14, 0, 1, 3, 4, 2, 6, 7, 8}), false},                           // 19
    {625, Values({14, 0, 1, 3, 2, 6, 7, 8}), false},                              // 20
    {324, Values({5}), false},                                                    // 21
    {324, Values({5, 84}), false},                                                // 22
    {324, Values({5, 84, 86}), false},                                            // 23
    {324, Values({84}), false},                                                   // 24
    {324, Values({5, 84, 86}), false},                                            // 25
    {324, Values({5, 84, 86, 82, 98}), false},                                    // 26
    {324, Values({86}), false},                                                   // 27
    {324, Values({82}), false},                                                   // 28
    {324, Values({86, 82}), false},                                               // 29
    {324, Values({85, 96, 105}), false},                                          // 30
    {324, Values({kNone, 82, 98}), false},                                        // 31
    {324, Values({98}), false},                                                   // 32
    {324, Values({98}), true},                                                    // 33
    {324, Values({kNone, 82}), false},                                            // 34
    {324, Values({5, 84}), false},                                                // 35
    {324, Values({5, 4, 84, 86}), false},                                         // 36
    {324, Values({85}), false},                                                   // 37
    {324, Values({96}), false},                                                   // 38
    {324, Values({97}), false},                                                   // 39
    {324, Values({80}), false},                                                   // 40
    {661, Values({81}), false},                                                   // 41
    {661, Values({9}), false},                                                    // 42
    {661, Values({9, 71, 72}), false},                                            // 43
    {661, AllOf(0), false},                                                       // 44
    // 45-54: the condition term kind, one rule per kind.
    {683, Values({28}), false},                                                   // 45
    {683, Values({21}), false},                                                   // 46
    {683, Values({22}), false},                                                   // 47
    {683, Values({23}), false},                                                   // 48
    {683, Values({24}), false},                                                   // 49
    {683, Values({25}), false},                                                   // 50
    {683, Values({31}), false},                                                   // 51
    {683, Values({26}), false},                                                   // 52
    {683, Values({27}), false},                                                   // 53
    {683, Values({30}), false},                                                   // 54
    {242, Values({65535}), true},                                                 // 55
    {234, AllOf(kNone), true},                                                    // 56
    {234, Values({7, 13, 9}), false},                                             // 57
    {234, Values({9}), false},                                                    // 58
    {117, Values({129}), false},                                                  // 59
    {117, Values({130}), false},                                                  // 60
    {117, Values({131}), false},                                                  // 61
    {166, Values({255, 250, 249}), false},                                        // 62
    {166, Values({253}), false},                                                  // 63
    {166, Values({239, 229}), false},                                             // 64
    {166, Values({252}), false},                                                  // 65
    {166, Values({251}), false},                                                  // 66
    {166, Values({247, 240, 236, 234}), false},                                   // 67
    {166, Values({245}), false},                                                  // 68
    {166, Values({244, 242}), false},                                             // 69
    {166, Values({232}), false},                                                  // 70
    {95, Values({0}), false},                                                     // 71
    {95, Values({1}), false},                                                     // 72
    {187, Values({255}), false},                                                  // 73
    {187, Values({255}), true},                                                   // 74
    {95, Values({5}), false},                                                     // 75
};

// Converts each row to the stored record at the same index, turning the inverted switch into a
// flag bit.
constexpr std::array<PropertySectionRule, kPropertySectionRuleCount> BuildRules()
{
    std::array<PropertySectionRule, kPropertySectionRuleCount> rules{};
    for (size_t i = 0; i < rules.size(); ++i) {
        rules[i].propertyId = kRuleRows[i].propertyId;
        for (size_t v = 0; v < 14; ++v)
            rules[i].values[v] = kRuleRows[i].values[v];
        rules[i].flags = kRuleRows[i].inverted ? kPropertySectionRuleInverted : 0;
    }
    return rules;
}

constexpr std::array<PropertySectionRule, kPropertySectionRuleCount> kSectionRules = BuildRules();

// Searches the row lists and not g_Tables, because a writable global cannot be read in a constant
// expression.
consteval bool RulesDecideByDefinedProperties()
{
    // The deciding property of every rule is a main-table property with a
    // definition of one of the lengths a rule reads.
    for (const PropertySectionRule& rule : kSectionRules) {
        // Accepts lengths 1, 2 and 4; a length of 0 has already been refused by RowsInOrderAndFit.
        bool found = false;
        for (const DefinitionRow& row : kGivenRows)
            found = found || (row.id == rule.propertyId && row.valueLength <= 4 && row.valueLength != 3);
        for (const DefinitionRow& row : kSampleRows)
            found = found || (row.id == rule.propertyId && row.valueLength <= 4 && row.valueLength != 3);
        if (!found)
            return false;
    }
    return true;
}
static_assert(RulesDecideByDefinedProperties(), "each rule's deciding property has a definition");

// Condition i is made from rule i, so a section number selects the matching record in both tables.
// The member more stays false, so no condition starts out requiring the one after it.
constexpr std::array<PropertyDisplayCondition, kPropertyDisplayConditionCount> BuildConditions()
{
    std::array<PropertyDisplayCondition, kPropertyDisplayConditionCount> conditions{};
    for (size_t i = 0; i < conditions.size(); ++i) {
        conditions[i].key = kSectionRules[i].propertyId;
        for (size_t v = 0; v < 14; ++v)
            conditions[i].values[v] = kSectionRules[i].values[v];
        conditions[i].negate = (kSectionRules[i].flags & kPropertySectionRuleInverted) != 0;
    }
    return conditions;
}

// Written like the definitions, under the global system lock.
constinit std::array<PropertyDisplayCondition, kPropertyDisplayConditionCount> g_Conditions = BuildConditions();

} // namespace

PropertyDefinition* GetPropertyDefinition(uint32_t id)
{
    if (id == 0)
        return nullptr;
    if (id <= kLastMainPropertyId)
        return &g_Tables.main[id];
    // Turns away 810, which lies between the main table and the banks, and everything above 918.
    if (id < kThreeSetFirstId || id > kLastBankId)
        return nullptr;
    // The remainder folds the second bank onto the first: 815 gives 4 % 3 = 1, the entry that 812
    // has too.
    if (id < kSixteenSetFirstBase)
        return &g_Tables.threeSet[(id - kThreeSetFirstId) % kThreeSetSize];
    // Id 836 gives 19 % 17 = 2 and so entry 1, the same as 819. The base 834 gives 17 % 17 = 0.
    const uint32_t offset = (id - kSixteenSetFirstBase) % kSixteenSetStride;
    // The bank bases have no definition.
    return offset == 0 ? nullptr : &g_Tables.sixteenSet[offset - 1];
}

std::unique_ptr<uint8_t[]> AllocPropertyValue(uint32_t id)
{
    // Takes the length the table holds now, so a buffer allocated before an entry was changed may
    // differ in size from one allocated after.
    const PropertyDefinition* definition = GetPropertyDefinition(id);
    if (definition == nullptr || PropertyValueLengthOf(*definition) == 0)
        return nullptr;
    // The array form value-initialises: the buffer starts all zero.
    return std::make_unique<uint8_t[]>(PropertyValueLengthOf(*definition));
}

// Tests up to 828 addresses one after another: 809 in the main table, then 3, then 16.
PropertyDescriptor* FindWritableDescriptor(const PropertyDescriptor* descriptor)
{
    if (descriptor == nullptr)
        return nullptr;
    // Starts at 1 because entry 0 belongs to no id.
    if (PropertyDefinition* entry = FindIn(g_Tables.main, 1, descriptor))
        return entry;
    if (PropertyDefinition* entry = FindIn(g_Tables.threeSet, 0, descriptor))
        return entry;
    return FindIn(g_Tables.sixteenSet, 0, descriptor);
}

// Null means that no rule applies, as for section 77.
const PropertySectionRule* GetPropertySectionRule(uint32_t section)
{
    return section < kPropertySectionRuleCount ? &kSectionRules[section] : nullptr;
}

// The pointer leads to the one shared record, so a write through it affects every property whose
// section selects that index.
PropertyDisplayCondition* GetPropertyDisplayCondition(uint32_t index)
{
    return index < kPropertyDisplayConditionCount ? &g_Conditions[index] : nullptr;
}

uint32_t PropertyWidthOf(uint32_t id)
{
    const PropertyDescriptor* descriptor = GetPropertyDefinition(id);
    // The result is also 0 for an id that has an entry but no row.
    return descriptor != nullptr ? descriptor->GetSize() : 0;
}

uint32_t MatchedPropertyWidth(uint32_t id, const PropertyDescriptor* descriptor)
{
    const uint32_t width = PropertyWidthOf(id);
    // With a table width of 4, a caller's descriptor of size 2 gives 0, while one of size 4 or
    // none at all gives 4.
    return descriptor == nullptr || descriptor->GetSize() == width ? width : 0;
}

// Copies bytes instead of casting the pointer, so the value may lie at any alignment. Four
// readable bytes are required.
uint32_t PropertyWordAt(const void* value)
{
    uint32_t word = 0;
    std::memcpy(&word, value, sizeof(word));
    return word;
}

bool PropertyFlagAt(const void* value, uint32_t width)
{
    // A one-byte switch must not be read as a word, which would take in three bytes beyond it. Any
    // width other than 1 reads four bytes.
    return width == 1 ? *static_cast<const uint8_t*>(value) != 0 : PropertyWordAt(value) != 0;
}
