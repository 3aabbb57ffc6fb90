// The property definition table: which ids have a definition, what the banks
// share, the words of the definitions, the value buffers and the section rules.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <set>
#include <vector>

#include "foundation/Lang.h"
#include "model/PropertyDefinitions.h"

namespace {

constexpr uint32_t kNoSection = kPropertyNoSection;

// One row of expected fields, each compared by ExpectDefinition with the result of the matching
// accessor.
struct Expected {
    uint32_t id;
    uint32_t nameText;
    uint32_t section;
    uint32_t valueType;
    uint32_t itemGeneralType;
    uint32_t valueLength;
};

// Checks one definition field by field. The ASSERT leaves only this helper, not the calling test,
// so a missing id is reported and the caller's loop goes on with the next one.
void ExpectDefinition(const Expected& e)
{
    const PropertyDefinition* definition = GetPropertyDefinition(e.id);
    ASSERT_NE(definition, nullptr) << e.id;
    EXPECT_EQ(PropertyNameTextOf(*definition), e.nameText) << e.id;
    EXPECT_EQ(PropertySectionOf(*definition), e.section) << e.id;
    EXPECT_EQ(PropertyValueTypeOf(*definition), e.valueType) << e.id;
    EXPECT_EQ(PropertyItemGeneralTypeOf(*definition), e.itemGeneralType) << e.id;
    EXPECT_EQ(PropertyValueLengthOf(*definition), e.valueLength) << e.id;
    // Bits 24 to 31 of word0 must be clear: 0x00FFFFFF would pass and 0x01000000 would fail.
    EXPECT_EQ(definition->word0 >> 24, 0u) << e.id;
}

// Collects the ids from 0 to 1000 whose definition has a length. Id 809 has a definition of length
// 0, so it is left out just like the ids that give null.
std::vector<uint32_t> IdsWithDefinition()
{
    std::vector<uint32_t> ids;
    for (uint32_t id = 0; id <= 1000; ++id) {
        if (const PropertyDefinition* definition = GetPropertyDefinition(id);
            definition != nullptr && PropertyValueLengthOf(*definition) != 0)
            ids.push_back(id);
    }
    return ids;
}

} // namespace

TEST(PropertyDefinitionsTest, DefinitionsOfTheGivenExamples)
{
    // The columns follow Expected. Id 98, for example, must have name text 3291, section 72, value
    // type 82, item general type 145 and a length of 4 bytes.
    const Expected cases[] = {
        {1, 1234, kNoSection, 0, 1, 4},    // a heading
        {2, 1245, kNoSection, 2, 3, 120},  // a text
        {7, 1751, kNoSection, 24, 6, 4},   // a version shown without leading zeros
        {76, 320, kNoSection, 5, 10, 8},   // a double
        {88, 341, kNoSection, 6, 99, 1},
        {95, 580, kNoSection, 8, 133, 4},  // the DMX port mode
        {96, 579, kNoSection, 6, 2, 4},    // the on/off value of 4 bytes
        {98, 3291, 72, 82, 145, 4},
        {104, 2112, 75, 8, 138, 4},
        {106, 942, kNoSection, 40, 35, 1024},
        {151, 558, kNoSection, 2, 11, 64},
        {176, 1721, 70, 8, 129, 4},
        {188, 573, 74, 59, 131, 4},
        {325, 1151, 3, 10, 0, 4},
        {380, 1380, 10, 7, 2, 1},
        {619, 729, 40, 23, 22, 4},
        {672, 669, 44, 3, 2, 4},
        {683, 195, kNoSection, 8, 60, 4},  // the condition term kind
        {733, 910, kNoSection, 2, 34, 1160},
        {735, 938, kNoSection, 75, 34, 24},
    };
    for (const Expected& e : cases)
        ExpectDefinition(e);
}

TEST(PropertyDefinitionsTest, TheDeviceSettingsKeepTheirNamesApartFromTheReportsTexts)
{
    // The reports' own texts (buttons, menu entries, report names) are not
    // these properties' names.
    ASSERT_TRUE(GetLang().ReadLanguageFile(CLang::GetLanguageFolder() + "/en.LNG"));
    struct Case {
        uint32_t id;
        const char* name;
    };
    const Case cases[] = {
        {219, "Serial number"}, {220, "Current consumption"}, {221, "Group"},       {222, "Key group"},
        {223, "Block"},         {224, "Key press delay"},     {225, "IR receiver"}, {226, "IR filter"},
    };
    for (const Case& c : cases) {
        const PropertyDefinition* definition = GetPropertyDefinition(c.id);
        ASSERT_NE(definition, nullptr) << c.id;
        const uint32_t text = PropertyNameTextOf(*definition);
        // Both checks are needed: a text from 1522 to 1529 could have the same English wording as
        // the expected name, and the comparison below would then accept it. That comparison also
        // depends on the language file read at the start of the test.
        EXPECT_TRUE(text < 1522 || text > 1529) << c.id;
        EXPECT_EQ(GetLang().GetEnglishText(text), c.name) << c.id;
    }
}

