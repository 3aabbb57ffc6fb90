/*
 * Tests the two steps that turn product XML into node factory records: ParseProducts reads a file
 * into a typed tree, then LoadCatalogueFile or LoadCatalogueFolder copies such trees into a
 * CNodeFactory. Small string builders assemble documents, the CatalogueFiles fixture writes them
 * to a temporary folder and parses them, and CatalogueLoading extends it with a factory that
 * already holds base records. Reader tests check the tree or the exception text; loading tests
 * check the records added after the base ones, the menu line items and the captured log. The base
 * records must be in place before a load, since a product whose sub-family has none is dropped.
 */
#include "products/ProductCatalogue.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/tables/NodeFamilies.h"
#include "foundation/tables/SubFamilyNames.h"
#include "platform/ProgramFolder.h"
#include "products/CatalogueReader.h"
#include "model/records/DaliDeviceProductInfo.h"
#include "model/records/Gtin.h"
#include "products/NodeFactory.h"
#include "model/records/NodeSubFamily.h"
#include "model/records/ProductInfo.h"
#include "model/records/ProductLineItem.h"
#include "model/records/RouterProductInfo.h"
#include "tests/support/FileText.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"

namespace {

// Given to the base device records below. NaN compares unequal even to itself, so a check for it
// needs std::isnan and not EXPECT_EQ.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Pastes its arguments in unescaped, so a test can pass broken markup or entity references.
// rootAttributes follows the tag name directly and must start with a space. The doctype goes
// between the XML declaration and the root, the one place where XML allows it.
std::string Document(const std::string& products, const std::string& rootAttributes = "",
                     const std::string& doctype = "")
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" + doctype + "<Products" + rootAttributes + ">" +
           products + "</Products>\n";
}

// The required elements of each kind, with the common ones first.
std::string Control(const std::string& ean, const std::string& name, const std::string& more = "",
                    const std::string& subFamily = "MultiSensor")
{
    // Optional elements in `more` land between the bus current and the sub-family. The name is not
    // escaped either: "S<b>old</b>" becomes a real child element and "&e9;" a real entity
    // reference.
    return "<DaliControl Ean=\"" + ean + "\"><ShortName>" + name + "</ShortName>"
           "<AddressBusCurrent>10</AddressBusCurrent>" + more + "<DaliControl_SubFamilyId>" + subFamily +
           "</DaliControl_SubFamilyId></DaliControl>";
}

// Unlike in Control, `more` comes last here, after MinLevel. The default sub-family LED has a base
// record in CatalogueLoading, so a device built with the defaults can also be loaded into the
// factory.
std::string Device(const std::string& ean, const std::string& name, const std::string& more = "",
                   const std::string& subFamily = "LED")
{
    return "<DaliDevice Ean=\"" + ean + "\"><ShortName>" + name + "</ShortName>"
           "<AddressBusCurrent>2</AddressBusCurrent><DaliDevice_SubFamilyId>" + subFamily +
           "</DaliDevice_SubFamilyId><DefaultPowerConsumption>30</DefaultPowerConsumption>"
           "<MinLevel>1</MinLevel>" + more + "</DaliDevice>";
}

// The subnet counts 2, 1, 1 and the type 845 are fixed, and FillsTheRecordsFromTheElements expects
// exactly these numbers. A test that needs another count has to build its own element.
std::string RouterElement(const std::string& ean, const std::string& name, const std::string& subFamily = "Router")
{
    return "<Router Ean=\"" + ean + "\"><ShortName>" + name + "</ShortName>"
           "<AddressBusCurrent>0</AddressBusCurrent><Router_SubFamilyId>" + subFamily + "</Router_SubFamilyId>"
           "<DaliSubnetCount>2</DaliSubnetCount><RVoxSubnetCount>1</RVoxSubnetCount>"
           "<DMXSubnetCount>1</DMXSubnetCount><BrenikNetType>845</BrenikNetType></Router>";
}

// GoogleTest creates a new fixture object for each test, so the folder member is constructed anew
// each time.
class CatalogueFiles : public ::testing::Test {
protected:
    // Returning the path lets a call be nested in ParseProducts, Refusal or LoadCatalogueFile.
    // Loops over cases reuse one file name and count on the new text replacing the old.
    std::string Write(const std::string& name, const std::string& text)
    {
        const std::string path = folder / name;
        WriteText(path, text);
        return path;
    }
    // Does not catch the reader's exception, so a document that is refused by mistake fails the
    // calling test. The caller owns the returned tree, which is why several documents can be read
    // in turn into one variable.
    std::unique_ptr<catalogue::Products> Read(const std::string& text)
    {
        return ParseProducts(Write("catalogue.xml", text), xml_schema::flags::dont_validate);
    }
    // The message of the reader's exception; empty when the file was read.
    std::string Refusal(const std::string& path)
    {
        // Only xml_schema::exception is turned into a message. An exception of another type leaves
        // this method and fails the test, so Refusal also checks that each failure reaches callers
        // as the one type they handle.
        try {
            ParseProducts(path, xml_schema::flags::dont_validate);
        } catch (const xml_schema::exception& error) {
            return error.what();
        }
        // A file that is accepted by mistake gives an empty text here, which then differs from the
        // message the test expects.
        return {};
    }

    TempFolder folder{"catalogue"};
};

// ---- The reader

std::string SampleCatalogue()
{
    return platform::GetResourceFolder() + "/catalogue/SampleProducts.xml";
}

