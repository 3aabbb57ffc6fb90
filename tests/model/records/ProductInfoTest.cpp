/*
 * Tests the product and node records: how they are built, named, merged with a base record, and
 * written as JSON or text. A catalogue record starts without a family and gets its family and
 * fallback kind from a base through MergeFrom. WriteJsonMembers produces a shape with a
 * "configuration" member for devices, while ToJson nests the same data below "product", or writes
 * an "object" member for nodes that are no product. The helpers turn either shape into a string,
 * and the captured log shows which doubtful inputs were reported.
 */
#include "model/records/ProductInfo.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "foundation/Lang.h"
#include "foundation/tables/NodeFamilies.h"
#include "foundation/tables/SubFamilyNames.h"
#include "model/records/DaliDDpControlInfo.h"
#include "model/records/DaliDeviceProductInfo.h"
#include "model/records/DdpProduct.h"
#include "model/records/Entity.h"
#include "model/records/IdentifiableEntity.h"
#include "model/records/RVoxProductInfo.h"
#include "model/records/NodeSubFamily.h"
#include "model/records/RouterProductInfo.h"
#include "tests/support/LogCapture.h"

namespace {

// Marks a number that is not known. The JSON tests below rely on it: a NaN bus current is left
// out, as are colour temperature limits and primaries with a NaN coordinate.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr uint64_t kGtin = 5012345678900;
const std::vector<ColourPoint> kNoPrimaries;

// Counts reports of the ProductInfo module. Those raised by a plain CEntity are logged under the
// same name, as the test of SetIconIndex shows.
size_t Asserts()
{
    return LinesContaining("Assert in file ProductInfo line").size();
}

// Gives compact JSON without spaces. Members come out in the order they were added, so a
// comparison with a literal string also fixes their order.
std::string Text(const rapidjson::Value& value)
{
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    value.Accept(writer);
    return buffer.GetString();
}

// The flat shape: WriteJsonMembers adds to an object that must already exist, here an empty one.
// Its counterpart below goes through ToJson and gives the nested shape.
std::string Members(const CEntity& record)
{
    rapidjson::Document document(rapidjson::kObjectType);
    record.WriteJsonMembers(document, document.GetAllocator());
    return Text(document);
}

std::string Complete(const CEntity& record)
{
    rapidjson::Document document(rapidjson::kObjectType);
    record.ToJson(document, document.GetAllocator());
    return Text(document);
}

// A generic LED driver of the built-in table, as the short form builds it.
std::unique_ptr<CDaliDeviceProductInfo> LedDriver(const std::vector<ColourPoint>& primaries = kNoPrimaries,
                                                  const std::string& name = "LED Driver", double busCurrent = 2.0)
{
    // SF_None as fallback makes the record use its own kind, which the JSON shows as "LED". In the
    // same output the numbers 1, 70 and 8 appear as channel count, icon index and identify icon
    // index. The NaN pair leaves out the colour temperature limits.
    return std::make_unique<CDaliDeviceProductInfo>(CProductId(SF_LED), SF_None, name, busCurrent, 1, 70, 8, 0.0, 1,
                                                    1, 0.0, primaries, kNaN, kNaN, 0.0);
}

// A catalogue product in the full form: family 27 and fallback 161 until merged.
std::unique_ptr<CProductInfo> CatalogueControl(uint32_t subFamily, const ProductIcons& icons = {})
{
    // Unlike the short form, this one takes neither a family nor a fallback, so a test that needs
    // them must call MergeFrom first.
    return std::make_unique<CProductInfo>(CProductId(subFamily, kGtin), "Panel 4", 1, 0, icons, 10.0);
}

class ProductInfoTest : public ::testing::Test {
protected:
    void SetUp() override { CaptureLog(); }
};

// ---- Construction and names -----------------------------------------------------

TEST_F(ProductInfoTest, ShortAndFullForms)
{
    // The short form has one name, and the short, long and display names all return it. The text
    // number is -1, which means that no language text replaces the name.
    const CProductInfo shortForm(CProductId(SF_Rotary, kGtin), SF_None, NF_DaliControl, "Rotary", 10.0, 1, 83, 11);
    EXPECT_EQ(shortForm.GetFamily(), NF_DaliControl);
    EXPECT_EQ(shortForm.GetNameTextId(), -1);
    EXPECT_EQ(shortForm.GetShortName(), "Rotary");
    EXPECT_EQ(shortForm.GetLongName(), "Rotary");
    EXPECT_EQ(shortForm.GetDisplayNameText(), "Rotary");
    EXPECT_EQ(shortForm.GetIdentifyIconIndex(), 11);

    ProductIcons icons;
    icons.icon16 = "p16.png";
    icons.icon256 = "p256.png";
    icons.identifyOnIcon = "on.png";
    // The full form stores its name as the product name only; the short name and the display text
    // stay empty.
    const auto fullForm = CatalogueControl(SF_Rotary, icons);
    EXPECT_EQ(fullForm->GetFallbackSubFamily(), SF_None);
    EXPECT_EQ(fullForm->GetProductName(), "Panel 4");
    EXPECT_EQ(fullForm->GetShortName(), "");
    EXPECT_EQ(fullForm->GetDisplayNameText(), "");
    EXPECT_EQ(fullForm->GetIcon16(), "p16.png");
    EXPECT_EQ(fullForm->GetIcon256(), "p256.png");
    EXPECT_EQ(fullForm->GetIdentifyOnIcon(), "on.png");
    // The count is taken before GetFamily is called, because on this record that call is itself
    // reported.
    EXPECT_EQ(Asserts(), 0u);
    // A record not merged yet has no family, which its product accessor reports.
    EXPECT_EQ(fullForm->GetFamily(), NF_None);
    EXPECT_EQ(Asserts(), 1u);

    // The constructor is given no identify icon, yet the index reads 9; 44 is the ordinary icon.
    const CIdentifiableEntity subnet(CProductId(SF_DaliSubnet), NF_DaliSubnet, 327, 44);
    EXPECT_EQ(subnet.GetIdentifyIconIndex(), 9);
    EXPECT_EQ(subnet.GetFallbackSubFamily(), SF_None);
}

TEST_F(ProductInfoTest, DisplayNames)
{
    struct Case {
        const char* what;
        std::unique_ptr<CEntity> record;
        std::string name;
        size_t productAsserts;
        size_t langAsserts;
    };
    // A product record whose name is a language text: no constructor form
    // builds one, so the test sets the number itself.
    struct NamedProduct : CProductInfo {
        // Derives from CProductInfo only to reach the text number from inside the class;
        // everything else is an ordinary rotary control.
        explicit NamedProduct(int32_t textId)
            : CProductInfo(CProductId(SF_Rotary), SF_None, NF_DaliControl, "Rotary", 10.0, 1, 83, 11)
        {
            m_nameTextId = textId;
        }
    };
    auto withText = [](int32_t textId) { return std::make_unique<NamedProduct>(textId); };
    // Each case owns its record through a unique_ptr and so cannot be copied. The rows are
    // therefore moved in one at a time; an initializer list would need copies.
    std::vector<Case> cases;
    cases.push_back({"product without text", withText(-1), "Rotary", 0, 0});
    cases.push_back({"product with text", withText(100), "Colour", 0, 0});
    // kTextCount is the first number beyond the language table. The lookup reports it and gives an
    // empty text, and the product does not fall back to "Rotary" as it does for -1.
    cases.push_back({"product beyond the table", withText(static_cast<int32_t>(CLang::kTextCount)), "", 0, 1});
    cases.push_back({"kind with text", std::make_unique<CEntity>(CProductId(SF_Groups), NF_GroupsRoot, 100, 2),
                     "Colour", 0, 0});
    // A plain entity has no name of its own to fall back on. The number -1 is reported once by the
    // record and once more by the language table, and the result is empty.
    cases.push_back({"kind without text", std::make_unique<CEntity>(CProductId(SF_Groups), NF_GroupsRoot, -1, 2), "",
                     1, 1});
    for (const Case& c : cases) {
        TestReader().Clear();
        EXPECT_EQ(c.record->GetDisplayName(), c.name) << c.what;
        EXPECT_EQ(Asserts(), c.productAsserts) << c.what;
        EXPECT_EQ(LinesContaining("Assert in file Lang line").size(), c.langAsserts) << c.what;
    }
}

TEST_F(ProductInfoTest, SetIconIndexReportsANegativeIndex)
{
    CEntity record(CProductId(SF_Groups), NF_GroupsRoot, 942, 2);
    record.SetIconIndex(0);
    EXPECT_EQ(Asserts(), 0u);
    // A negative index is reported but stored all the same, so a caller cannot count on the old
    // index being kept.
    record.SetIconIndex(-3);
    EXPECT_EQ(record.GetIconIndex(), -3);
    EXPECT_EQ(Asserts(), 1u);
}

// ---- MergeFrom ------------------------------------------------------------------

TEST_F(ProductInfoTest, MergeTakesFamilyAndFallbackFromTheBase)
{
    struct Case {
        const char* what;
        uint32_t subFamily;
        int32_t baseFallback;
        int32_t fallback;
    };
    // In the first row the base is given no fallback, so the merged record ends up with the base's
    // own kind. In the second the base names the fluorescent ballast, and that is passed on in
    // place of SF_TarqSingle.
    const Case cases[] = {
        {"base takes its own kind", SF_PresenceSensor, SF_None, SF_PresenceSensor},
        {"base with a fallback", SF_TarqSingle, SF_FluorescentBallast, SF_FluorescentBallast},
    };
    for (const Case& c : cases) {
        // Base and record are built after the log is cleared, so the count of zero covers
        // construction, merge and the family lookup together.
        TestReader().Clear();
        const CProductInfo base(CProductId(c.subFamily), c.baseFallback, NF_DaliControl, "Base", 2.0, 1, 57, 8);
        const auto record = CatalogueControl(c.subFamily);
        record->MergeFrom(base);
        EXPECT_EQ(record->GetFamily(), NF_DaliControl) << c.what;
        EXPECT_EQ(record->GetFallbackSubFamily(), c.fallback) << c.what;
        EXPECT_EQ(Asserts(), 0u) << c.what;
    }
}

TEST_F(ProductInfoTest, MergeReportsAMismatchAndTakesTheBasesValues)
{
    // A record that already has another fallback and another family.
    CRouterProductInfo record(CProductId(SF_Router, kGtin), SF_Domain_Tessary, NF_Domain, "R", 0.0, 1, 40, 14, 1, 0,
                              0, 813);
    // Both records have the kind Router, but fallback and family differ. Each difference is
    // reported once, which makes two, and in both the base wins over what the record held.
    const CRouterProductInfo base(CProductId(SF_Router), SF_Router, NF_Router, "Fallback Router", 2.0, 1, 40, 14, 2, 0,
                                  0, -1);
    record.MergeFrom(base);
    EXPECT_EQ(record.GetFamily(), NF_Router);
    EXPECT_EQ(record.GetFallbackSubFamily(), SF_Router);
    EXPECT_EQ(Asserts(), 2u);

    // A base without a family leaves the record without one: reported before and after.
    TestReader().Clear();
    const CEntity noFamily(CProductId(SF_Group), NF_None, 941, 2);
    const auto product = CatalogueControl(SF_Group);
    product->MergeFrom(noFamily);
    // The call names the CEntity version on purpose. The accessor of the product class would
    // report the missing family and raise the count from two to three.
    EXPECT_EQ(product->CEntity::GetFamily(), NF_None);
    EXPECT_EQ(product->GetFallbackSubFamily(), SF_Group);
    EXPECT_EQ(Asserts(), 2u);
}

TEST_F(ProductInfoTest, MergeGivesTheDefaultIdentifyIcon)
{
    struct Case {
        const char* what;
        uint32_t subFamily;
        int32_t identifyIndex;
        const char* identifyOn;
        int32_t expected;
    };
    // The default applies only when the index is 0 and there is no identify-on icon: 8 for lamp
    // kinds such as LED and colour, 22 for the others. An index of 5 or the icon "on.png" blocks
    // it, and in the latter case the index stays 0.
    const Case cases[] = {
        {"LED, no identify icon", SF_LED, 0, "", 8},
        {"colour, no identify icon", SF_Colour, 0, "", 8},
        {"LED with an identify-on icon", SF_LED, 0, "on.png", 0},
        {"LED with an identify index", SF_LED, 5, "", 5},
        {"dimmer, no identify icon", SF_Dimmer, 0, "", 22},
        {"sensor, no identify icon", SF_PresenceSensor, 0, "", 22},
    };
    for (const Case& c : cases) {
        ProductIcons icons;
        icons.identifyIconIndex = c.identifyIndex;
        icons.identifyOnIcon = c.identifyOn;
        CDaliDeviceProductInfo record(CProductId(c.subFamily, kGtin), "Model", 1, 0, icons, 2.0, 0.0, 1, 1, 0.0,
                                      kNoPrimaries, kNaN, kNaN, 0.0);
        // The base carries the identify index 8 in every row, yet the dimmer ends with 22. The
        // default thus follows from the kind and is not copied from the base.
        const CDaliDeviceProductInfo base(CProductId(c.subFamily), SF_None, "Base", 2.0, 1, 57, 8, 0.0, 1, 1, 0.0,
                                          kNoPrimaries, kNaN, kNaN, 0.0);
        record.MergeFrom(base);
        EXPECT_EQ(record.GetIdentifyIconIndex(), c.expected) << c.what;
    }
    // The effective kind decides: a Tarq ballast whose base takes the
    // fluorescent-ballast kind counts as a lamp kind.
    CDaliDeviceProductInfo tarq(CProductId(SF_TarqSingle, kGtin), "Tarq", 1, 0, {}, 2.0, 0.0, 1, 1, 12.0,
                                kNoPrimaries, kNaN, kNaN, 0.0);
    // The merge must set the fallback before it chooses the icon. SF_TarqSingle takes
    // SF_FluorescentBallast from the base, and that kind leads to 8; the record itself came with
    // no identify icon.
    tarq.MergeFrom(CDaliDeviceProductInfo(CProductId(SF_TarqSingle), SF_FluorescentBallast, "Base", 2.0, 1, 57, 8,
                                          0.0, 1, 1, 12.0, kNoPrimaries, kNaN, kNaN, 0.0));
    EXPECT_EQ(tarq.GetIdentifyIconIndex(), 8);
}

// ---- JSON -----------------------------------------------------------------------

TEST_F(ProductInfoTest, DaliDeviceJsonInBothShapes)
{
    // The levels 1, 100 and 80 are not passed to the constructor, so the strings below also pin
    // the defaults of a DALI device.
    const auto led = LedDriver();
    EXPECT_EQ(Members(*led),
              R"({"gtin":0,"family":"DaliDevice","subFamily":"LED","fallbackSubFamily":"LED","langId":-1,)"
              R"("name":{"shortName":{"en":"LED Driver"},"longName":{"en":"LED Driver"},"displayName":{"en":"LED Driver"}},)"
              R"("iconIdx":70,"identifyIconIdx":8,"product":{"manufacturerId":1,"busCurrent_mA":2.0,"channelCount":1},)"
              R"("configuration":{"minLevel":1,"maxLevel":100,"powerOnLevel":80,"physicalMinLevel":0,)"
              R"("defaultPowerLoadingWatts":0.0,"lampCount":1,"dcVoltage":0.0,"colourGamutPrimaries":[],"loadRating":0.0}})");
    // The settings that the flat shape keeps in "configuration" move into "controlledLoad" below
    // the device, and the top-level member disappears. The list of primaries is dropped here,
    // because it belongs to colour loads.
    EXPECT_EQ(Complete(*led),
              R"({"gtin":0,"family":"DaliDevice","subFamily":"LED","fallbackSubFamily":"LED","langId":-1,)"
              R"("name":{"shortName":{"en":"LED Driver"},"longName":{"en":"LED Driver"},"displayName":{"en":"LED Driver"}},)"
              R"("iconIdx":70,"identifyIconIdx":8,"product":{"manufacturerId":1,"busCurrent_mA":2.0,"channelCount":1,)"
              R"("daliDevice":{"daliDeviceType":"LED","controlledLoad":{"minLevel":1,"maxLevel":100,"powerOnLevel":80,)"
              R"("physicalMinLevel":0,"defaultPowerLoadingWatts":0.0,"lampCount":1,"dcVoltage":0.0,"loadRating":0.0}}}})");
}

TEST_F(ProductInfoTest, ColourDeviceWritesItsPrimariesAndColourLoad)
{
    // Three primaries go in, and the last has a NaN for y. Two come out in their original order,
    // so a reader of the JSON cannot expect a fixed number of them. The values 20 and 600 are the
    // colour temperature limits in mireds.
    const CDaliDeviceProductInfo colour(CProductId(SF_Colour), SF_None, "DALI Colour", 2.0, 1, 71, 8, 0.0, 1, 1, 0.0,
                                        {{0.2, 0.2}, {0.25, 0.6}, {0.5, kNaN}}, 20.0, 600.0, 0.0);
    rapidjson::Document members(rapidjson::kObjectType);
    colour.WriteJsonMembers(members, members.GetAllocator());
    const rapidjson::Value& primaries = members["configuration"]["colourGamutPrimaries"];
    // A primary with a NaN coordinate is left out.
    EXPECT_EQ(Text(primaries), R"([{"x":0.2,"y":0.2},{"x":0.25,"y":0.6}])");
    EXPECT_EQ(members["configuration"]["minCCT_Mireds"].GetDouble(), 20.0);
    EXPECT_EQ(members["configuration"]["maxCCT_Mireds"].GetDouble(), 600.0);

    rapidjson::Document complete(rapidjson::kObjectType);
    colour.ToJson(complete, complete.GetAllocator());
    // A colour device wraps its load once more: "colourLoad" holds the primaries and, beside them,
    // a "controlledLoad" with the levels and temperature limits. Code that looks for
    // "controlledLoad" directly below the device finds it for an LED but not here.
    const rapidjson::Value& device = complete["product"]["daliDevice"];
    EXPECT_FALSE(device.HasMember("controlledLoad"));
    ASSERT_TRUE(device.HasMember("colourLoad"));
    EXPECT_EQ(Text(device["colourLoad"]["colourGamutPrimaries"]), Text(primaries));
    EXPECT_EQ(device["colourLoad"]["controlledLoad"]["maxCCT_Mireds"].GetDouble(), 600.0);
    EXPECT_FALSE(device["colourLoad"]["controlledLoad"].HasMember("colourGamutPrimaries"));
}

TEST_F(ProductInfoTest, RouterJsonListsEverySubnet)
{
    // The counts 2, 1 and 1 unfold into one entry per subnet: two DALI, one RVOX and one DMX, in
    // that order. Each protocol brings its own address limit.
    const CRouterProductInfo router(CProductId(SF_Router, kGtin), SF_Router, NF_Router, "R", 0.0, 1, 40, 14, 2, 1, 1,
                                    829);
    rapidjson::Document complete(rapidjson::kObjectType);
    router.ToJson(complete, complete.GetAllocator());
    EXPECT_EQ(Text(complete["product"]["router"]),
              R"({"routerType":829,"subnets":[{"protocol":"DALI","maxAddresses":64},{"protocol":"DALI","maxAddresses":64},)"
              R"({"protocol":"RVOX","maxAddresses":252},{"protocol":"DMX","maxAddresses":512}]})");
    EXPECT_EQ(Text(complete["product"]),
              R"({"manufacturerId":1,"busCurrent_mA":0.0,"channelCount":1,"router":)" +
                  Text(complete["product"]["router"]) + "}");

    // The router type -1 is written as an unsigned 32-bit number, so it appears as 4294967295. The
    // flat shape gives the three subnet counts as numbers and no list.
    const CRouterProductInfo fallback(CProductId(SF_Router), SF_Router, NF_Router, "Fallback Router", 2.0, 1, 40, 14,
                                      2, 0, 0, -1);
    rapidjson::Document members(rapidjson::kObjectType);
    fallback.WriteJsonMembers(members, members.GetAllocator());
    EXPECT_EQ(Text(members["configuration"]),
              R"({"daliSubnetCount":2,"rvoxSubnetCount":0,"dmxSubnetCount":0,"routerType":4294967295})");
    EXPECT_STREQ(members["fallbackSubFamily"].GetString(), "Router");
    EXPECT_STREQ(members["family"].GetString(), "Router");
}

TEST_F(ProductInfoTest, RVoxJsonInBothShapes)
{
    const CRVoxProductInfo dimmer(CProductId(SF_RVox_SineWaveDimmer), SF_RVox_AnyUnit, "Sine Wave Dimmer", 2.0, 1, 47,
                                  8, 248, true, 2, 1, 1, kNaN);
    // One string serves both shapes: the "configuration" of the flat form and the "controlledLoad"
    // of the nested form must match to the letter.
    const char* unit = R"({"minLevel":0,"maxLevel":100,"powerOnLevel":80,"physicalMinLevel":0,)"
                       R"("defaultPowerLoadingWatts":0.0,"supportsMainsFrequency":true,"tempAlgorithm":2,)"
                       R"("currentAlgorithm":1,"voltageAlgorithm":1})";
    rapidjson::Document members(rapidjson::kObjectType);
    dimmer.WriteJsonMembers(members, members.GetAllocator());
    EXPECT_EQ(Text(members["configuration"]), unit);
    // The fallback's name, not the record's own kind.
    EXPECT_STREQ(members["fallbackSubFamily"].GetString(), "RVox_AnyUnit");

    rapidjson::Document complete(rapidjson::kObjectType);
    dimmer.ToJson(complete, complete.GetAllocator());
    // The type written here is the name of the record's own kind, while "fallbackSubFamily" above
    // names SF_RVox_AnyUnit. The name comes from the shared table, so the test does not repeat its
    // spelling.
    EXPECT_EQ(Text(complete["product"]["rVoxDevice"]),
              std::string(R"({"rVoxType":")") + GetSubFamilyNames().GetName(SF_RVox_SineWaveDimmer).c_str() + R"(","controlledLoad":)" +
                  unit + "}");
    EXPECT_FALSE(complete.HasMember("configuration"));
}

TEST_F(ProductInfoTest, ProductPartDetails)
{
    // NaN bus current is left out; a control family gets an empty "control".
    const CProductInfo control(CProductId(SF_Rotary, kGtin), SF_None, NF_DaliControl, "Rotary", kNaN, 3, 83, 11);
    rapidjson::Document members(rapidjson::kObjectType);
    control.WriteJsonMembers(members, members.GetAllocator());
    EXPECT_EQ(Text(members["product"]), R"({"manufacturerId":1,"channelCount":3,"control":{}})");

    // Only the first en dash and the first non-breaking hyphen become hyphens.
    const auto dashed = LedDriver(kNoPrimaries, "LED \u2013 Driver \u2013 Twin \u2011 A \u2011 B");
    rapidjson::Document named(rapidjson::kObjectType);
    dashed->WriteJsonMembers(named, named.GetAllocator());
    EXPECT_STREQ(named["name"]["shortName"]["en"].GetString(), "LED - Driver \u2013 Twin - A \u2011 B");
    // The replacement is made on the way into the JSON; the record keeps the name it was given.
    EXPECT_EQ(dashed->GetProductName(), "LED \u2013 Driver \u2013 Twin \u2011 A \u2011 B");
}

TEST_F(ProductInfoTest, MembersAlreadyPresentAreKept)
{
    // The object is filled beforehand with a language number, a "product" that has one foreign
    // member, and a sub-family that no table knows. ToJson has to work around all three.
    rapidjson::Document document(rapidjson::kObjectType);
    JsonAllocator& allocator = document.GetAllocator();
    rapidjson::Value product(rapidjson::kObjectType);
    JSONObject::AddStringCopy(product, "note", "kept", allocator);
    JSONObject::AddInt(document, "langId", 5, allocator);
    JSONObject::AddMember(document, "product", product, allocator);
    JSONObject::AddStringCopy(document, "subFamily", "Custom", allocator);

    LedDriver()->ToJson(document, allocator);
    EXPECT_EQ(document["langId"].GetInt(), 5);
    EXPECT_STREQ(document["subFamily"].GetString(), "Custom");
    // Without "family" in the object beforehand the identity adds the
    // sub-family's name, which the record then replaces with its family's.
    EXPECT_STREQ(document["family"].GetString(), "DaliDevice");
    // The fallback of this driver is its own kind, yet "Custom" is written, and the device type
    // below reads the same. Both follow the "subFamily" already in the object, so a value placed
    // there beforehand spreads to other members.
    EXPECT_STREQ(document["fallbackSubFamily"].GetString(), "Custom");
    // "product" keeps its place, second, and is completed in place.
    EXPECT_STREQ(document.MemberBegin()[1].name.GetString(), "product");
    EXPECT_STREQ(document["product"]["note"].GetString(), "kept");
    EXPECT_STREQ(document["product"]["daliDevice"]["daliDeviceType"].GetString(), "Custom");
    // A rapidjson object may hold two members of the same name, and a lookup finds only the first.
    // Counting by hand is what would reveal a second "product".
    size_t products = 0;
    for (auto m = document.MemberBegin(); m != document.MemberEnd(); ++m)
        products += std::string(m->name.GetString()) == "product" ? 1 : 0;
    EXPECT_EQ(products, 1u);
}

TEST_F(ProductInfoTest, EntityFormNamesTheKindOfNode)
{
    struct Case {
        int32_t family;
        uint32_t subFamily;
        const char* object;
    };
    // The family selects the one member inside "object"; its value is an empty object. Families
    // such as NF_Router and NF_DaliControl have no such member and leave "object" empty, but still
    // present.
    const Case cases[] = {
        {NF_DaliSubnet, SF_DaliSubnet, R"({"subnet":{}})"},
        {NF_Root, SF_Root, R"({"root":{}})"},
        {NF_RouterEntry, SF_RE_FixedLight, R"({"routing":{}})"},
        {NF_ConditionBracket, SF_Bracket_And, R"({"condition":{}})"},
        {NF_ConditionTerm, SF_Term_TimeRange, R"({"conditionTerm":{}})"},
        {NF_GroupsRoot, SF_Groups, R"({"groups":{}})"},
        {NF_Group, SF_Group, R"({"group":{}})"},
        {NF_SchedulerEntry, SF_Schedule_Schedule, R"({"schedule":{}})"},
        {NF_History, SF_History, R"({"history":{}})"},
        {NF_Workgroup, SF_Workgroup, R"({"workgroup":{}})"},
        {NF_Domain, SF_Domain_Tessary, R"({"domain":{}})"},
        {NF_Disco, SF_Disco, R"({"disco":{}})"},
        {NF_Router, SF_Router, "{}"},
        {NF_DaliControl, SF_Rotary, "{}"},
    };
    for (const Case& c : cases) {
        // The same class is used for all rows, even for a router, so the result depends on the
        // family number and not on the type of the record.
        const CIdentifiableEntity record(CProductId(c.subFamily), c.family, 100, 3);
        rapidjson::Document document(rapidjson::kObjectType);
        record.ToJson(document, document.GetAllocator());
        EXPECT_EQ(Text(document["object"]), c.object) << c.family;
        // The entity form leaves out the identify icon of the subclass part.
        EXPECT_FALSE(document.HasMember("identifyIconIdx")) << c.family;
        EXPECT_EQ(document["langId"].GetInt(), 100) << c.family;
    }
    const CIdentifiableEntity subnet(CProductId(SF_DaliSubnet), NF_DaliSubnet, 327, 44);
    rapidjson::Document members(rapidjson::kObjectType);
    // The flat shape of the same class is the reverse of the nested one: it has the identify icon
    // and no "object".
    subnet.WriteJsonMembers(members, members.GetAllocator());
    EXPECT_EQ(members["identifyIconIdx"].GetInt64(), 9);
    EXPECT_STREQ(members["family"].GetString(), "DaliSubnet");
    EXPECT_FALSE(members.HasMember("object"));
}

// ---- Text form ------------------------------------------------------------------

TEST_F(ProductInfoTest, TextForms)
{
    // The identity comes first, then the name, bus current and channel count, then the values that
    // a DALI device adds. A whole number prints without decimals, 2.0 as "2", while 20.5 keeps its
    // fraction.
    EXPECT_EQ(LedDriver()->ToString(), "SubFamily=LED, GTIN=0, LED Driver, 2, 1, 0, 1, 1, 0");
    EXPECT_EQ(LedDriver(kNoPrimaries, "LED Driver", 20.5)->ToText(),
              "SubFamily=LED, GTIN=0, LED Driver, 20.5, 1, 0, 1, 1, 0");
    const CRVoxProductInfo relay(CProductId(SF_RVox_RelayUnit), SF_RVox_AnyUnit, "Relay Unit", 2.0, 1, 53, 8, 254,
                                 false, 0, 0, 0, 0.0);
    EXPECT_EQ(relay.ToString(), "SubFamily=RVox_RelayUnit, GTIN=0, Relay Unit, 2, 1, 0");
    const CRouterProductInfo router(CProductId(SF_Router), SF_Router, NF_Router, "Fallback Router", 2.0, 1, 40, 14, 2,
                                    0, 0, -1);
    // A router gives just these two words, so neither its identity nor its name can be read from
    // the text.
    EXPECT_EQ(router.ToString(), "not yet");
    // A kind that is no product has the identity's text only.
    const CEntity groups(CProductId(SF_Groups), NF_GroupsRoot, 942, 2);
    EXPECT_EQ(groups.ToText(), "SubFamily=Groups, GTIN=0");
}

// ---- Device-description controls ------------------------------------------------

TEST_F(ProductInfoTest, DdpControlOwnsItsRecord)
{
    auto ddp = std::make_unique<DdpProduct>();
    // The address is noted before the move, since the unique_ptr is empty afterwards. Finding the
    // same address in the control shows that the record was handed over and not copied; the
    // pointer stays valid only as long as the control lives.
    const DdpProduct* raw = ddp.get();
    const CDaliDDpControlInfo control(153, 31, std::move(ddp), SF_CorvantisPanel123,
                                      CProductId(SF_DaliControlDDP, 5012345121921), "Scene Panel 921 Glass, White");
    EXPECT_EQ(control.GetDdpRecord(), raw);
    EXPECT_EQ(control.GetFamily(), NF_DaliControl);
    // Channel count and bus current are not passed in; this kind of control has 1 and 0.0, and
    // they close its text form below as "0, 1".
    EXPECT_EQ(control.GetChannelCount(), 1u);
    EXPECT_EQ(control.GetBusCurrent(), 0.0);
    EXPECT_EQ(control.GetFallbackSubFamily(), SF_CorvantisPanel123);
    EXPECT_EQ(control.GetIconIndex(), 153);
    EXPECT_EQ(control.GetIdentifyIconIndex(), 31);
    // The single name given fills the display, short and long-form texts alike, although the
    // record carries a GTIN as a catalogue product does.
    EXPECT_EQ(control.GetDisplayName(), "Scene Panel 921 Glass, White");
    EXPECT_EQ(control.GetShortName(), "Scene Panel 921 Glass, White");
    EXPECT_EQ(control.GetDisplayNameText(), "Scene Panel 921 Glass, White");
    EXPECT_EQ(control.ToString(),
              "SubFamily=Dali Control DDP, GTIN=5012345121921, Scene Panel 921 Glass, White, 0, 1");
    // The entity form: family 22 names no kind of node.
    rapidjson::Document complete(rapidjson::kObjectType);
    control.ToJson(complete, complete.GetAllocator());
    EXPECT_EQ(Text(complete["object"]), "{}");
    EXPECT_STREQ(complete["fallbackSubFamily"].GetString(), GetSubFamilyNames().GetName(SF_CorvantisPanel123).c_str());
    EXPECT_EQ(Asserts(), 0u);
}

} // namespace
