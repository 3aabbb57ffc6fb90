/*
 * Checks how a profile in the legacy XML form becomes JSON. Most tests call one step directly:
 * converting a parsed XML document, flattening arrays, renaming keys or exchanging a file
 * extension. Helpers parse both sides in memory, so a conversion case is just an XML text and the
 * JSON expected from it. The last test works on files instead, from an XML file on disk to the
 * JSON file next to it, with broken and missing input as well.
 */
#include "settings/LegacyProfile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "foundation/tables/Base64.h"
#include "foundation/tables/DefaultProfileDocuments.h"
#include "settings/LegacyKeyNames.h"
#include "settings/MachineProfile.h"
#include "tests/settings/ProfileTestHome.h"

namespace {

// The two parser settings decide what the conversion sees: if entities were decoded, A &amp; B
// would arrive as A & B and the entities case would fail. The XML document is gone on return, so
// the JSON must not refer into its text.
rapidjson::Document Converted(const std::string& xml)
{
    tinyxml2::XMLDocument document(kLegacyXmlProcessEntities, kLegacyXmlWhitespace);
    EXPECT_EQ(document.Parse(xml.c_str()), tinyxml2::XML_SUCCESS);
    rapidjson::Document json;
    ConvertLegacyDocument(document, json);
    return json;
}

// Fails the test on a malformed expected text, which would otherwise become null and show up as a
// misleading mismatch.
rapidjson::Document Json(const char* text)
{
    rapidjson::Document document;
    document.Parse(text);
    EXPECT_FALSE(document.HasParseError()) << text;
    return document;
}

std::string Compact(const rapidjson::Value& value)
{
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    value.Accept(writer);
    return buffer.GetString();
}

constexpr const char* kDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\" ?>\r\n";

// Member order carries no meaning, so documents are compared as values.
TEST(LegacyProfile, ConvertsTheLegacyFormsToTheirJsonForms)
{
    // A repeated element forms an array, which is then replaced by members keyed with the first
    // member of each object: the entry named Language becomes the member Language, and the preset
    // with PresetId 4 the member 4. An element that occurs once forms no array and stays under its
    // own key. Renaming reaches attributes too, so routerCount="3" gives Router Count. Values stay
    // text: 5 becomes "5", not a number.
    const struct {
        const char* label;
        std::string xml;
        const char* json;
    } cases[] = {
        {"two entries become members named by their name",
         std::string(kDeclaration) +
             "<BrenikProfile xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
             "xsi:noNamespaceSchemaLocation=\"./schema/BrenikProfile.xsd\">\r\n"
             "\t<entry>\r\n\t\t<name>Language</name>\r\n\t\t<value>EN</value>\r\n\t\t<default>EN</default>\r\n"
             "\t\t<documentation>Tessary UI language</documentation>\r\n\t</entry>\r\n"
             "\t<entry>\r\n\t\t<name>Console font size</name>\r\n\t\t<value>10</value>\r\n"
             "\t\t<default>10</default>\r\n\t\t<documentation></documentation>\r\n\t</entry>\r\n"
             "</BrenikProfile>",
         R"({"BrenikProfile": {
                "Language": {"name": "Language", "value": "EN", "default": "EN", "documentation": "Tessary UI language"},
                "Console font size": {"name": "Console font size", "value": "10", "default": "10", "documentation": ""}}})"},
        {"a single entry forms no array",
         std::string(kDeclaration) +
             "<BrenikProfile><entry><name>Language</name><value>EN</value><default>EN</default>"
             "<documentation>Tessary UI language</documentation></entry></BrenikProfile>",
         R"({"BrenikProfile": {"entry": {"name": "Language", "value": "EN", "default": "EN",
                                         "documentation": "Tessary UI language"}}})"},
        {"repeated report presets are renamed and keyed by their first member",
         "<BrenikProfile><entry><name>Diagnostic Report Presets</name><value>0</value>"
         "<ReportPreset><PresetId>4</PresetId><Preset>Lines</Preset><Flags>1</Flags></ReportPreset>"
         "<ReportPreset><PresetId>7</PresetId><Preset>Loads</Preset><Flags>2</Flags></ReportPreset>"
         "<ReportPreset><PresetId>9</PresetId><Preset>Keys</Preset><Flags>3</Flags></ReportPreset>"
         "</entry></BrenikProfile>",
         R"({"BrenikProfile": {"entry": {"name": "Diagnostic Report Presets", "value": "0",
                "4": {"Preset ID": "4", "Preset": "Lines", "Flags": "1"},
                "7": {"Preset ID": "7", "Preset": "Loads", "Flags": "2"},
                "9": {"Preset ID": "9", "Preset": "Keys", "Flags": "3"}}}})"},
        {"legacy names are renamed",
         "<w><routerCount>5</routerCount><ExcludedItem>x</ExcludedItem></w>",
         R"({"w": {"Router Count": "5", "Exclusion Item": "x"}})"},
        {"an element with attributes keeps them and loses its text",
         "<root><item a=\"2\" routerCount=\"3\">1</item><other>t</other></root>",
         R"({"root": {"item": {"a": "2", "Router Count": "3"}, "other": "t"}})"},
        {"entities stay as the file has them",
         "<root><name>A &amp; B</name><empty/></root>",
         R"({"root": {"name": "A &amp; B", "empty": ""}})"},
        {"a later element of the same key wins",
         "<root><entry><name>A</name><value>1</value></entry><entry><name>A</name><value>2</value></entry></root>",
         R"({"root": {"A": {"name": "A", "value": "2"}}})"},
    };
    for (const auto& c : cases)
        EXPECT_TRUE(Converted(c.xml) == Json(c.json)) << c.label << "\n" << Compact(Converted(c.xml));
}