TEST(PropertyDefinitionsTest, IdsWithoutDefinition)
{
    // Id 810 lies just before the banks of three, and 817, 834, 851, 868, 885 and 902 are the
    // bases of the banks of sixteen. The two casts give 4294967295 and 4294966485; such values
    // would expose offset arithmetic that wraps back into a valid range.
    for (const uint32_t id : {0u, 810u, 817u, 834u, 851u, 868u, 885u, 902u, 919u, 920u, 5000u,
                              static_cast<uint32_t>(-1), static_cast<uint32_t>(-811)}) {
        EXPECT_EQ(GetPropertyDefinition(id), nullptr) << id;
        EXPECT_EQ(AllocPropertyValue(id), nullptr) << id;
        EXPECT_EQ(PropertyWidthOf(id), 0u) << id;
    }
    // The neighbours of the gaps must exist: 816 ends the second bank of three, 818 starts the
    // first bank of sixteen and 918 ends the last one.
    for (const uint32_t id : {1u, 809u, 811u, 816u, 818u, 833u, 835u, 901u, 903u, 918u})
        EXPECT_NE(GetPropertyDefinition(id), nullptr) << id;
}

// The comparisons between ids are on pointers, so a separate copy of a definition with equal words
// would fail.
TEST(PropertyDefinitionsTest, BankIdsShareTheirSetsDefinitions)
{
    // The set of three, twice.
    for (uint32_t k = 0; k < 3; ++k)
        EXPECT_EQ(GetPropertyDefinition(811 + k), GetPropertyDefinition(814 + k)) << k;
    EXPECT_EQ(PropertyNameTextOf(*GetPropertyDefinition(811)), 915u);
    EXPECT_EQ(PropertyValueTypeOf(*GetPropertyDefinition(811)), 37u);
    // Id 815 is the second member of the second bank and shares the entry of 812; 816 is the third
    // and shares that of 813.
    EXPECT_EQ(PropertyValueTypeOf(*GetPropertyDefinition(815)), 36u);
    EXPECT_EQ(PropertyNameTextOf(*GetPropertyDefinition(816)), 1115u);
    EXPECT_NE(GetPropertyDefinition(811), GetPropertyDefinition(812));
    for (const uint32_t id : {811u, 812u, 813u}) {
        EXPECT_EQ(PropertySectionOf(*GetPropertyDefinition(id)), kNoSection) << id;
        EXPECT_EQ(PropertyValueLengthOf(*GetPropertyDefinition(id)), 4u) << id;
    }

    // The set of sixteen, six times: B + k is definition k for every base B.
    const uint32_t bases[] = {817, 834, 851, 868, 885, 902};
    // k starts at 1 because a base id has no definition itself. For base 834, k = 1 is id 835 and
    // must return the entry of 818, while k = 16 is id 850 and must return the entry of 833.
    for (uint32_t k = 1; k <= 16; ++k) {
        for (const uint32_t base : bases)
            EXPECT_EQ(GetPropertyDefinition(base + k), GetPropertyDefinition(818 + k - 1)) << base << "+" << k;
    }
    // Without this check, a lookup that gave one entry for every bank id would pass the loop
    // above.
    EXPECT_NE(GetPropertyDefinition(818), GetPropertyDefinition(819));
    EXPECT_EQ(GetPropertyDefinition(833), GetPropertyDefinition(918));
    struct Sub {
        uint32_t k;
        uint32_t nameText;
    };
    // Names repeat inside the set: k = 3 and 5 share text 1115, and k = 4 and 6 share 1116, so a
    // name text alone does not identify a member.
    for (const Sub& s : {Sub{1, 1138}, Sub{2, 1120}, Sub{3, 1115}, Sub{4, 1116}, Sub{5, 1115}, Sub{6, 1116}})
        EXPECT_EQ(PropertyNameTextOf(*GetPropertyDefinition(902 + s.k)), s.nameText) << s.k;
    // Id 835 is k = 1 of base 834 and 853 is k = 2 of base 851, so these lines read the entries of
    // 818 and 819.
    EXPECT_EQ(PropertyValueTypeOf(*GetPropertyDefinition(835)), 57u);
    EXPECT_EQ(PropertyItemGeneralTypeOf(*GetPropertyDefinition(835)), 28u);
    EXPECT_EQ(PropertyValueTypeOf(*GetPropertyDefinition(853)), 8u);
    EXPECT_EQ(PropertyItemGeneralTypeOf(*GetPropertyDefinition(853)), 33u);

    // The table entry of a bank id is writable, and the one entry of its set.
    EXPECT_EQ(FindWritableDescriptor(GetPropertyDefinition(903)), GetPropertyDefinition(818));
    // Since 811 and 814 lead to one entry, a change written through either id is seen through
    // both.
    EXPECT_EQ(FindWritableDescriptor(GetPropertyDefinition(814)), GetPropertyDefinition(811));
    EXPECT_EQ(FindWritableDescriptor(nullptr), nullptr);
}

