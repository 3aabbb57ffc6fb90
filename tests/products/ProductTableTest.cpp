// The catalogue as LoadProducts builds it: the built-in table, the variants
// completed from their base records, the palette entries, the DALI load GTIN
// map, the catalogue files' products and the node classes built from it all.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "foundation/Lang.h"
#include "foundation/NaturalCompare.h"
#include "foundation/tables/NodeFamilies.h"
#include "foundation/tables/SubFamilyNames.h"
#include "model/XNode.h"
#include "platform/ProgramFolder.h"
#include "model/records/DaliDDpControlInfo.h"
#include "model/records/Gtin.h"
#include "model/records/IdentifiableEntity.h"
#include "products/NodeFactory.h"
#include "model/records/NodeSubFamily.h"
#include "model/records/ProductDataFolders.h"
#include "model/records/ProductInfo.h"
#include "model/records/ProductLineItem.h"
#include "products/ProvisionalNode.h"
#include "model/records/RouterProductInfo.h"
#include "tests/support/FileText.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"

namespace {

#include "products/sample/MakerCompanyPrefix.inc"

// One entry of the sample DALI load list. Each DALI_LOAD_GTIN line in the include file becomes one
// brace initialiser of this type, so the field order must match the macro's argument order.
struct SampleLoadGtin {
    uint32_t subFamily;
    // Only the item part of the number. DaliLoadGtinMap joins it to kMakerCompanyPrefix to get the
    // full GTIN the factory is asked for.
    uint32_t itemReference;
};
// The macro is defined just for this include and removed again, so the same list can be expanded
// differently elsewhere.
constexpr SampleLoadGtin kSampleLoadGtins[] = {
#define DALI_LOAD_GTIN(subFamily, item) {subFamily, item},
#include "products/sample/DaliLoadGtins.inc"
#undef DALI_LOAD_GTIN
};

// Well formed, so lookups miss it because no record has it and not because it is malformed: the
// first twelve digits, weighted 1 and 3 in turn, add up to 101, and the check digit 9 brings that
// to 110. The log text expected in UnknownGtinGivesTheGenericNodeAndItsLogLine spells the digits
// out, so change both together.
constexpr uint64_t kUnknownGtin = 4007123456789;

// Counts the captured log lines that report an assertion. The module is matched as the start of
// the file name after the fixed text; the empty default therefore counts the assertions of all
// files. The count covers everything since the capture began or was last cleared.
size_t Asserts(const std::string& module = "")
{
    return LinesContaining("Assert in file " + module).size();
}

// A fresh catalogue from the built-in table, with an empty data folder unless
// a test puts files into it first.
class ProductTable : public ::testing::Test {
protected:
    // The data folder has to be redirected before anything loads, because loading picks up the
    // product and device-description files found there. The factory is shared by all tests in the
    // process, so it is cleared here as well as in TearDown.
    void SetUp() override
    {
        // The last argument lets this replace a value inherited from the environment, so a
        // developer's own data folder can't add records to the counts.
        setenv(kCommonDataFolderVariable, data.path.c_str(), 1);
        factory.ClearForTests();
        CaptureLog();
    }
    // Runs while the fixture's members still exist, so the shared factory is cleared before the
    // temporary folder object goes away. The variable is removed, not set back to an earlier
    // value.
    void TearDown() override
    {
        factory.ClearForTests();
        unsetenv(kCommonDataFolderVariable);
    }

    // Clearing comes first because LoadProducts on a loaded factory changes nothing and reports an
    // assertion, as ASecondLoadChangesNothing shows. A test that adds files calls this after
    // writing them.
    void Load()
    {
        factory.ClearForTests();
        factory.LoadProducts();
    }
    // Row n of the table (1 to 182) while no device-description file is loaded.
    const CEntity& Row(size_t row) const { return *factory.GetProducts().at(row - 1); }
    // Casting to a reference throws std::bad_cast when the row is no CProductInfo, for example row
    // 1, the workgroup. Use it only for rows that describe a product.
    const CProductInfo& Product(size_t row) const { return dynamic_cast<const CProductInfo&>(Row(row)); }
    // Gives 0 for a record that stands for a kind and not for one model, such as row 4, the
    // fallback router.
    uint64_t Gtin(size_t row) const { return Row(row).GetProductId().GetGtin(); }
    // The position of the first palette entry with the text; -1 when there is none.
    int EntryIndex(const std::string& text) const
    {
        // The text must match exactly, case included. When several entries share a text the result
        // is the first in palette order, which the test of the natural order relies on for its
        // neighbour check.
        const auto& items = factory.GetProductLineItems();
        for (size_t i = 0; i < items.size(); ++i) {
            if (items[i]->GetDisplayText() == text)
                return static_cast<int>(i);
        }
        return -1;
    }