TEST(CatalogueReaderSample, ReadsEveryElementOfTheSampleCatalogue)
{
    const auto products = ParseProducts(SampleCatalogue(), xml_schema::flags::dont_validate);
    ASSERT_NE(products, nullptr);
    // The sizes are asserted, not just expected: the lines below index into these lists, and going
    // on after a mismatch could read past their end.
    ASSERT_EQ(products->DaliControl().size(), 2u);
    ASSERT_EQ(products->DaliDevice().size(), 2u);
    ASSERT_EQ(products->Router().size(), 1u);

    const catalogue::DaliControl& sensor = products->DaliControl()[0];
    // Thirteen digits do not fit in 32 bits, so the GTIN has to be carried in a 64-bit integer
    // from here on.
    EXPECT_EQ(sensor.Ean(), 2001234800013);
    EXPECT_EQ(sensor.ShortName(), "Sample Multisensor MS-20");
    EXPECT_TRUE(sensor.LongName().present());
    EXPECT_EQ(sensor.AddressBusCurrent(), 15.0);
    // Optional elements are read through get() or the dereference operator, here without asking
    // present() first, because the sample is known to contain them.
    EXPECT_EQ(sensor.ChannelCount().get(), 2);
    EXPECT_EQ(*sensor.Icon16(), "SampleMS20 16.png");
    EXPECT_EQ(*sensor.Icon256(), "SampleMS20 256.png");
    EXPECT_EQ(*sensor.IdentifyOffIcon(), "SampleMS20 Identify Off.png");
    EXPECT_EQ(*sensor.MenuFilter(), "Sensors");
    EXPECT_EQ(sensor.DaliControl_SubFamilyId(), "MultiSensor");

    const catalogue::DaliDevice& colour = products->DaliDevice()[0];
    EXPECT_EQ(colour.DaliDevice_SubFamilyId(), "Colour");
    EXPECT_EQ(colour.DCVoltage().get(), 48.0);
    ASSERT_TRUE(colour.Primaries().present());
    ASSERT_EQ(colour.Primaries()->SourceXY().size(), 3u);
    // Exact comparison of doubles works here because nothing is calculated: the decimal text in
    // the file and the literal 0.17 should both become the nearest double.
    EXPECT_EQ(colour.Primaries()->SourceXY()[1].X(), 0.17);
    EXPECT_EQ(colour.Primaries()->SourceXY()[1].Y(), 0.7);
    EXPECT_EQ(colour.MaxCCT_Mireds().get(), 370.0);
    EXPECT_EQ(colour.LoadRating().get(), 40.0);

    const catalogue::Router& router = products->Router()[0];
    EXPECT_EQ(router.DaliSubnetCount(), 2);
    EXPECT_EQ(router.BrenikNetType(), 861);

    // Sample GTINs are invented but must be well-formed.
    std::vector<int64_t> eans;
    for (const auto& product : products->DaliControl())
        eans.push_back(product.Ean());
    for (const auto& product : products->DaliDevice())
        eans.push_back(product.Ean());
    for (const auto& product : products->Router())
        eans.push_back(product.Ean());
    // The last digit of a GTIN is a check digit. For 2001234800013 the first twelve digits,
    // weighted 1, 3, 1, 3 and so on, add up to 47, and the final 3 brings the sum to 50, a
    // multiple of ten.
    for (int64_t ean : eans)
        EXPECT_TRUE(CGtin(static_cast<uint64_t>(ean)).IsCheckDigitValid()) << ean;
}

// The program's path, searched on PATH; empty when it is not installed.
std::string FindOnPath(const std::string& program)
{
    const char* path = std::getenv("PATH");
    // getenv gives null when the variable is not set, and a stream must not be built from a null
    // pointer. An empty text makes the loop below end at once.
    std::stringstream folders(path != nullptr ? path : "");
    for (std::string folder; std::getline(folders, folder, ':');) {
        const std::string candidate = folder + "/" + program;
        // Splitting "/usr/bin::/bin" gives "/usr/bin", an empty entry and "/bin". The empty entry
        // is skipped, as it would otherwise turn into a candidate directly under the root folder.
        if (!folder.empty() && access(candidate.c_str(), X_OK) == 0)
            return candidate;
    }
    return {};
}