TEST(PropertyDefinitionsTest, ValueBuffersHaveTheDefinitionsLengthAllZero)
{
    struct Case {
        uint32_t id;
        uint32_t length;
    };
    // The cases reach both kinds of id: 906 is k = 4 of base 902, the others come from the main
    // table.
    for (const Case& c : {Case{76, 8}, Case{2, 120}, Case{380, 1}, Case{732, 1160}, Case{906, 4}}) {
        // The array does not carry its own length, so a caller has to take the size from
        // PropertyWidthOf or from the definition.
        const std::unique_ptr<uint8_t[]> value = AllocPropertyValue(c.id);
        ASSERT_NE(value, nullptr) << c.id;
        EXPECT_EQ(PropertyWidthOf(c.id), c.length) << c.id;
        EXPECT_TRUE(std::all_of(value.get(), value.get() + c.length, [](uint8_t b) { return b == 0; })) << c.id;
    }
    // An id of the main table that no node answers has no length, so no buffer.
    ASSERT_NE(GetPropertyDefinition(809), nullptr);
    // Id 809 has a definition but no length, whereas 810 above has no definition at all; both end
    // in a null buffer.
    EXPECT_EQ(PropertyValueLengthOf(*GetPropertyDefinition(809)), 0u);
    EXPECT_EQ(AllocPropertyValue(809), nullptr);
}

TEST(PropertyDefinitionsTest, EveryDefinitionHasALengthThatOccursAndFieldsInRange)
{
    // A length outside this set fails, so a definition with a new size also needs its length added
    // here.
    const std::set<uint32_t> lengths = {1, 4, 8, 14, 24, 64, 88, 120, 428, 512, 1023, 1024, 1160};
    std::set<uint32_t> seen;
    for (const uint32_t id : IdsWithDefinition()) {
        const PropertyDefinition& definition = *GetPropertyDefinition(id);
        EXPECT_TRUE(lengths.count(PropertyValueLengthOf(definition)) != 0) << id;
        EXPECT_LE(PropertyValueTypeOf(definition), 82u) << id;
        EXPECT_LE(PropertyItemGeneralTypeOf(definition), 0xFFu) << id;
        // The maker's table names its properties with texts 0-3293; a sample
        // row may use one of the program's own texts (3304 on).
        const uint32_t name = PropertyNameTextOf(definition);
        // Texts 3294 to 3303 fall between the two ranges and fail, as does a number at or above
        // CLang::kTextCount.
        EXPECT_TRUE(name <= 3293u || (name >= 3304u && name < CLang::kTextCount)) << id;
        const uint32_t section = PropertySectionOf(definition);
        EXPECT_TRUE(section < kPropertySectionRuleCount || section == kNoSection) << id;
        // A heading counts the selection in a word; a double is 8 bytes.
        if (PropertyValueTypeOf(definition) <= 1) {
            EXPECT_EQ(PropertyValueLengthOf(definition), 4u) << id;
        }
        if (PropertyValueTypeOf(definition) == 5) {
            EXPECT_EQ(PropertyValueLengthOf(definition), 8u) << id;
        }
        seen.insert(PropertyValueLengthOf(definition));
    }
    // Guards against an empty walk: if no ids were collected, the loop above would pass without
    // checking anything.
    EXPECT_TRUE(seen.count(4) != 0 && seen.count(1) != 0 && seen.count(1160) != 0);
}