    TempFolder data{"tessary-products"};
    // A reference to the one factory of the process, not a factory per test; whatever a test loads
    // stays until the next ClearForTests.
    CNodeFactory& factory = GetNodeFactory();
};

class LoadedTable : public ProductTable {
protected:
    // The base set-up must run first, so that loading sees the temporary folder and its log lines
    // are captured. Since the catalogue is loaded before the test body starts, a test that needs
    // files in the data folder derives from ProductTable and calls Load itself.
    void SetUp() override
    {
        ProductTable::SetUp();
        Load();
    }
};

TEST_F(LoadedTable, LoadsEveryRowWithoutAReport)
{
    // Rows 1 to 148 are the base records and rows 149 to 182 the 34 variants. Adding a row to the
    // table shifts the row numbers used throughout these tests as well as these totals.
    EXPECT_EQ(factory.GetProductCount(), 182u);
    EXPECT_EQ(factory.GetBaseProductCount(), 148u);
    // 10 generic products, 44 models and 34 variants are offered for insertion.
    EXPECT_EQ(factory.GetProductLineItems().size(), 88u);
    // Without a module name this covers the whole load, so an assertion from any file fails the
    // test.
    EXPECT_EQ(Asserts(), 0u);
}

TEST_F(LoadedTable, ASecondLoadChangesNothing)
{
    // Called directly and not through Load, which would clear the factory first and hide the case.
    // The counts below stay as they were, and the refused call leaves exactly one assertion from
    // the factory.
    factory.LoadProducts();
    EXPECT_EQ(factory.GetProductCount(), 182u);
    EXPECT_EQ(factory.GetBaseProductCount(), 148u);
    EXPECT_EQ(factory.GetProductLineItems().size(), 88u);
    EXPECT_EQ(Asserts("NodeFactory"), 1u);
}

TEST_F(LoadedTable, EveryKindWithARowHasItsBaseRecord)
{
    // Only these kinds have no built-in row; device-description files give some of them.
    const std::vector<uint32_t> withoutRow = {29, 41, 79, 102, 108, 122, 123, 124, 125,
                                              126, 127, 136, 155, 158, 159, 160};
    // Walks the kinds from 0 up to, but not including, SF_None.
    for (uint32_t subFamily = 0; subFamily < SF_None; ++subFamily) {
        TestReader().Clear();
        const CEntity* base = factory.GetProductInfoBySubFamily(subFamily);
        // True for a kind that isn't in the list. Kind 30 has row 33, so a record is expected;
        // kind 29 is listed, so the lookup must give null.
        const bool expected = std::find(withoutRow.begin(), withoutRow.end(), subFamily) == withoutRow.end();
        // Comparing the two conditions catches both directions: a kind that loses its row fails,
        // and so does a listed kind that gains one.
        EXPECT_EQ(base != nullptr, expected) << subFamily;
        if (base != nullptr) {
            EXPECT_EQ(base->GetProductId().GetSubFamily(), subFamily);
            // A record left without a family couldn't take part in the lookups by family and GTIN.
            EXPECT_NE(base->GetFamily(), NF_None) << subFamily;
        }
    }
}

TEST_F(LoadedTable, NodeKindRows)
{
    struct Case {
        size_t row;
        uint32_t subFamily;
        int32_t family;
        int32_t nameText;
        int32_t icon;
        bool identifiable;
    };
    // These rows describe kinds of node and no products. A name text of -1, as for the condition
    // bracket in row 19, means that no text is assigned. Of the kinds listed, only the two subnets
    // can be identified.
    const Case cases[] = {
        {1, 0, NF_Workgroup, 2006, 0, false},     {2, 1, NF_Root, 2006, 0, false},
        {3, 2, NF_Disco, 525, 170, false},        {8, 5, NF_RVoxSubnet, 1729, 45, true},
        {10, 7, NF_DaliSubnet, 327, 44, true},    {12, 156, NF_History, 546, 170, false},
        {17, 157, NF_GroupsRoot, 937, 170, false}, {19, 16, NF_ConditionBracket, -1, 170, false},
        {32, 31, NF_ConditionTerm, 735, 38, false}, {33, 30, NF_ConditionTerm, 203, 36, false},
        {45, 44, NF_RouterEntry, 8, 10, false},   {64, 63, NF_RouterEntry, 2071, 13, false},
    };
    for (const Case& c : cases) {
        const CEntity& record = Row(c.row);
        EXPECT_EQ(record.GetProductId().GetSubFamily(), c.subFamily) << c.row;
        EXPECT_EQ(record.GetProductId().GetGtin(), 0u) << c.row;
        EXPECT_EQ(record.GetFamily(), c.family) << c.row;
        EXPECT_EQ(record.GetFallbackSubFamily(), SF_None) << c.row;
        EXPECT_EQ(record.GetNameTextId(), c.nameText) << c.row;
        EXPECT_EQ(record.GetIconIndex(), c.icon) << c.row;
        // The pointer form of the cast gives null instead of throwing, so the record's type itself
        // can be compared with the expectation.
        const auto* identifiable = dynamic_cast<const CIdentifiableEntity*>(&record);
        EXPECT_EQ(identifiable != nullptr, c.identifiable) << c.row;
        if (identifiable != nullptr) {
            EXPECT_EQ(identifiable->GetIdentifyIconIndex(), 9) << c.row;
        }
        // Confirms that these rows are plain kind records, for which the Product helper would
        // throw.
        EXPECT_EQ(dynamic_cast<const CProductInfo*>(&record), nullptr) << c.row;
    }
    // A kind's name follows the language table.
    EXPECT_EQ(Row(10).GetDisplayName(), GetLang().GetTextA(327));
}

TEST_F(LoadedTable, RouterRecordsWithTheirSubnetCounts)
{
    struct Case {
        size_t row;
        uint32_t subFamily;
        int32_t family;
        int32_t fallback;
        int32_t dali, rvox, dmx, type;
        int32_t icon;
        int32_t identifyIcon;
        double mA;
    };
    // A base record has router type -1, a variant its own number. The bus current isn't among the
    // values a variant takes over: the fallback router in row 4 has 2, while its variants in rows
    // 169 to 171 keep 0.
    const Case cases[] = {
        {4, SF_Router, NF_Router, SF_Router, 2, 0, 0, -1, 40, 14, 2},
        {6, SF_Domain_Tessary, NF_Domain, SF_None, 0, 0, 0, -1, 42, 22, 2},
        {7, SF_Domain_Pantrel, NF_Domain, SF_None, 1, 0, 0, -1, 42, 22, 2},
        // The variants take family and fallback from the fallback router, and its icon.
        {169, SF_Router, NF_Router, SF_Router, 1, 0, 0, 813, 40, 14, 0},
        {170, SF_Router, NF_Router, SF_Router, 2, 0, 0, 829, 40, 14, 0},
        {171, SF_Router, NF_Router, SF_Router, 2, 1, 1, 845, 40, 14, 0},
    };
    for (const Case& c : cases) {
        // A row of another record type throws here and fails the test at once, so the getters
        // below are reached only for router records.
        const auto& router = dynamic_cast<const CRouterProductInfo&>(Row(c.row));
        EXPECT_EQ(router.GetProductId().GetSubFamily(), c.subFamily) << c.row;
        EXPECT_EQ(router.GetFamily(), c.family) << c.row;
        EXPECT_EQ(router.GetFallbackSubFamily(), c.fallback) << c.row;
        EXPECT_EQ(router.GetDaliSubnetCount(), c.dali) << c.row;
        EXPECT_EQ(router.GetRVoxSubnetCount(), c.rvox) << c.row;
        EXPECT_EQ(router.GetDmxSubnetCount(), c.dmx) << c.row;
        EXPECT_EQ(router.GetRouterType(), c.type) << c.row;
        EXPECT_EQ(router.GetIconIndex(), c.icon) << c.row;
        EXPECT_EQ(router.GetIdentifyIconIndex(), c.identifyIcon) << c.row;
        EXPECT_EQ(router.GetBusCurrent(), c.mA) << c.row;
        EXPECT_FALSE(router.GetProductName().empty()) << c.row;
    }
    EXPECT_EQ(Product(4).GetProductName(), "Fallback Router");
    EXPECT_EQ(Product(6).GetProductName(), "Tessary Domain");
    // The router variants are named by their palette text, copied at load time.
    EXPECT_EQ(Product(171).GetProductName(), GetLang().GetTextA(2728));
    // The GTIN is what tells a variant from the fallback router, since both have the kind
    // SF_Router.
    EXPECT_NE(Gtin(169), 0u);
    // A lookup by kind gives the fallback router, never a variant.
    EXPECT_EQ(factory.GetProductInfoBySubFamily(SF_Router), &Row(4));
}

TEST_F(LoadedTable, VariantsAreCompletedFromTheirBaseRecords)
{
    struct Case {
        size_t row;
        uint32_t subFamily;
        int32_t family;
        int32_t fallback;
        int32_t icon; // the base record's: variants have none of their own
        int32_t identifyIcon;
        uint16_t channels;
        int32_t category;
    };
    // Rows of one kind can differ from their base only in some fields, so family, fallback and
    // icons here test the completion, while channels and category belong to the variant's own
    // data.
    const Case cases[] = {
        {149, 69, NF_RVoxDevice, SF_RVox_AnyUnit, 50, 8, 8, 39},
        {153, 74, NF_RVoxDevice, SF_RVox_AnyUnit, 48, 8, 4, 37},
        {157, 75, NF_RVoxDevice, SF_RVox_AnyUnit, 49, 8, 1, 37},
        {168, 70, NF_RVoxDevice, SF_RVox_AnyUnit, 53, 8, 8, 38},
        // The sensors' base records have no fallback: the variant takes the kind itself.
        {172, 132, NF_DaliControl, 132, 84, 10, 1, 24},
        {173, 131, NF_DaliControl, 131, 83, 10, 1, 24},
        {178, 133, NF_DaliControl, 133, 84, 10, 1, 24},
    };
    for (const Case& c : cases) {
        const CProductInfo& variant = Product(c.row);
        EXPECT_EQ(variant.GetProductId().GetSubFamily(), c.subFamily) << c.row;
        EXPECT_EQ(variant.GetFamily(), c.family) << c.row;
        EXPECT_EQ(variant.GetFallbackSubFamily(), c.fallback) << c.row;
        EXPECT_EQ(variant.GetIconIndex(), c.icon) << c.row;
        EXPECT_EQ(variant.GetIdentifyIconIndex(), c.identifyIcon) << c.row;
        EXPECT_EQ(variant.GetChannelCount(), c.channels) << c.row;
        // The variants' texts have consecutive numbers in table order, starting with 2706 for row
        // 149. Row 153 gives 2706 + 153 - 149 = 2710 and row 178 gives 2735. A variant inserted in
        // the middle of the table would break this calculation for the rows after it.
        const int entry = EntryIndex(GetLang().GetTextA(static_cast<uint32_t>(2706 + c.row - 149)));
        // Stops the test on a missing entry, because -1 cast to size_t would index far outside the
        // list.
        ASSERT_GE(entry, 0) << c.row;
        const ProductLineItem& item = *factory.GetProductLineItems()[static_cast<size_t>(entry)];
        // The entry must carry the variant's GTIN; with the kind alone, inserting it would give
        // the base record.
        EXPECT_EQ(item.GetProductId().GetGtin(), Gtin(c.row)) << c.row;
        EXPECT_EQ(item.GetCategory(), c.category) << c.row;
    }
    // A base record keeps its icon 0 (the workgroup), and the lookup by kind keeps to base records.
    EXPECT_EQ(Row(1).GetIconIndex(), 0);
    // Row 172 is of kind 132 too, but it is a variant. Comparing addresses proves that the lookup
    // returned the base record itself and not an equal one.
    EXPECT_EQ(factory.GetProductInfoBySubFamily(132), &Row(95));
}

TEST_F(LoadedTable, EveryModelHasAModelNameAndAGtinOfItsOwn)
{
    const SubFamilyNames& names = GetSubFamilyNames();
    // Models differ by GTIN, each a GTIN-13 with a valid check digit, and each
    // is named as a product, not after the name of its kind.
    std::vector<uint64_t> seen;
    // Names are collected beside the GTINs, so two models that differ in number but share a name
    // are found as well.
    std::vector<std::string> modelNames;
    for (size_t row = 1; row <= 182; ++row) {
        const uint64_t gtin = Gtin(row);
        // Skips the 95 records without a GTIN (182 less 87). This has to come before the call of
        // Product, which throws for the plain kind records among them.
        if (gtin == 0)
            continue;
        // Adds the row number to the message of each check that fails in this pass.
        SCOPED_TRACE(row);
        EXPECT_TRUE(CGtin(gtin).IsCheckDigitValid());
        EXPECT_EQ(CGtin(gtin).ToString().size(), 13u);
        // Counted before the number is added, otherwise every GTIN would find itself.
        EXPECT_EQ(std::count(seen.begin(), seen.end(), gtin), 0);
        seen.push_back(gtin);
        const std::string name = Product(row).GetProductName();
        EXPECT_FALSE(name.empty());
        // A name with this text in it would be a placeholder and not a product name.
        EXPECT_EQ(name.find("Model_"), std::string::npos) << name;
        EXPECT_NE(name, names.GetName(static_cast<int32_t>(Row(row).GetProductId().GetSubFamily())));
        EXPECT_EQ(std::count(modelNames.begin(), modelNames.end(), name), 0) << name;
        modelNames.push_back(name);
    }
    // The 53 models and the 34 variants.
    EXPECT_EQ(seen.size(), 87u);
}

TEST_F(LoadedTable, IdentityLookups)
{
    struct Case {
        const char* what;
        uint32_t subFamily;
        size_t gtinRow;  // 0: GTIN 0; else the GTIN of that row
        size_t expected; // the row found; 0: none
    };
    // With GTIN 0 the kind alone decides. With another GTIN the search covers the family of the
    // kind, so SF_RVox_AnyUnit with the GTIN of row 151 finds row 151 although that row is of
    // another kind. If the family lacks the GTIN, the kind's base record is the answer: row 172 is
    // a control, so its GTIN asked for as SF_Dimmer gives row 83.
    const Case cases[] = {
        {"a kind", SF_Router, 0, 4},
        {"a router variant", SF_Router, 170, 170},
        {"another RVox unit's GTIN within the family", SF_RVox_AnyUnit, 151, 151},
        {"another DALI load's GTIN within the family", SF_FluorescentBallast, 97, 97},
        {"a control's GTIN asked as a DALI load", SF_Dimmer, 172, 83},
        {"a control's GTIN within the family", SF_Rotary, 172, 172},
        {"one of three gateways", SF_EnOceanGateway, 124, 124},
        {"a scene panel without a device description", 124, 0, 0},
    };
    for (const Case& c : cases) {
        const CProductId id(c.subFamily, c.gtinRow == 0 ? 0 : Gtin(c.gtinRow));
        const CEntity* found = factory.GetProductInfo(id);
        // Compares addresses, so the catalogue's own record must come back. An expected row of 0
        // stands for null and is never passed to Row, which would subtract 1 from it.
        EXPECT_EQ(found, c.expected == 0 ? nullptr : &Row(c.expected)) << c.what;
    }
    // An unknown GTIN isn't an error for the lookup; it falls back to the base record of the
    // dimmer.
    EXPECT_EQ(factory.GetProductInfo(CProductId(SF_Dimmer, kUnknownGtin)), &Row(83));
}

TEST_F(LoadedTable, TheFactorysClassForAnIdentity)
{
    struct Case {
        uint32_t subFamily;
        size_t gtinRow;        // 0: GTIN 0
        const char* nodeClass; // nullptr: no node
        uint32_t builtAs;
        size_t asserts;
    };
    // The kind built can differ from the kind asked for, because a GTIN found in the family
    // decides: SF_FluorescentBallast with the GTIN of row 98 is built as SF_DaliRelayUnit152.
    // Without a GTIN each node here keeps the kind that was asked for.
    const Case cases[] = {
        {SF_Router, 0, "CXDomain", SF_Router, 0},
        {SF_Router, 171, "CXDomain", SF_Router, 0},
        {SF_Domain_Tessary, 0, "CXDomain", SF_Domain_Tessary, 0},
        {SF_LcdPanel, 0, "C617DE", SF_LcdPanel, 0},
        {SF_RVoxSubnet, 0, "CRVoxSubnet", SF_RVoxSubnet, 0},
        {SF_DMXSubnet, 0, "CDMXSubnet", SF_DMXSubnet, 0},
        {SF_DaliSubnet, 0, "CWin32DaliSubnet", SF_DaliSubnet, 0},
        {SF_Groups, 0, "CXGroups", SF_Groups, 0},
        {SF_Broadcast, 0, "CXGroup", SF_Broadcast, 0},
        {SF_Conditions, 0, "CConditions", SF_Conditions, 0},
        {SF_Bracket_Nor, 0, "CCondition", SF_Bracket_Nor, 0},
        {SF_Term_LightLevel, 0, "CConditionTerm", SF_Term_LightLevel, 0},
        {SF_Scheduler, 0, "CScheduler", SF_Scheduler, 0},
        {SF_EmergencyDurationTest, 0, "CSchedule", SF_EmergencyDurationTest, 0},
        {SF_Routings, 0, "CXEvents", SF_Routings, 0},
        {SF_RE_SunTracking, 0, "CXEvent", SF_RE_SunTracking, 0},
        {SF_RVox_None, 0, "CRVoxDE", SF_RVox_None, 0},
        {SF_RVox_SineWaveDimmer, 151, "CRVoxDE", SF_RVox_ScrDimmer, 0}, // the GTIN's kind
        {SF_DMXDevice, 0, "CDMXDE", SF_DMXDevice, 0},
        {SF_FluorescentBallast, 0, "CDaliGenericDE", SF_FluorescentBallast, 0},
        {SF_FluorescentBallast, 98, "CDaliGenericDE", SF_DaliRelayUnit152, 0},
        {SF_TarqMultiLamp, 0, "CTarqLoadDE", SF_TarqMultiLamp, 0},
        {SF_Emergency, 0, "CDaliEmergencyDE", SF_Emergency, 0},
        {SF_Dimmer, 0, "CDaliDimmerDE", SF_Dimmer, 0},
        {SF_Colour, 0, "CDaliColourDE", SF_Colour, 0},
        {SF_Faulty, 0, "CDaliGenericDE", SF_Faulty, 0},
        {SF_UnrecFaulty, 0, "CUnrecDE", SF_UnrecFaulty, 0},
        {SF_ObsSensor, 0, "CUnrecDE", SF_ObsSensor, 0},
        {SF_LumivexKey, 0, "CLumivexKey", SF_LumivexKey, 0},
        {SF_Rotary, 0, "CRotaryDE", SF_Rotary, 0},
        {SF_InfraredReceiver, 0, "CRotaryDE", SF_InfraredReceiver, 0},
        {SF_Slider2, 0, "CSliderDE", SF_Slider2, 0},
        {SF_ButtonPanel113, 0, "CButtonDE", SF_ButtonPanel113, 0},
        {SF_LumivexControl117, 0, "CLumivexControlDE", SF_LumivexControl117, 0},
        {SF_RavikPanel, 0, "CRavikDE", SF_RavikPanel, 0},
        {SF_SensorInterface, 0, "CMSensorDE", SF_SensorInterface, 0},
        {SF_InputUnit, 0, "CInputUnit358DE", SF_InputUnit, 0},
        {SF_SwitchInterface, 0, "CMiniInputUnitDE", SF_SwitchInterface, 0},
        {SF_TravolKeypad146, 0, "CTravlDE", SF_TravolKeypad146, 0},
        {SF_DaliBlindsChannel, 0, "CDaliGenericDE", SF_DaliBlindsChannel, 0},
        {SF_EnOceanGateway, 125, "CEnOceanGatewayDE", SF_EnOceanGateway, 0},
        // No node class: quietly for these two, and the creation reports that nothing was built.
        {SF_Root, 0, nullptr, 0, 1},
        {SF_Lumivex, 0, nullptr, 0, 1},
        // No node class, reported.
        {SF_Workgroup, 0, nullptr, 0, 2},
        {SF_Disco, 0, nullptr, 0, 2},
        {SF_History, 0, nullptr, 0, 2},
        {SF_EnergyMonitor, 0, nullptr, 0, 2},
        // No base record without a device description.
        {SF_DaliControlDDP, 0, nullptr, 0, 2},
    };
    for (const Case& c : cases) {
        // Clears the capture for each case, so that the assertion count below belongs to this
        // creation alone.
        TestReader().Clear();
        const uint64_t gtin = c.gtinRow == 0 ? 0 : Gtin(c.gtinRow);
        // The test owns the created node; the unique_ptr deletes it at the end of each pass.
        std::unique_ptr<CXNode> node(factory.CreateNode(CProductId(c.subFamily, gtin), 3, false));
        EXPECT_EQ(Asserts(), c.asserts) << c.subFamily;
        if (c.nodeClass == nullptr) {
            EXPECT_EQ(node, nullptr) << c.subFamily;
            continue;
        }
        ASSERT_NE(node, nullptr) << c.subFamily;
        // Checked before the string comparison, so a node without a recorded class name is
        // reported as such.
        ASSERT_NE(GetProvisionalNodeClass(node.get()), nullptr) << c.subFamily;
        EXPECT_STREQ(GetProvisionalNodeClass(node.get()), c.nodeClass) << c.subFamily;
        EXPECT_EQ(node->GetSubFamily(), c.builtAs) << c.subFamily;
        // A node made from a known GTIN must point to that model's record, not to the base record
        // of its kind: SF_Router with the GTIN of row 171 still has the kind SF_Router, but its
        // product info is row 171.
        EXPECT_EQ(node->GetProductInfo(), c.gtinRow == 0 ? factory.GetProductInfoBySubFamily(c.subFamily)
                                                         : &Row(c.gtinRow))
            << c.subFamily;
        // The GTINs in these cases exist in the family asked for, so the generic fallback must not
        // have been used.
        EXPECT_TRUE(LinesContaining("creating generic node").empty()) << c.subFamily;
    }
}

TEST_F(LoadedTable, UnknownGtinGivesTheGenericNodeAndItsLogLine)
{
    struct Case {
        uint32_t subFamily;
        const char* nodeClass;
        const char* family;
    };
    const Case cases[] = {
        {SF_Dimmer, "CDaliDimmerDE", "DaliDevice"},
        {SF_Rotary, "CRotaryDE", "DaliControl"},
        {SF_RVox_RelayUnit, "CRVoxDE", "RVoxDevice"},
    };
    for (const Case& c : cases) {
        TestReader().Clear();
        // The factory still builds a node here, taking the class and the product info from the
        // kind's base record.
        std::unique_ptr<CXNode> node(factory.CreateNode(CProductId(c.subFamily, kUnknownGtin), 2, false));
        ASSERT_NE(node, nullptr) << c.nodeClass;
        EXPECT_STREQ(GetProvisionalNodeClass(node.get()), c.nodeClass);
        EXPECT_EQ(node->GetSubFamily(), c.subFamily);
        EXPECT_EQ(node->GetProductInfo(), factory.GetProductInfoBySubFamily(c.subFamily));
        // The node keeps the GTIN that was asked for, although its product info is a base record
        // whose GTIN is another. The device's real number is therefore not lost.
        EXPECT_EQ(node->GetGTIN(), kUnknownGtin) << c.nodeClass;
        // Exactly one line, naming the family that was searched and not the kind. It is an
        // ordinary log line: the assertion count below stays at 0.
        EXPECT_EQ(LinesContaining(std::string("Node Factory could not find gtin 4007123456789 with family ") +
                                  c.family + " creating generic node")
                      .size(),
                  1u)
            << c.nodeClass;
        EXPECT_EQ(Asserts(), 0u) << c.nodeClass;
    }
    // A DALI load's GTIN asked as a control is unknown among the controls.
    TestReader().Clear();
    // Row 98 is in the catalogue, but among the DALI loads. SF_Rotary limits the search to the
    // controls, so the result is a generic rotary node that keeps this GTIN.
    std::unique_ptr<CXNode> node(factory.CreateNode(CProductId(SF_Rotary, Gtin(98)), 2, false));
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->GetSubFamily(), static_cast<uint32_t>(SF_Rotary));
    EXPECT_EQ(node->GetGTIN(), Gtin(98));
    EXPECT_EQ(LinesContaining("with family DaliControl creating generic node").size(), 1u);
}