// Runs the program with the arguments (no shell) and gives its exit status; -1 when it did not end normally.
int RunProgram(const std::string& program, const std::vector<std::string>& arguments)
{
    // execv takes an array of non-const char pointers but does not write to the texts, hence the
    // casts. The pointers refer to the caller's strings, so those must outlive the call, which
    // they do as reference parameters.
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    // execv finds the end of the argument list by this null pointer, since it is given no count.
    argv.push_back(nullptr);
    // The argument array is complete before the fork, so the child has nothing left to do but
    // replace itself with the program.
    const pid_t child = fork();
    if (child == 0) {
        execv(program.c_str(), argv.data());
        // Reached only when execv failed, because on success it does not return. _exit ends the
        // child without running exit handlers or flushing stdio buffers inherited from the test
        // process, which could print output twice. 127 is the shell's usual status for a command
        // that cannot be found.
        _exit(127);
    }
    int status = 0;
    // The order matters. When fork failed, child is -1, and waitpid(-1) would wait for any child
    // process, so that case is ruled out first. WIFEXITED is asked last because status holds a
    // result only after waitpid succeeded.
    if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

TEST(CatalogueReaderSample, SchemaValidatesTheSampleCatalogue)
{
    const std::string xmllint = FindOnPath("xmllint");
    // The check needs an external tool, so a machine without it reports the test as skipped, not
    // as failed. GTEST_SKIP also returns from the test body.
    if (xmllint.empty())
        GTEST_SKIP() << "xmllint is not installed (Debian package libxml2-utils)";
    const std::string schema = platform::GetResourceFolder() + "/schemas/Products.xsd";
    // Checked separately because a missing schema would otherwise show up only as a non-zero exit
    // status, looking just like a catalogue that breaks the schema.
    ASSERT_TRUE(std::filesystem::exists(schema)) << schema;
    // xmllint exits with 0 when the document is valid. --noout stops it from printing the whole
    // document into the test output.
    EXPECT_EQ(RunProgram(xmllint, {"--noout", "--schema", schema, SampleCatalogue()}), 0);
}

TEST_F(CatalogueFiles, RefusesFilesWithTheRuntimeMessage)
{
    const std::string parsing = "instance document parsing failed";
    const std::string element = "expected element not encountered";
    const std::string enumerator = "unexpected enumerator encountered";
    // The expected message shows which stage refuses. The parsing text comes from the XML parser,
    // the others from the reader's walk through a well-formed document. Sub-family names must
    // match exactly: " Router" and "multiSensor" are refused, so neither spaces nor case are
    // adjusted. A repeated MenuFilter still has its value checked, which is why "Lamps" fails
    // although the first one was good.
    const struct {
        const char* what;
        std::string text;
        std::string message;
    } cases[] = {
        {"not well-formed", "<Products><DaliControl></Products>", parsing},
        {"empty file", "", parsing},
        // The parser throws from its declaration handler for this one.
        {"XML declaration of another version", "<?xml version=\"1.5\"?>", parsing},
        {"root in a namespace", "<p:Products xmlns:p=\"urn:sample\"/>", "unexpected element encountered"},
        {"root named otherwise", "<Catalogue/>", "unexpected element encountered"},
        {"foreign element ahead of a required one",
         Document("<DaliControl Ean=\"1\"><ShortName>S</ShortName><Colour/><AddressBusCurrent>1</AddressBusCurrent>"
                  "<DaliControl_SubFamilyId>MultiSensor</DaliControl_SubFamilyId></DaliControl>"),
         element},
        {"point without Y", Document(Device("1", "D", "<Primaries><SourceXY><X>0.3</X></SourceXY></Primaries>")),
         element},
        {"router without its type", Document("<Router Ean=\"1\"><ShortName>R</ShortName>"
                                             "<AddressBusCurrent>0</AddressBusCurrent><Router_SubFamilyId>Router"
                                             "</Router_SubFamilyId><DaliSubnetCount>1</DaliSubnetCount>"
                                             "<RVoxSubnetCount>0</RVoxSubnetCount><DMXSubnetCount>0"
                                             "</DMXSubnetCount></Router>"),
         element},
        {"no Ean", Document("<DaliControl><ShortName>S</ShortName><AddressBusCurrent>1</AddressBusCurrent>"
                            "<DaliControl_SubFamilyId>MultiSensor</DaliControl_SubFamilyId></DaliControl>"),
         "expected attribute not encountered"},
        {"sub-family with a leading space", Document(RouterElement("1", "R", " Router")), enumerator},
        {"sub-family in lower case", Document(Control("1", "S", "", "multiSensor")), enumerator},
        {"empty menu filter", Document(Control("1", "S", "<MenuFilter></MenuFilter>")), enumerator},
        {"second menu filter that is no value",
         Document(Control("1", "S", "<MenuFilter>Sensors</MenuFilter><MenuFilter>Lamps</MenuFilter>")), enumerator},
        {"element inside a name", Document(Control("1", "S<b>old</b>")), "expected text content"},
    };
    // Every case goes through the same file name; `what` is printed on failure to tell them apart.
    for (const auto& c : cases)
        EXPECT_EQ(Refusal(Write("refused.xml", c.text)), c.message) << c.what;
    // A file that cannot be opened gives the same text as one that is not well-formed, so callers
    // cannot tell the two apart by the message.
    EXPECT_EQ(Refusal(folder / "missing.xml"), parsing);
}

TEST_F(CatalogueFiles, ReadsKindsInAnyOrderAndStopsAtAForeignProduct)
{
    // A root element without products is a valid catalogue and gives three empty lists, not an
    // exception.
    auto products = Read(Document(""));
    EXPECT_TRUE(products->DaliControl().empty() && products->DaliDevice().empty() && products->Router().empty());

    // The reader sorts products into one list for each kind. Order is kept within a list, C1
    // before C2, but how the kinds were mixed in the file is lost.
    products = Read(Document(RouterElement("3", "R1") + Control("1", "C1") + Device("2", "D1") + Control("4", "C2")));
    ASSERT_EQ(products->DaliControl().size(), 2u);
    EXPECT_EQ(products->DaliControl()[0].ShortName(), "C1");
    EXPECT_EQ(products->DaliControl()[1].ShortName(), "C2");
    EXPECT_EQ(products->DaliDevice().size(), 1u);
    EXPECT_EQ(products->Router().size(), 1u);

    // A product element of another kind ends the walk without refusing the file.
    products = Read(Document(Control("1", "C1") + "<Keypad Ean=\"5\"/>" + Control("2", "C2") + Device("3", "D")));
    // C2 and the device stand behind the Keypad, so they are missing from the tree while the call
    // still succeeds. Code that uses the tree gets no sign that it is incomplete.
    ASSERT_EQ(products->DaliControl().size(), 1u);
    EXPECT_EQ(products->DaliControl()[0].ShortName(), "C1");
    EXPECT_TRUE(products->DaliDevice().empty());
}

TEST_F(CatalogueFiles, ReadsElementTextsAndNumbersAsTheRulesSay)
{
    // A second Icon16 ends the product's walk: what follows it is not read.
    auto products = Read(Document("<DaliControl Ean=\"1\"><ShortName>S</ShortName><AddressBusCurrent>1"
                                  "</AddressBusCurrent><DaliControl_SubFamilyId>MultiSensor</DaliControl_SubFamilyId>"
                                  "<Icon16>first.png</Icon16><Icon16>second.png</Icon16>"
                                  "<DisplayName>Shown</DisplayName></DaliControl>"));
    ASSERT_EQ(products->DaliControl().size(), 1u);
    EXPECT_EQ(*products->DaliControl()[0].Icon16(), "first.png");
    EXPECT_FALSE(products->DaliControl()[0].DisplayName().present());

    // Comments and CDATA in a text; spaces around a number; an empty name;
    // foreign attributes and a schema location, which loads nothing.
    products = Read(Document(Control("5012345000006", " Multi<!-- note --><![CDATA[ & <More>]]> ",
                                     "<ChannelCount> 12\n\t</ChannelCount>") +
                                 Control("2", ""),
                             " xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\""
                             " xsi:noNamespaceSchemaLocation=\"http://example.invalid/none.xsd\" Version=\"2\""));
    ASSERT_EQ(products->DaliControl().size(), 2u);
    // The parts join in order: " Multi", nothing for the comment, " & <More>" from the CDATA
    // section, then the closing space. Outer spaces are kept in texts, while the number below is
    // read as 12 despite the white space around it.
    EXPECT_EQ(products->DaliControl()[0].ShortName(), " Multi & <More> ");
    EXPECT_EQ(products->DaliControl()[0].ChannelCount().get(), 12);
    EXPECT_EQ(products->DaliControl()[0].Ean(), 5012345000006);
    EXPECT_EQ(products->DaliControl()[1].ShortName(), "");

    // Both EnOcean control names are values of the control kind.
    products = Read(Document(Control("1", "UK", "", "ENOCEAN_PT2XX_UK") + Control("2", "INT", "", "ENOCEAN_PT2XX_INT")));
    EXPECT_EQ(products->DaliControl().size(), 2u);
}

// ---- The safe parser setup: a catalogue file reads nothing but itself.

constexpr const char* kSecret = "TOP-SECRET-TEXT";

TEST_F(CatalogueFiles, RefusesExternalEntities)
{
    // The file really exists and holds the text, so a refusal cannot be put down to a missing
    // target.
    const std::string secret = Write("secret.txt", kSecret);
    // Had the parser loaded this file for the third case, the entity would be declared and the
    // name would be filled from it.
    Write("secret.ent", std::string("<!ENTITY leaked \"") + kSecret + "\">");
    const std::string body = Control("1", "&leaked;");
    const std::string cases[] = {
        // a general entity by absolute URI and by relative path
        Document(body, "", "<!DOCTYPE Products [<!ENTITY leaked SYSTEM \"file://" + secret + "\">]>"),
        Document(body, "", "<!DOCTYPE Products [<!ENTITY leaked SYSTEM \"secret.txt\">]>"),
        // a parameter entity that would declare it
        Document(body, "", "<!DOCTYPE Products [<!ENTITY % definitions SYSTEM \"secret.ent\"> %definitions;]>"),
    };
    for (const std::string& text : cases)
        EXPECT_EQ(Refusal(Write("attack.xml", text)), "instance document parsing failed") << text;
}

TEST_F(CatalogueFiles, DoesNotLoadAnExternalDtd)
{
    // Were the DTD read, it would define the entity and supply the missing Ean.
    Write("products.dtd", std::string("<!ENTITY leaked \"") + kSecret + "\">"
                          "<!ATTLIST DaliControl Ean CDATA \"2001234800013\">");
    const std::string doctype = "<!DOCTYPE Products SYSTEM \"products.dtd\">";
    // With an external DTD named but not read, XML does not treat the unknown entity as a
    // well-formedness error. The document is therefore accepted and the reference adds nothing,
    // leaving "Name".
    auto products = Read(Document(Control("1", "Name&leaked;"), "", doctype));
    ASSERT_EQ(products->DaliControl().size(), 1u);
    EXPECT_EQ(products->DaliControl()[0].ShortName(), "Name");

    const std::string withoutEan = Document("<DaliControl><ShortName>S</ShortName><AddressBusCurrent>1"
                                            "</AddressBusCurrent><DaliControl_SubFamilyId>MultiSensor"
                                            "</DaliControl_SubFamilyId></DaliControl>",
                                            "", doctype);
    // A DTD can give an attribute a default value. The complaint about the missing attribute thus
    // proves that the ATTLIST above was not applied.
    EXPECT_EQ(Refusal(Write("no-ean.xml", withoutEan)), "expected attribute not encountered");
}

TEST_F(CatalogueFiles, LimitsEntityExpansion)
{
    // Ten levels of ten references each: 10^10 copies of the text if expanded.
    std::string declarations = "<!ENTITY e0 \"lol lol lol lol lol lol lol lol lol lol\">";
    // Each level refers ten times to the one before: e1 stands for ten copies of e0, e2 for a
    // hundred, and e9 for 10^9. As e0 already holds "lol" ten times, a file of about a kilobyte
    // would grow to 10^10 of them.
    for (int level = 1; level < 10; ++level) {
        declarations += "<!ENTITY e" + std::to_string(level) + " \"";
        for (int copy = 0; copy < 10; ++copy)
            declarations += "&e" + std::to_string(level - 1) + ";";
        declarations += "\">";
    }
    EXPECT_EQ(Refusal(Write("laughs.xml",
                            Document(Control("1", "&e9;"), "", "<!DOCTYPE Products [" + declarations + "]>"))),
              "instance document parsing failed");

    // A few internal entities are still replaced by their text.
    const auto products = Read(Document(Control("1", "&maker; &maker; Sensor &amp; more"), "",
                                        "<!DOCTYPE Products [<!ENTITY maker \"Sample\">]>"));
    // Using one entity twice stays within the limit, and the predefined &amp; is replaced as
    // usual. This guards against meeting the limit by refusing all entities.
    EXPECT_EQ(products->DaliControl()[0].ShortName(), "Sample Sample Sensor & more");
}

// ---- Taking the products into the factory

class CatalogueLoading : public CatalogueFiles {
protected:
    // Prepares the factory that the loading tests add to. A test that uses a further sub-family
    // must have a base record for it here, or its product is dropped with an assert in the log.
    void SetUp() override
    {
        // Comes first so that lines logged while the base records are added are captured too.
        // Tests that expect no assert at all therefore cover this setup as well.
        CaptureLog();
        // Base records of the kinds the files use (built-in rows in miniature).
        factory.AddProduct(std::make_unique<CProductInfo>(CProductId(SF_MultiSensor), SF_None, NF_DaliControl,
                                                          "MultiSensor", 15.0, 1, 83, 10));
        factory.AddProduct(std::make_unique<CProductInfo>(CProductId(SF_ExternalSensor), SF_None, NF_DaliControl,
                                                          "External Sensor", 10.0, 1, 90, 10));
        factory.AddProduct(std::make_unique<CProductInfo>(CProductId(SF_EnOceanControl), SF_None, NF_DaliControl,
                                                          "EnOcean", 0.0, 1, 113, 13));
        // LED and Colour name no fallback sub-family. A product built on such a base gets its own
        // sub-family as fallback, which the loading tests check for LED.
        factory.AddProduct(std::make_unique<CDaliDeviceProductInfo>(CProductId(SF_LED), SF_None, "DALI LED", 2.0, 1,
                                                                    70, 8, 0.0, 1, 1, 0.0,
                                                                    std::vector<ColourPoint>{}, kNaN, kNaN, 0.0));
        factory.AddProduct(std::make_unique<CDaliDeviceProductInfo>(CProductId(SF_Colour), SF_None, "DALI Colour", 2.0,
                                                                    1, 71, 8, 0.0, 1, 1, 0.0,
                                                                    std::vector<ColourPoint>{}, kNaN, kNaN, 0.0));
        // The one base device here with a fallback of its own. It lets the tests show that a
        // product takes over the base's fallback when there is one.
        factory.AddProduct(std::make_unique<CDaliDeviceProductInfo>(CProductId(SF_TarqSingle), SF_FluorescentBallast,
                                                                    "DALI Tarq", 2.0, 1, 57, 8, 0.0, 1, 1, 12.0,
                                                                    std::vector<ColourPoint>{}, kNaN, kNaN, 0.0));
        factory.AddProduct(std::make_unique<CRouterProductInfo>(CProductId(SF_Router), SF_Router, NF_Router,
                                                                "Fallback Router", 2.0, 1, 40, 14, 2, 0, 0, -1));
        // Must be read after the last base record is added: Added() treats each record from this
        // index on as coming from a file.
        baseCount = factory.GetProductCount();
    }

    // The records the files added, in registration order.
    std::vector<const CProductInfo*> Added() const
    {
        // The pointers are borrowed from the factory, which owns the records. An entry that is not
        // a CProductInfo stays in the list as null, so positions still match the registration
        // order, and AddedNames shows it as a placeholder text.
        std::vector<const CProductInfo*> added;
        for (size_t i = baseCount; i < factory.GetProductCount(); ++i)
            added.push_back(dynamic_cast<const CProductInfo*>(factory.GetProducts()[i].get()));
        return added;
    }
    std::vector<std::string> AddedNames() const
    {
        std::vector<std::string> names;
        for (const CProductInfo* record : Added())
            names.push_back(record != nullptr ? record->GetProductName() : "(not a product)");
        return names;
    }
    // ASSERT_TRUE leaves only this helper, not the test that called it, so a test goes on after a
    // failed load. Success means that the file could be read: it is also expected when some of its
    // products are dropped.
    void Load(const std::string& text) { ASSERT_TRUE(LoadCatalogueFile(Write("load.xml", text), factory)); }
    // Counts matching lines of the whole captured log, which keeps growing during a test. Callers
    // take a count before the load and compare the difference.
    static size_t Asserts(const std::string& module)
    {
        return LinesContaining("Assert in file " + module + " line").size();
    }

    CNodeFactory factory;
    size_t baseCount = 0;
};

TEST_F(CatalogueLoading, ListsTheGoodFilesOfAFolderAndLogsTheBrokenOnes)
{
    Write("a-first.xml", Document(Control("2001234800013", "First")));
    const std::string broken = Write("b-broken.xml", "<Products><DaliControl Ean=\"1\">");
    const std::string noEan = Write("c-no-ean.xml", Document("<DaliControl><ShortName>No GTIN</ShortName>"
                                                             "<AddressBusCurrent>1</AddressBusCurrent>"
                                                             "<DaliControl_SubFamilyId>MultiSensor"
                                                             "</DaliControl_SubFamilyId></DaliControl>"));
    Write("d-second.xml", Document(Device("2001234800020", "Second") + RouterElement("2001234800037", "Third")));
    // Covers the failure that the parser throws from its declaration handler, which has to be
    // handled for each file like the others and must not end the walk through the folder.
    const std::string version = Write("c-version.xml", "<?xml version=\"1.5\"?>");
    // The content would load without trouble, so its absence from the result shows that the file
    // is passed over for its extension.
    Write("e-other.txt", Document(Control("2001234800044", "Not a catalogue file")));
    // A folder whose name ends in .xml must be neither loaded nor reported. The exact count of
    // three parse messages below would reveal an attempt to read it.
    ASSERT_EQ(mkdir((folder / "f-folder.xml").c_str(), 0755), 0);

    LoadCatalogueFolder(folder.path + "/", factory);

    std::vector<std::string> names = AddedNames();
    std::sort(names.begin(), names.end()); // in listing order, which the file system chooses
    // Three names come from the two good files: the device and the router share d-second.xml. The
    // broken files do not keep the others from being loaded, wherever they come in the listing.
    EXPECT_EQ(names, (std::vector<std::string>{"First", "Second", "Third"}));
    EXPECT_EQ(LinesContaining("Node Factory could not parse").size(), 3u);
    EXPECT_EQ(LinesContaining("Node Factory could not parse " + version + ". Reason").size(), 1u);
    EXPECT_EQ(LinesContaining("Node Factory could not parse " + broken + ". Reason instance document parsing failed")
                  .size(),
              1u);
    EXPECT_EQ(LinesContaining("Node Factory could not parse " + noEan + ". Reason expected attribute not encountered")
                  .size(),
              1u);
}

TEST_F(CatalogueLoading, MissingFolderAddsNothingAndReportsNothing)
{
    // Comparing the total number of lines catches a message of any wording, which a search for one
    // text would not.
    const size_t linesBefore = TestReader().Lines().size();
    LoadCatalogueFolder(folder / "none/", factory);
    LoadCatalogueFolder("", factory);
    EXPECT_EQ(factory.GetProductCount(), baseCount);
    EXPECT_EQ(TestReader().Lines().size(), linesBefore);
}

TEST_F(CatalogueLoading, FillsTheRecordsFromTheElements)
{
    Load(Document(
        Control("2001234800013", "Sensor", "<LongName>Long</LongName><ChannelCount>65538</ChannelCount>"
                                           "<Icon16>s16.png</Icon16><Icon32>s32.png</Icon32><Icon64>s64.png</Icon64>"
                                           "<Icon128>s128.png</Icon128><Icon256>s256.png</Icon256>"
                                           "<IdentifyOnIcon>on.png</IdentifyOnIcon>") +
        Device("2001234800020", "Plain", "", "LED") +
        "<DaliDevice Ean=\"2001234800037\"><ShortName>Full</ShortName><AddressBusCurrent>4.5</AddressBusCurrent>"
        "<DaliDevice_SubFamilyId>TarqSingle</DaliDevice_SubFamilyId>"
        "<DefaultPowerConsumption>36.5</DefaultPowerConsumption><MinLevel>2.9</MinLevel><LampCount>2</LampCount>"
        "<DCVoltage>12</DCVoltage><Primaries><SourceXY><X>0.7</X><Y>0.3</Y></SourceXY>"
        "<SourceXY><X>0.2</X><Y>0.6</Y></SourceXY></Primaries><MinCCT_Mireds>150</MinCCT_Mireds>"
        "<MaxCCT_Mireds>400</MaxCCT_Mireds><LoadRating>3.5</LoadRating></DaliDevice>" +
        RouterElement("2001234800044", "Router")));
    const std::vector<const CProductInfo*> added = Added();
    ASSERT_EQ(added.size(), 4u);

    const CProductInfo& sensor = *added[0];
    // A product's id combines the sub-family, translated from the name in the file, with the GTIN.
    // The braces convert the enumerator to the unsigned type that the getter is compared with.
    EXPECT_EQ(sensor.GetProductId().GetSubFamily(), uint32_t{SF_MultiSensor});
    EXPECT_EQ(sensor.GetProductId().GetGtin(), 2001234800013u);
    EXPECT_EQ(sensor.GetFamily(), NF_DaliControl);
    // The base record for this kind has SF_None as fallback, so the product's own sub-family is
    // used. The record "Full" below shows the other case.
    EXPECT_EQ(sensor.GetFallbackSubFamily(), SF_MultiSensor);
    EXPECT_EQ(sensor.GetNameTextId(), -1);
    EXPECT_EQ(sensor.GetProductName(), "Sensor");
    EXPECT_EQ(sensor.GetLongName(), ""); // read, but not taken
    EXPECT_EQ(sensor.GetBusCurrent(), 10.0);
    // 65538 is 65536 + 2, so 2 is what remains when the count is narrowed to 16 bits. The value is
    // neither refused nor limited to the largest count.
    EXPECT_EQ(sensor.GetChannelCount(), 2); // the low 16 bits
    EXPECT_EQ(sensor.GetIcon16(), "s16.png");
    EXPECT_EQ(sensor.GetIcon32(), "s32.png");
    EXPECT_EQ(sensor.GetIcon64(), "s64.png");
    EXPECT_EQ(sensor.GetIcon128(), "s128.png");
    EXPECT_EQ(sensor.GetIcon256(), "s256.png");
    EXPECT_EQ(sensor.GetIdentifyOnIcon(), "on.png");
    EXPECT_EQ(sensor.GetIconIndex(), 0);
    EXPECT_EQ(sensor.GetIdentifyIconIndex(), 0); // it has an identify icon name

    const auto* plain = dynamic_cast<const CDaliDeviceProductInfo*>(added[1]);
    // The cast gives null for a record of another type, so the test must stop here before the
    // pointer is used.
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->GetFamily(), NF_DaliDevice);
    EXPECT_EQ(plain->GetFallbackSubFamily(), SF_LED);
    // This device leaves out its optional elements, so the values from here on are defaults: 1 for
    // the counts, 0 for voltage and load rating, NaN for the colour temperature limits and an
    // empty list of primaries.
    EXPECT_EQ(plain->GetChannelCount(), 1);
    EXPECT_EQ(plain->GetLampCount(), 1);
    EXPECT_EQ(plain->GetDcVoltage(), 0.0);
    EXPECT_EQ(plain->GetLoadRating(), 0.0);
    EXPECT_TRUE(std::isnan(plain->GetMinCCT_Mireds()));
    EXPECT_TRUE(std::isnan(plain->GetMaxCCT_Mireds()));
    EXPECT_TRUE(plain->GetColourGamutPrimaries().empty());
    EXPECT_EQ(plain->GetIdentifyIconIndex(), 8); // the LED kind's default

    const auto* full = dynamic_cast<const CDaliDeviceProductInfo*>(added[2]);
    ASSERT_NE(full, nullptr);
    EXPECT_EQ(full->GetFallbackSubFamily(), SF_FluorescentBallast); // the base's
    EXPECT_EQ(full->GetBusCurrent(), 4.5);
    EXPECT_EQ(full->GetDefaultPowerLoadingWatts(), 36.5);
    EXPECT_EQ(full->GetMinLevel(), 2);
    EXPECT_EQ(full->GetLampCount(), 2);
    EXPECT_EQ(full->GetDcVoltage(), 12.0);
    // Asserted before indexing. The points keep the order of the SourceXY elements in the file.
    ASSERT_EQ(full->GetColourGamutPrimaries().size(), 2u);
    EXPECT_EQ(full->GetColourGamutPrimaries()[0].x, 0.7);
    EXPECT_EQ(full->GetColourGamutPrimaries()[0].y, 0.3);
    EXPECT_EQ(full->GetColourGamutPrimaries()[1].x, 0.2);
    EXPECT_EQ(full->GetMinCCT_Mireds(), 150.0);
    EXPECT_EQ(full->GetMaxCCT_Mireds(), 400.0);
    EXPECT_EQ(full->GetLoadRating(), 3.5);

    const auto* router = dynamic_cast<const CRouterProductInfo*>(added[3]);
    ASSERT_NE(router, nullptr);
    EXPECT_EQ(router->GetFamily(), NF_Router);
    EXPECT_EQ(router->GetFallbackSubFamily(), SF_Router);
    EXPECT_EQ(router->GetDaliSubnetCount(), 2);
    EXPECT_EQ(router->GetRVoxSubnetCount(), 1);
    EXPECT_EQ(router->GetDmxSubnetCount(), 1);
    EXPECT_EQ(router->GetRouterType(), 845);
}