TEST(PropertyDefinitionsTest, SectionsOfTheRoutingEntriesAndTheTerms)
{
    struct Case {
        uint32_t id;
        uint32_t section;
    };
    // Some runs of ids have holes: 498 has no section although 497 and 561 are both in section 37,
    // and 571 has none although 570 and 612 are in section 38.
    const Case cases[] = {
        {323, kNoSection}, {324, kNoSection}, {335, 1},  {326, 3},  {365, 10}, {393, 10}, {362, 11},
        {394, 21},         {430, 21},         {458, 28}, {473, 28}, {491, 37}, {497, 37}, {561, 37},
        {498, kNoSection}, {567, 38},         {570, 38}, {612, 38}, {571, kNoSection},    {624, 17},
        {659, 17},         {626, 19},         {678, 41}, {674, 41}, {687, 46}, {697, 47}, {725, 45},
        {730, 54},         {686, 52},         {710, 51}, {683, kNoSection},
    };
    for (const Case& c : cases) {
        ASSERT_NE(GetPropertyDefinition(c.id), nullptr) << c.id;
        EXPECT_EQ(PropertySectionOf(*GetPropertyDefinition(c.id)), c.section) << c.id;
    }
}

TEST(PropertyDefinitionsTest, SectionRules)
{
    // The unsigned form of -1, which fills unused places. It can also stand inside a list: section
    // 1 has one between 86 and 82.
    constexpr uint32_t kNone = 0xFFFFFFFFu;
    struct Case {
        uint32_t section;
        uint32_t propertyId;
        std::vector<uint32_t> leading;  // the values before the trailing -1 places
        bool inverted;
    };
    // Section 44 spells out fourteen zeros because 0 is a real value there and not filler, while
    // the empty list of section 56 means that all fourteen places are filler.
    const Case cases[] = {
        {0, 324, {9, 5}, true},
        {1, 324, {9, 5, 84, 86, kNone, 82}, true},
        {4, 324, {8, 7, 6}, false},
        {7, 324, {1, 3, 4, 0, 14, 7, 6, 80, 81, 85, 96, 97, 105, 98}, false},
        {15, 324, {0, 1, 3, 2, 6, 7, 8, kNone, 85, 96, 97, 105, 98}, false},
        {18, 625, {39}, true},
        {35, 324, {5, 84}, false},
        {40, 324, {80}, false},
        {44, 661, std::vector<uint32_t>(14, 0), false},
        {45, 683, {28}, false},
        {54, 683, {30}, false},
        {55, 242, {65535}, true},
        {56, 234, {}, true},
        {61, 117, {131}, false},
        {66, 166, {251}, false},
        {74, 187, {255}, true},
        {75, 95, {5}, false},
    };
    for (const Case& c : cases) {
        const PropertySectionRule* rule = GetPropertySectionRule(c.section);
        ASSERT_NE(rule, nullptr) << c.section;
        EXPECT_EQ(rule->propertyId, c.propertyId) << c.section;
        // Starts from fourteen filler places and copies the listed values over the front, so {5,
        // 84} becomes 5, 84 and twelve times 0xFFFFFFFF. A list of more than fourteen values would
        // be written past the end of the vector.
        std::vector<uint32_t> values(14, kNone);
        std::copy(c.leading.begin(), c.leading.end(), values.begin());
        EXPECT_EQ(std::vector<uint32_t>(std::begin(rule->values), std::end(rule->values)), values) << c.section;
        // The whole flags word is compared, so any bit besides the inverted one would fail too.
        EXPECT_EQ(rule->flags, c.inverted ? kPropertySectionRuleInverted : 0u) << c.section;

        // The properties view reads the same rule.
        const PropertyDisplayCondition* condition = GetPropertyDisplayCondition(c.section);
        ASSERT_NE(condition, nullptr);
        EXPECT_EQ(condition->key, c.propertyId);
        EXPECT_EQ(condition->negate, c.inverted);
        EXPECT_FALSE(condition->more);
        EXPECT_TRUE(std::equal(std::begin(condition->values), std::end(condition->values), values.begin()));
    }
    // 76 rules; a section of 76 or more always shows.
    for (const uint32_t section : {76u, kNoSection, 0xFFFu}) {
        EXPECT_EQ(GetPropertySectionRule(section), nullptr) << section;
        EXPECT_EQ(GetPropertyDisplayCondition(section), nullptr) << section;
    }
    // Every rule decides by a property that has a definition.
    for (uint32_t section = 0; section < kPropertySectionRuleCount; ++section) {
        // The rule is dereferenced without a null check, which relies on every section below the
        // count having one.
        const PropertyDefinition* decider = GetPropertyDefinition(GetPropertySectionRule(section)->propertyId);
        ASSERT_NE(decider, nullptr) << section;
        // With a length of 0 the deciding property would get no value buffer, leaving nothing to
        // compare with the rule's values.
        EXPECT_NE(PropertyValueLengthOf(*decider), 0u) << section;
    }
}