TEST_F(LoadedTable, DaliLoadGtinMap)
{
    size_t single = 0;
    size_t multi = 0;
    size_t controller = 0;
    for (const SampleLoadGtin& entry : kSampleLoadGtins) {
        // The map is keyed by complete GTINs, so the company prefix and the item reference are
        // composed into one before the lookup.
        const uint64_t gtin = CGtin::Compose(kMakerCompanyPrefix, entry.itemReference).GetValue();
        EXPECT_EQ(factory.GetDaliLoadSubFamily(gtin), entry.subFamily) << gtin;
        // Each comparison adds 1 when true and 0 when false.
        single += entry.subFamily == SF_TarqSingle;
        multi += entry.subFamily == SF_TarqMultiLamp;
        controller += entry.subFamily == SF_BallastController;
    }
    // The loop accepts whatever the sample list holds, even an empty one. These totals fix its
    // content, so an entry that is dropped or moved to another kind is noticed.
    EXPECT_EQ(single, 17u);
    EXPECT_EQ(multi, 8u);
    EXPECT_EQ(controller, 1u);
    // SF_None is the answer for a GTIN that isn't in the map, and 0 is treated no differently.
    EXPECT_EQ(factory.GetDaliLoadSubFamily(0), static_cast<uint32_t>(SF_None));
    EXPECT_EQ(factory.GetDaliLoadSubFamily(kUnknownGtin), static_cast<uint32_t>(SF_None));
    // A built-in product's GTIN is no ballast of the map.
    EXPECT_EQ(factory.GetDaliLoadSubFamily(Gtin(97)), static_cast<uint32_t>(SF_None));
}