TEST_F(CatalogueLoading, TakesControlsThenDevicesThenRouters)
{
    Load(Document(RouterElement("2001234800013", "R") + Device("2001234800020", "D") + Control("2001234800037", "C1") +
                  Control("2001234800044", "C2")));
    // The file lists R, D, C1, C2, but the loader goes through the tree's lists one kind after the
    // other. Only the order within a kind, C1 before C2, comes from the file.
    EXPECT_EQ(AddedNames(), (std::vector<std::string>{"C1", "C2", "D", "R"}));
}

TEST_F(CatalogueLoading, MinimumLevelIsTruncatedAndBounded)
{
    // Truncation goes towards zero, so -2.9 becomes -2 and not -3. Values beyond the 32-bit range
    // end at its limits; converting 1e300 straight to an integer would be undefined behaviour in
    // C++.
    const struct {
        const char* text;
        int32_t level;
    } cases[] = {{"2.9", 2}, {"-2.9", -2}, {"254", 254}, {"1e300", INT32_MAX}, {"-1e300", INT32_MIN}};
    std::string devices;
    // Counting up gives each device its own GTIN, so none is discarded as a repeat. 2001234800014
    // no longer has a correct check digit, yet it is expected to load: the check digit is not a
    // condition for taking a product.
    uint64_t gtin = 2001234800013;
    for (const auto& c : cases) {
        devices += "<DaliDevice Ean=\"" + std::to_string(gtin++) + "\"><ShortName>" + c.text +
                   "</ShortName><AddressBusCurrent>2</AddressBusCurrent><DaliDevice_SubFamilyId>LED"
                   "</DaliDevice_SubFamilyId><DefaultPowerConsumption>1</DefaultPowerConsumption><MinLevel>" +
                   c.text + "</MinLevel></DaliDevice>";
    }
    Load(Document(devices));
    const auto added = Added();
    // Ties the two lists together: the loop below uses one index for both and relies on devices
    // being registered in file order.
    ASSERT_EQ(added.size(), std::size(cases));
    // Casting to a reference throws std::bad_cast for a device of the wrong type, so no null check
    // is needed.
    for (size_t i = 0; i < added.size(); ++i)
        EXPECT_EQ(dynamic_cast<const CDaliDeviceProductInfo&>(*added[i]).GetMinLevel(), cases[i].level) << cases[i].text;
}