TEST(LegacyProfile, FlattenLeavesArraysItCannotKeyAsTheyAre)
{
    // The object in keyed begins with a text, so the array goes and a takes its place in nested.
    // The numbers in list have no member to key by. In mixed the second object begins with the
    // number 3, so the whole array stays, its first object included.
    rapidjson::Document document = Json(R"({"list": [1, 2], "nested": {"keyed": [{"k": "a", "v": 1}]},
                                            "mixed": [{"k": "b"}, {"n": 3}]})");
    FlattenEntryArrays(document, document.GetAllocator());
    EXPECT_TRUE(document == Json(R"({"list": [1, 2], "nested": {"a": {"k": "a", "v": 1}},
                                     "mixed": [{"k": "b"}, {"n": 3}]})"))
        << Compact(document);
}

TEST(LegacyProfile, LegacyKeyNamesAreExactMatches)
{
    for (const LegacyKeyName& row : kLegacyKeyNames)
        EXPECT_EQ(ConvertLegacyKeyName(row.legacyName), row.jsonName);
    // routercount differs from the legacy routerCount in case only, and ReportPresets from
    // ReportPreset by one letter; neither may be renamed.
    for (const char* kept : {"routercount", "ReportPresets", "entry", ""})
        EXPECT_EQ(ConvertLegacyKeyName(kept), kept);
}

TEST(LegacyProfile, WithExtensionReplacesOnlyTheFileNamesExtension)
{
    // Only the last dot of the file name counts: file.tar.xml keeps .tar, and the dot in the
    // folder of /a.b/file is not taken for an extension. A name without an extension gets one
    // appended.
    const struct {
        const char* path;
        const char* extension;
        const char* expected;
    } cases[] = {
        {"/a/CurrentUser.json", ".xml", "/a/CurrentUser.xml"},
        {"/a/CurrentUser.xml", ".json", "/a/CurrentUser.json"},
        {"/a/file.tar.xml", ".json", "/a/file.tar.json"},
        {"/a.b/file", ".json", "/a.b/file.json"},
        {"file", ".xml", "file.xml"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WithExtension(c.path, c.extension), c.expected) << c.path;
}

TEST(LegacyProfile, ConvertLegacyXmlFileWritesTheJsonFileBesideIt)
{
    ProfileTestHome home;
    CMachineProfile profile; // any profile converts; this one is never opened
    const std::string xmlPath = home.folder / "Old.xml";
    WriteText(xmlPath, Base64Decode(kDefaultMachineProfileDocument));
    ASSERT_TRUE(profile.ConvertLegacyXmlFile(xmlPath));
    const rapidjson::Document stored = ReadJson(home.folder / "Old.json");
    EXPECT_EQ(StoredMember(stored, "Company Name Ex", "value"), "Brenik");
    EXPECT_EQ(StoredMember(stored, "Product Name", "default"), "Tessary");
    // The root holds elements, so its schema attributes are not converted.
    EXPECT_FALSE(stored["BrenikProfile"].HasMember("xmlns:xsi"));

    // The unclosed elements make the parse fail, and a failed conversion must not leave a JSON
    // file behind, not even an empty one.
    WriteText(home.folder / "Broken.xml", "<BrenikProfile><entry>");
    EXPECT_FALSE(profile.ConvertLegacyXmlFile(home.folder / "Broken.xml"));
    EXPECT_FALSE(profile.ConvertLegacyXmlFile(home.folder / "Missing.xml"));
    EXPECT_FALSE(std::filesystem::exists(home.folder / "Broken.json"));
    EXPECT_FALSE(std::filesystem::exists(home.folder / "Missing.json"));
}

} // namespace