TEST_F(LoadedTable, PaletteEntriesInNaturalOrder)
{
    const auto& items = factory.GetProductLineItems();
    for (size_t i = 1; i < items.size(); ++i) {
        // A result of 1 means that the left text sorts after the right one. Testing for anything
        // but 1 also allows equal texts, which do occur.
        EXPECT_NE(NaturalCompare(items[i - 1]->GetDisplayText(), items[i]->GetDisplayText(), false), 1)
            << items[i - 1]->GetDisplayText() << " / " << items[i]->GetDisplayText();
    }
    // Numbers by value.
    const std::string panel2 = GetLang().GetTextA(2422);
    const std::string panel10 = GetLang().GetTextA(2430);
    // The language table could change these texts, and then the comparison below would no longer
    // test numbers. By characters alone "10" would come before "2"; by value 2 comes first.
    ASSERT_EQ(panel2, "Push-Button Panel 2");
    ASSERT_EQ(panel10, "Push-Button Panel 10");
    EXPECT_LT(EntryIndex(panel2), EntryIndex(panel10));
    // Entries with one text keep their load order: the DALI module's row comes before the RVox module's.
    const int shared = EntryIndex(GetLang().GetTextA(2451));
    ASSERT_GE(shared, 0);
    // Makes sure that a following entry exists before it is read.
    ASSERT_LT(static_cast<size_t>(shared) + 1, items.size());
    // EntryIndex returns the first of the two equal texts, so the DALI entry must be there and the
    // RVox entry directly behind it. A sort that doesn't keep the order of equal elements could
    // swap them.
    EXPECT_EQ(items[static_cast<size_t>(shared)]->GetProductId().GetSubFamily(),
              static_cast<uint32_t>(SF_DaliBallastController));
    EXPECT_EQ(items[static_cast<size_t>(shared) + 1]->GetProductId().GetSubFamily(),
              static_cast<uint32_t>(SF_RVox_BallastController2));

    // Every entry inserts a product of the catalogue, of the category its row gives.
    for (const auto& item : items) {
        const CEntity* product = factory.GetProductInfo(item->GetProductId());
        ASSERT_NE(product, nullptr) << item->GetDisplayText();
        // A record alone proves little, since an unknown GTIN also yields the base record of its
        // kind. Only the equal GTIN shows that the entry leads to its own product.
        EXPECT_EQ(product->GetProductId().GetGtin(), item->GetProductId().GetGtin()) << item->GetDisplayText();
    }
    struct Entry {
        int32_t text;
        uint32_t subFamily;
        int32_t category;
    };
    // Each line gives the number of the palette text, then the kind and the category that the
    // entry found by this text must have.
    const Entry entries[] = {
        {1469, SF_DMXDevice, 41}, {1461, SF_FluorescentBallast, 29}, {1457, SF_1to10Convertor, 2},
        {1458, SF_Colour, 33},    {2414, SF_LcdPanel, 41},           {2443, SF_InfraredReceiver, 25},
    };
    for (const Entry& entry : entries) {
        const int index = EntryIndex(GetLang().GetTextA(static_cast<uint32_t>(entry.text)));
        ASSERT_GE(index, 0) << entry.text;
        const ProductLineItem& item = *items[static_cast<size_t>(index)];
        EXPECT_EQ(item.GetProductId().GetSubFamily(), entry.subFamily) << entry.text;
        EXPECT_EQ(item.GetCategory(), entry.category) << entry.text;
    }
}