TEST_F(CatalogueLoading, DropsProductsWithoutABaseRecordAndKeepsTheOthers)
{
    // The name of a kind without a base record here, as the name table spells it.
    const std::string panel = GetSubFamilyNames().GetName(SF_ButtonPanel102);
    const size_t before = Asserts("NodeFactory");
    Load(Document(Control("2001234800013", "Panel", "<DisplayName>Panel</DisplayName>", panel) +
                  Control("2001234800020", "Sensor") + Device("2001234800037", "Halogen", "", "LVHalogen")));
    EXPECT_EQ(AddedNames(), (std::vector<std::string>{"Sensor"}));
    // Both dropped products are reported, one assert each. LVHalogen is a name the reader accepts,
    // so it is the missing base record and not the parsing that drops the device.
    EXPECT_EQ(Asserts("NodeFactory"), before + 2);
    // The panel has a display name, which normally makes a menu entry. None exists here, so a
    // dropped product leaves no entry pointing to a record that was never added.
    EXPECT_TRUE(factory.GetProductLineItems().empty());
}

// A subnet count makes that many nodes under each router of the product: one
// past the bound, or one the file gives as no number at all, drops the router.
TEST_F(CatalogueLoading, SkipsARouterWithSubnetCountsPastTheBound)
{
    // Differs from RouterElement in taking the DMX count as text, so that values outside the range
    // can be written.
    const auto router = [](const std::string& ean, const std::string& name, const std::string& dmx) {
        return "<Router Ean=\"" + ean + "\"><ShortName>" + name + "</ShortName>"
               "<AddressBusCurrent>0</AddressBusCurrent><Router_SubFamilyId>Router</Router_SubFamilyId>"
               "<DaliSubnetCount>2</DaliSubnetCount><RVoxSubnetCount>1</RVoxSubnetCount>"
               "<DMXSubnetCount>" + dmx + "</DMXSubnetCount><BrenikNetType>845</BrenikNetType></Router>";
    };
    // Both ends are tested: 2000000000 and -1 are refused, and 64 is still accepted because the
    // upper bound is inclusive. One bad count is enough, as the other two are in range.
    Load(Document(router("2001234800044", "Huge", "2000000000") + router("2001234800051", "Negative", "-1") +
                  router("2001234800068", "Largest", "64")));
    EXPECT_EQ(AddedNames(), (std::vector<std::string>{"Largest"}));
    EXPECT_EQ(LinesContaining("Node Factory skipped router Huge: subnet counts 2, 1, 2000000000, each must be 0 to 64")
                  .size(),
              1u);
    EXPECT_EQ(LinesContaining("Node Factory skipped router Negative").size(), 1u);
}