TEST_F(LoadedTable, ObservesLanguageChanges)
{
    // The catalogue is already loaded at this point, so loading products alone doesn't set a
    // language code.
    EXPECT_EQ(factory.GetLanguageCode(), "");
    CLang& lang = GetLang();
    lang.ScanLanguageFiles();
    // Nothing is called on the factory between this and the check, so the new code must reach it
    // through the language object.
    lang.LoadLang("en");
    EXPECT_EQ(factory.GetLanguageCode(), "en");
}

// The catalogue files' products beside the built-in ones.
TEST_F(ProductTable, CatalogueProductsJoinTheBuiltInOnes)
{
    Load(); // for the built-in GTINs
    // Taken from the table as text, so that the files below repeat a GTIN that is certain to be
    // built in, whatever row 100 holds.
    const std::string rotaryGtin = std::to_string(Gtin(100));
    const std::string folder = GetProductsFolder();
    // The file names are appended directly to this path; with an empty one the files would land in
    // the working directory.
    ASSERT_FALSE(folder.empty());

    // The lambda is called on the spot and only serves to assemble the XML text. The lower-case
    // display name matters for the sorting check at the end.
    const std::string control = [](const std::string& ean, const std::string& name, const std::string& display) {
        return "<DaliControl Ean=\"" + ean + "\"><ShortName>" + name +
               "</ShortName><AddressBusCurrent>10</AddressBusCurrent><DisplayName>" + display +
               "</DisplayName><MenuFilter>Sensors</MenuFilter>"
               "<DaliControl_SubFamilyId>MultiSensor</DaliControl_SubFamilyId></DaliControl>";
    }("2001234500012", "Catalogue Sensor", "alpha sensor");
    // Has both the family and the GTIN of the built-in rotary, which makes it a duplicate.
    const std::string sameFamily = "<DaliControl Ean=\"" + rotaryGtin +
                                   "\"><ShortName>Rotary again</ShortName><AddressBusCurrent>10</AddressBusCurrent>"
                                   "<DaliControl_SubFamilyId>" + GetSubFamilyNames().GetName(SF_Rotary) +
                                   "</DaliControl_SubFamilyId></DaliControl>";
    // Repeats the same GTIN in another family. That is allowed, because a GTIN has to be unique
    // only within its family.
    const std::string otherFamily = "<DaliDevice Ean=\"" + rotaryGtin +
                                    "\"><ShortName>LED with the rotary's GTIN</ShortName>"
                                    "<AddressBusCurrent>2</AddressBusCurrent><DisplayName>Zeta LED</DisplayName>"
                                    "<DaliDevice_SubFamilyId>LED</DaliDevice_SubFamilyId>"
                                    "<DefaultPowerConsumption>30</DefaultPowerConsumption>"
                                    "<MinLevel>1</MinLevel></DaliDevice>";
    WriteText(folder + "a.xml", "<?xml version=\"1.0\"?><Products>" + control + sameFamily + "</Products>");
    // The elements are never closed, so parsing fails. The valid files on either side of it must
    // still be loaded.
    WriteText(folder + "b.xml", "<?xml version=\"1.0\"?><Products><DaliControl>");
    WriteText(folder + "c.xml", "<?xml version=\"1.0\"?><Products>" + otherFamily + "</Products>");

    TestReader().Clear();
    // Loads again now that the files exist; the first load was made with an empty folder.
    Load();
    EXPECT_EQ(LinesContaining("Node Factory could not parse " + folder + "b.xml. Reason").size(), 1u);
    // The sensor and the LED join; the second rotary is refused for the GTIN its family already has.
    ASSERT_EQ(factory.GetProductCount(), 184u);
    const CEntity* sensor = factory.FindProductInfoByGtin(NF_DaliControl, 2001234500012);
    ASSERT_NE(sensor, nullptr);
    // The built-in record wins over the duplicate from the file. The row helper still fits here,
    // because the catalogue files' products don't shift the built-in rows.
    EXPECT_EQ(factory.FindProductInfoByGtin(NF_DaliControl, Gtin(100)), &Row(100));
    const CEntity* led = factory.FindProductInfoByGtin(NF_DaliDevice, Gtin(100));
    ASSERT_NE(led, nullptr);
    // Icon index 0 of a catalogue product becomes its base record's.
    EXPECT_EQ(sensor->GetIconIndex(), factory.GetProductInfoBySubFamily(SF_MultiSensor)->GetIconIndex());
    EXPECT_EQ(led->GetIconIndex(), factory.GetProductInfoBySubFamily(SF_LED)->GetIconIndex());
    // Catalogue records are never base records.
    EXPECT_EQ(factory.GetBaseProductCount(), 148u);
    // Their palette entries are sorted with the others: upper case before lower case.
    ASSERT_GE(EntryIndex("alpha sensor"), 0);
    ASSERT_GE(EntryIndex("Zeta LED"), 0);
    // In character codes "Z" is 90 and "a" is 97, so the comparison is case sensitive; ignoring
    // case would reverse the two.
    EXPECT_LT(EntryIndex("Zeta LED"), EntryIndex("alpha sensor"));
}

TEST_F(ProductTable, DeviceDescriptionsCountAmongTheBaseRecords)
{
    const std::string samples = platform::GetResourceFolder() + "/ddp/";
    const std::string folder = GetDdpFolder();
    for (const char* name : {"D2001234001724.ddp", "D2001234012904.ddp", "D2001234121927.ddp"}) {
        const std::string bytes = ReadText(samples + name);
        // A missing or shortened sample stops the test here, with its name, instead of showing up
        // later as a wrong count.
        ASSERT_EQ(bytes.size(), 1024u) << name;
        WriteText(folder + name, bytes);
    }
    Load();
    // Each of the three files adds one base record, one product and one palette entry: 148 becomes
    // 151, 182 becomes 185 and 88 becomes 91. The variants move back by three rows, so the row
    // helpers no longer fit for them in this test.
    EXPECT_EQ(factory.GetBaseProductCount(), 151u);
    EXPECT_EQ(factory.GetProductCount(), 185u);
    EXPECT_EQ(factory.GetProductLineItems().size(), 91u);
    // The scene panel kinds are described by the record of 160, which only a device description gives.
    const CEntity* panel = factory.GetProductInfoBySubFamily(125);
    ASSERT_NE(panel, nullptr);
    // The type shows that the record came from a device description and not from the built-in
    // table.
    EXPECT_NE(dynamic_cast<const CDaliDDpControlInfo*>(panel), nullptr);
    struct Case {
        uint32_t subFamily;
        const char* nodeClass;
        uint32_t builtAs;
    };
    // Kind 124 has no record of its own and is built as the kind of the record that describes it,
    // SF_DaliControlDDP. The other two have their own device descriptions and keep their kinds.
    const Case cases[] = {
        {124, "CorvantisDE", SF_DaliControlDDP},
        {SF_LumivexControlDDP, "CLumivexControlDE_DDP", SF_LumivexControlDDP},
        {SF_CorvantisPanel123, "CorvantisDE", SF_CorvantisPanel123},
    };
    for (const Case& c : cases) {
        std::unique_ptr<CXNode> node(factory.CreateNodeBySubFamily(c.subFamily, 1, false));
        ASSERT_NE(node, nullptr) << c.subFamily;
        EXPECT_STREQ(GetProvisionalNodeClass(node.get()), c.nodeClass);
        EXPECT_EQ(node->GetSubFamily(), c.builtAs) << c.subFamily;
    }
    // The variants follow the device descriptions and still are no base records.
    EXPECT_EQ(factory.GetProductInfoBySubFamily(SF_Router)->GetProductId().GetGtin(), 0u);
    // The capture hasn't been cleared since SetUp, so this covers the load and the three
    // creations.
    EXPECT_EQ(Asserts(), 0u);
}

} // namespace