TEST_F(CatalogueLoading, DiscardsARepeatedGtinOfTheSameFamilyOnly)
{
    Load(Document(Control("2001234800013", "First", "<DisplayName>First</DisplayName>") +
                  Control("2001234800013", "Again", "<DisplayName>Again</DisplayName>", "ENOCEAN_PT2XX_UK") +
                  Device("2001234800013", "Device")));
    // "Again" has another sub-family but the same family as "First", so the family decides what
    // counts as a repeat. The device has the same GTIN in another family and stays.
    EXPECT_EQ(AddedNames(), (std::vector<std::string>{"First", "Device"}));
    // The discarded product also has a display name, yet only one entry exists: a repeat adds
    // neither a record nor a line item.
    ASSERT_EQ(factory.GetProductLineItems().size(), 1u);
    EXPECT_EQ(factory.GetProductLineItems()[0]->GetDisplayText(), "First");

    // A later file cannot repeat it either.
    Load(Document(Control("2001234800013", "Later")));
    // Still two records, so the comparison covers what the factory already holds and not just the
    // products of the current file.
    EXPECT_EQ(AddedNames().size(), 2u);
    // A repeated GTIN is passed over without an assert, unlike a product that lacks a base record.
    EXPECT_TRUE(LinesContaining("Assert in file").empty());
}

TEST_F(CatalogueLoading, MenuEntriesComeFromDisplayNameAndMenuFilter)
{
    Load(Document(Control("2001234800013", "Sensor", "<DisplayName>Sensor entry</DisplayName>"
                                                     "<MenuFilter>Sensors</MenuFilter>") +
                  Control("2001234800020", "Hidden", "<MenuFilter>Sensors</MenuFilter>") +
                  Control("2001234800037", "Plain", "<DisplayName>Plain entry</DisplayName>") +
                  Control("2001234800044", "UK", "<DisplayName>UK entry</DisplayName>", "ENOCEAN_PT2XX_UK") +
                  Control("2001234800051", "INT", "<DisplayName>INT entry</DisplayName>", "ENOCEAN_PT2XX_INT")));
    // None of the five controls causes an assert, including "Hidden", whose menu filter has no
    // effect without a display name.
    EXPECT_TRUE(LinesContaining("Assert in file").empty());
    const size_t before = Asserts("ProductCategories");
    Load(Document(Device("2001234800068", "Dimmer", "<DisplayName>Button entry</DisplayName>"
                                                    "<MenuFilter>Button Controls</MenuFilter>")));
    // "Button Controls" is a value the reader accepts, or Load would have failed. The category
    // lookup then finds nothing and asserts, but the entry is still made, without a category.
    EXPECT_EQ(Asserts("ProductCategories"), before + 1); // no category has that name

    // DisplayName decides whether an entry exists and MenuFilter which category it gets, so
    // "Hidden" is missing and "Plain entry" has no category. Both ENOCEAN names lead to the same
    // sub-family, SF_EnOceanControl. Entries follow loading order, with the device from the second
    // load last.
    const struct {
        std::string text;
        uint32_t subFamily;
        uint64_t gtin;
        int32_t category;
    } expected[] = {
        {"Sensor entry", SF_MultiSensor, 2001234800013, 24},
        {"Plain entry", SF_MultiSensor, 2001234800037, ProductLineItem::kNoCategory},
        {"UK entry", SF_EnOceanControl, 2001234800044, ProductLineItem::kNoCategory},
        {"INT entry", SF_EnOceanControl, 2001234800051, ProductLineItem::kNoCategory},
        {"Button entry", SF_LED, 2001234800068, ProductLineItem::kNoCategory},
    };
    const auto& items = factory.GetProductLineItems();
    // Guards the index into `expected`, which has one row for each entry.
    ASSERT_EQ(items.size(), std::size(expected));
    for (size_t i = 0; i < items.size(); ++i) {
        EXPECT_EQ(items[i]->GetDisplayText(), expected[i].text);
        EXPECT_EQ(items[i]->GetProductId().GetSubFamily(), expected[i].subFamily) << expected[i].text;
        EXPECT_EQ(items[i]->GetProductId().GetGtin(), expected[i].gtin) << expected[i].text;
        EXPECT_EQ(items[i]->GetCategory(), expected[i].category) << expected[i].text;
    }
}

TEST_F(CatalogueLoading, TakesTheSampleCatalogue)
{
    ASSERT_TRUE(LoadCatalogueFile(SampleCatalogue(), factory));
    // Two controls, two devices and one router, in the loader's order of kinds.
    EXPECT_EQ(AddedNames(), (std::vector<std::string>{"Sample Multisensor MS-20", "Sample Light Sensor LS-5",
                                                      "Sample Tunable LED Driver TD-40", "Sample LED Driver LD-25",
                                                      "Sample Router R-221"}));
    EXPECT_EQ(factory.GetProductLineItems().size(), 5u);
    // Holds only while each sub-family in the sample has a base record in SetUp and each menu
    // filter used with a display name matches a category. Adding a product of a new kind to the
    // sample means adding its base record there.
    EXPECT_TRUE(LinesContaining("Assert in file").empty());
}

} // namespace
