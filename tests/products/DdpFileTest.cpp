/*
 * Builds .ddp product records byte by byte and checks how they are decoded, loaded and turned into
 * registered products. A RecordShape goes through BuildRecord into a 1024-byte record, and FileOf
 * joins records into file contents that the fixture writes to a temporary folder and hands to the
 * factory. DdpProduct is tested directly on records and files, the factory on the products, line
 * items and pictures it derives from them. Expected failures are counted in the captured log,
 * which is cleared between steps so that a count covers one step only.
 */
#include "model/records/DdpProduct.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "foundation/tables/NodeFamilies.h"
#include "foundation/tables/SubFamilyNames.h"
#include "platform/DebugOutput.h"
#include "platform/ProgramFolder.h"
#include "model/records/DaliDDpControlInfo.h"
#include "model/records/Gtin.h"
#include "model/records/NodeSubFamily.h"
#include "products/NodeFactory.h"
#include "model/records/ProductDataFolders.h"
#include "model/records/ProductImageList.h"
#include "settings/MachineProfile.h"
#include "tests/support/FileText.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"

namespace {

#include "products/sample/MakerCompanyPrefix.inc"

// A GTIN-13 of the sample maker with the 5-digit item reference.
uint64_t SampleGtin(uint32_t itemReference)
{
    return CGtin::Compose(kMakerCompanyPrefix, itemReference).GetValue();
}

// One key as it lies in the record, split over two tables: the definition goes into the one at
// 0x080, the position into the one at 0x180.
struct Key {
    // In order: behaviour with its flag bits, E2 base, command, mode, input, LED, selection,
    // temperature shape.
    uint8_t definition[8];
    uint16_t position[4]; // x, y, A, B
};

// A record in the file layout, for files the tests write.
struct RecordShape {
    uint64_t gtin = 0;
    std::string name;
    uint32_t productCode = 0;
    std::vector<Key> keys;
    // Set apart from the keys, it lets a test claim more keys than it writes, such as a count of
    // 33 with one key.
    int instanceCount = -1; // -1: the number of keys
    std::array<uint8_t, 6> versions{}; // 101, 102, 103 versions, control and load address counts, control index
    uint16_t e2ChecksumBase = 0;
    uint16_t e2Size = 0;
    uint8_t panelFill = 0; // the panel block holds fill, fill + 1, ...
};

// Lays the shape out at the fixed offsets of the format. The record starts zeroed, so whatever the
// shape leaves out, such as the rest of a short name or unused key slots, reads as 0.
DdpProduct::Record BuildRecord(const RecordShape& shape)
{
    DdpProduct::Record r{};
    // Six bytes, highest first: 0x0123456789AB is stored as 01 23 45 67 89 AB. 48 bits are enough
    // for any 13-digit number.
    for (int i = 0; i < 6; ++i)
        r[0x003 + i] = static_cast<uint8_t>(shape.gtin >> (40 - 8 * i));
    for (int i = 0; i < 6; ++i)
        r[0x015 + i] = shape.versions[i];
    r[0x01B] = static_cast<uint8_t>(shape.instanceCount < 0 ? shape.keys.size() : shape.instanceCount);
    // The field ends at 0x03F. A name of 32 characters fills it without a terminating NUL; a
    // longer one is cut.
    for (size_t i = 0; i < shape.name.size() && i < 32; ++i)
        r[0x020 + i] = static_cast<uint8_t>(shape.name[i]);
    for (int i = 0; i < 4; ++i)
        r[0x040 + i] = static_cast<uint8_t>(shape.productCode >> (24 - 8 * i));
    // These two values are stored low byte first, unlike the GTIN and the product code: 0x1234
    // becomes 34 12.
    r[0x054] = static_cast<uint8_t>(shape.e2ChecksumBase);
    r[0x055] = static_cast<uint8_t>(shape.e2ChecksumBase >> 8);
    r[0x056] = static_cast<uint8_t>(shape.e2Size);
    r[0x057] = static_cast<uint8_t>(shape.e2Size >> 8);
    // The limit of 32 keeps each table inside its 256 bytes: definitions end at 0x17F, positions
    // at 0x27F, and the panel block begins at 0x280.
    for (size_t k = 0; k < shape.keys.size() && k < 32; ++k) {
        for (int i = 0; i < 8; ++i)
            r[0x080 + 8 * k + i] = shape.keys[k].definition[i];
        for (int i = 0; i < 4; ++i) {
            r[0x180 + 8 * k + 2 * i] = static_cast<uint8_t>(shape.keys[k].position[i]);
            r[0x180 + 8 * k + 2 * i + 1] = static_cast<uint8_t>(shape.keys[k].position[i] >> 8);
        }
    }
    // The cast wraps at 256, so the fill may start anywhere; differing neighbours make a block
    // read from a shifted offset show up.
    for (size_t i = 0; i < DdpProduct::kPanelBlockSize; ++i)
        r[0x280 + i] = static_cast<uint8_t>(shape.panelFill + i);
    return r;
}

// The size is passed along because records are full of zero bytes, at which a plain C string would
// end.
std::string Bytes(const DdpProduct::Record& record)
{
    return std::string(reinterpret_cast<const char*>(record.data()), record.size());
}

// The extra bytes stand for a record that was cut off: one record and 476 extra bytes make a file
// of 1500 bytes.
std::string FileOf(const std::vector<RecordShape>& records, size_t extraBytes = 0)
{
    std::string bytes;
    for (const RecordShape& shape : records)
        bytes += Bytes(BuildRecord(shape));
    return bytes + std::string(extraBytes, '\x5A');
}

// A valid record with one key. The default product code 1234567 is what puts the "567" into the
// product names expected below.
RecordShape Simple(uint32_t itemReference, const char* name = "Panel", uint32_t code = 1234567)
{
    RecordShape shape;
    shape.gtin = SampleGtin(itemReference);
    shape.name = name;
    shape.productCode = code;
    shape.keys = {{{0x01, 0, 0, 0, 0, 0, 0, 0}, {1, 2, 3, 4}}};
    return shape;
}

// Counts the matching lines captured so far, so clear the reader first when only the next step
// should count.
size_t Lines(const char* text)
{
    return LinesContaining(text).size();
}

// The shipped sample files, one record each, made from the placeholder model names.
struct SampleFile {
    uint32_t itemReference;
    // It lends only its name. The sub-family a product is registered under follows from the item
    // reference, so the two can differ, as they do for 12192.
    int32_t nameKind; // the sub-family whose placeholder model name the product takes
    uint32_t productCode;
};
constexpr SampleFile kSampleFiles[] = {
    {172, SF_LumivexControlDDP, 1000172},
    {1290, SF_CorvantisPanel123, 1001290},
    {12192, SF_CorvantisPanel124, 1012192},
};

// Must give the same bytes on every run, because the shipped files are compared with its result
// byte for byte. A change here calls for writing those files anew.
RecordShape SampleRecord(const SampleFile& sample)
{
    RecordShape shape;
    shape.gtin = SampleGtin(sample.itemReference);
    shape.name = GetSubFamilyNames().GetName(sample.nameKind);
    shape.productCode = sample.productCode;
    // Only four of the six values are given; the load address count and the control index stay 0.
    shape.versions = {2, 2, 2, 1};
    shape.e2ChecksumBase = 0x1234;
    shape.e2Size = 64;
    // Four keys in a row, the last a special key; haptic feedback on the first.
    for (uint8_t i = 0; i < 4; ++i) {
        // For the first key 1 | 0x40 = 0x41, which is behaviour 1 with the haptic bit set; the
        // second and third keys get plain 1.
        const uint8_t behaviour =
            i == 3 ? DdpProduct::kSpecialKeyBehaviour : static_cast<uint8_t>(1 | (i == 0 ? 0x40 : 0));
        // Key i has its E2 base at 8 * i (0, 8, 16, 24) and its x position at 10 + 20 * i (10, 30,
        // 50, 70).
        shape.keys.push_back({{behaviour, static_cast<uint8_t>(8 * i), static_cast<uint8_t>(i), 0, i, i, 0, 0},
                             {static_cast<uint16_t>(10 + 20 * i), 40, 16, 16}});
    }
    return shape;
}

std::string SampleFileName(const SampleFile& sample)
{
    return "D" + std::to_string(SampleGtin(sample.itemReference)) + ".ddp";
}

// GoogleTest builds a new fixture for each test, so the folder and the factory start empty. Within
// a test the factory keeps its products until ClearForTests.
class DdpFileTest : public ::testing::Test {
protected:
    void SetUp() override { CaptureLog(); }

    // Writes the file into the folder and reads it into the factory.
    bool Add(const std::string& bytes, const std::string& name = "D1.ddp")
    {
        WriteText(folder / name, bytes);
        // True means the whole file was taken in. False does not mean that nothing was registered:
        // records before a cut-off one stay in the factory.
        return factory.addDdpFile(folder.path + "/", name);
    }

    // The index follows the order of registration. An index past the end throws, and a product of
    // another type gives null.
    const CDaliDDpControlInfo* Product(size_t index) const
    {
        return dynamic_cast<const CDaliDDpControlInfo*>(factory.GetProducts().at(index).get());
    }

    TempFolder folder{"ddp"};
    CNodeFactory factory;
};

} // namespace

// Nearly every byte has a value of its own, so a wrong offset or a swapped byte order shows up in
// the field concerned.
TEST_F(DdpFileTest, DecodeReadsEveryFieldOfTheLayout)
{
    RecordShape shape;
    shape.gtin = 0x0123456789AB; // all six bytes in use
    shape.name = "Scene Panel";
    shape.productCode = 0x01020304;
    shape.versions = {8, 9, 10, 3, 4, 5};
    shape.e2ChecksumBase = 0xA1B2;
    shape.e2Size = 0x0102;
    shape.panelFill = 0x40;
    shape.keys = {{{0x4E, 0x11, 0x22, 0x03, 0x44, 0x55, 0x66, 0x77}, {0x0102, 0x0304, 0x0506, 0x0708}},
                 {{0x81, 1, 2, 3, 4, 5, 6, 7}, {9, 10, 11, 12}}};
    DdpProduct product;
    ASSERT_TRUE(product.Decode(BuildRecord(shape)));

    EXPECT_EQ(product.GetGtin(), 0x0123456789ABu);
    EXPECT_EQ(product.GetProductCode(), 0x01020304u);
    EXPECT_EQ(product.GetDali101Version(), 8);
    EXPECT_EQ(product.GetDali102Version(), 9);
    EXPECT_EQ(product.GetDali103Version(), 10);
    EXPECT_EQ(product.GetControlAddressCount(), 3);
    EXPECT_EQ(product.GetLoadAddressCount(), 4);
    EXPECT_EQ(product.GetControlIndex(), 5);
    EXPECT_EQ(product.GetInstanceCount(), 2);
    EXPECT_EQ(product.GetE2ChecksumBase(), 0xA1B2); // little-endian, unlike the rest
    EXPECT_EQ(product.GetE2Size(), 0x0102);
    // The raw name is the whole 32-byte field: 11 characters and 21 zero bytes.
    EXPECT_EQ(product.GetRawName(), std::string("Scene Panel") + std::string(21, '\0'));
    for (size_t i = 0; i < DdpProduct::kPanelBlockSize; ++i)
        EXPECT_EQ(product.GetPanelBlock()[i], 0x40 + i) << i;

    ASSERT_EQ(product.GetInstances().size(), 2u);
    const DdpProduct::Instance& first = product.GetInstances()[0];
    EXPECT_EQ(first.position.x, 0x0102);
    EXPECT_EQ(first.position.y, 0x0304);
    EXPECT_EQ(first.position.a, 0x0506);
    EXPECT_EQ(first.position.b, 0x0708);
    // 0x4E is 0x40 (haptic) plus 14. The second key's 0x81 is 0x80 (hidden) plus 1, so both flags
    // are seen set and clear.
    EXPECT_EQ(first.definition.GetBehaviourCode(), 14);
    EXPECT_TRUE(first.definition.IsHapticOn());
    EXPECT_FALSE(first.definition.IsHidden());
    EXPECT_EQ(first.definition.e2Base, 0x11);
    EXPECT_EQ(first.definition.GetDefaultValue(), 0x0322); // mode × 256 + command
    EXPECT_EQ(first.definition.input, 0x44);
    EXPECT_EQ(first.definition.led, 0x55);
    EXPECT_EQ(first.definition.GetSelection(), 0x66);
    EXPECT_EQ(first.definition.GetTempShape(), 0x77);
    const DdpProduct::KeyDefinition& second = product.GetInstances()[1].definition;
    EXPECT_EQ(second.GetBehaviourCode(), 1);
    EXPECT_FALSE(second.IsHapticOn());
    EXPECT_TRUE(second.IsHidden());
}

TEST_F(DdpFileTest, NameEndsAtItsFirstNulAndCarriesTheCodeOnRequest)
{
    struct Case {
        std::string field;
        uint32_t code;
        const char* bare;
        const char* withCode;
    };
    // The code shown is the product code modulo 1000 without leading zeros: 1234567 gives 567, 5
    // gives 5 and 1000 gives 0. It is added after a space even when the name is empty.
    const Case cases[] = {
        {"Panel", 1234567, "Panel", "Panel 567"},
        {"Panel", 5, "Panel", "Panel 5"},
        {std::string("Two\0Parts", 9), 1000, "Two", "Two 0"},
        {std::string(32, 'N'), 42, "NNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNN", "NNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNN 42"},
        {"Caf\xE9", 1, "Caf\xC3\xA9", "Caf\xC3\xA9 1"}, // the files' Windows code page, turned into UTF-8
        {"", 7, "", " 7"},
    };
    for (const Case& c : cases) {
        RecordShape shape;
        shape.name = c.field;
        shape.productCode = c.code;
        DdpProduct product;
        ASSERT_TRUE(product.Decode(BuildRecord(shape)));
        EXPECT_EQ(product.GetName(false), c.bare) << c.bare;
        EXPECT_EQ(product.GetName(true), c.withCode) << c.bare;
        // The raw name keeps its full length whatever follows the first NUL; only GetName stops
        // there.
        EXPECT_EQ(product.GetRawName().size(), 32u);
    }
}

TEST_F(DdpFileTest, KeyCountsThatRunPastTheKeyTablesAreRefused)
{
    // 32 keys fill both tables exactly: the last entries lie at 0x178 and 0x278.
    RecordShape full;
    for (uint16_t i = 0; i < 32; ++i)
        full.keys.push_back(
            {{static_cast<uint8_t>(i), 0, 0, 0, 0, 0, 0, 0}, {i, 0, 0, static_cast<uint16_t>(100 + i)}});
    DdpProduct product;
    ASSERT_TRUE(product.Decode(BuildRecord(full)));
    ASSERT_EQ(product.GetInstances().size(), 32u);
    // The last key is the one to look at: it shows that both tables are read to their end. Its B
    // is 100 + 31 = 131.
    EXPECT_EQ(product.GetInstances()[31].definition.behaviour, 31);
    EXPECT_EQ(product.GetInstances()[31].position.b, 131);

    for (int count : {33, 64, 255}) {
        TestReader().Clear();
        // It differs from the 32-key record in name and key count, so a refused Decode that had
        // already stored some fields would be noticed below. 255 is the highest count the byte can
        // hold.
        RecordShape shape = Simple(12192, "Other");
        shape.instanceCount = count;
        EXPECT_FALSE(product.Decode(BuildRecord(shape))) << count;
        EXPECT_EQ(Lines("more than 32: record refused"), 1u) << count;
        // The record keeps what it held.
        EXPECT_EQ(product.GetInstanceCount(), 32) << count;
        EXPECT_EQ(product.GetInstances().size(), 32u) << count;
        EXPECT_EQ(product.GetName(false), "") << count;
    }
}

TEST_F(DdpFileTest, LoadReadsTheFirstRecordOfAFileOfAtLeastOneRecord)
{
    const std::string record = Bytes(BuildRecord(Simple(12192, "First")));
    const std::string other = Bytes(BuildRecord(Simple(12193, "Second")));
    struct Case {
        const char* label;
        std::string bytes;
        bool loaded;
        size_t logged;
    };
    // Load looks at the first record only, so further records or a cut-off tail are no error here,
    // whereas addDdpFile answers false for such a tail.
    const Case cases[] = {
        {"one record", record, true, 0},
        {"two records", record + other, true, 0},
        {"a record and a part", record + "abc", true, 0},
        {"one byte short", record.substr(0, 1023), false, 1},
        {"empty", "", false, 1},
    };
    for (const Case& c : cases) {
        TestReader().Clear();
        WriteText(folder / "D.ddp", c.bytes);
        DdpProduct product;
        EXPECT_EQ(product.Load(folder / "D.ddp"), c.loaded) << c.label;
        // After a failed load the new product still has its empty name.
        EXPECT_EQ(product.GetName(false), c.loaded ? "First" : "") << c.label;
        EXPECT_EQ(Lines("less than one 1024-byte record"), c.logged) << c.label;
    }
    DdpProduct product;
    EXPECT_FALSE(product.Load(folder / "missing.ddp"));
}

TEST_F(DdpFileTest, FilesThatCannotBeOpenedOrReadAreLoggedByName)
{
    DdpProduct product;
    EXPECT_FALSE(product.Load(folder / "missing.ddp"));
    EXPECT_EQ(Lines("DdpProduct::Load()"), 1u);
    EXPECT_EQ(Lines("missing.ddp cannot be opened"), 1u);

    TestReader().Clear();
    EXPECT_FALSE(factory.addDdpFile(folder.path + "/", "missing.ddp"));
    EXPECT_EQ(Lines("CNodeFactory::addDdpFile()"), 1u);
    EXPECT_EQ(Lines("missing.ddp cannot be opened"), 1u);

    // A folder opens on some systems but is not read.
    TestReader().Clear();
    std::filesystem::create_directory(folder / "folder.ddp");
    EXPECT_FALSE(factory.addDdpFile(folder.path + "/", "folder.ddp"));
    // The text stops before the last word, so the check holds whether the system fails on opening
    // the folder or on reading it.
    EXPECT_EQ(Lines("folder.ddp cannot be"), 1u);
}

TEST_F(DdpFileTest, ToStringListsTheFieldsAndEachKey)
{
    RecordShape shape;
    shape.gtin = SampleGtin(12192);
    shape.name = "Panel";
    shape.productCode = 1234567;
    shape.versions = {2, 1, 3, 1, 0, 4};
    // 0xCE is 0x80 + 0x40 + 14, so both flags print True beside behaviour 14. Command 0xAB and
    // mode 1 are printed singly and again joined as the default 0x1ab.
    shape.keys = {{{0xCE, 26, 0xAB, 0x01, 0x0F, 3, 5, 6}, {100, 200, 300, 400}}};
    DdpProduct product;
    ASSERT_TRUE(product.Decode(BuildRecord(shape)));
    EXPECT_EQ(product.ToString(), "Product Name   :- Panel\n"
                                  "Product Code   :- 1234567\n"
                                  "GTIN           :- " + std::to_string(SampleGtin(12192)) + "\n"
                                  "DALI 101 Version      :- 2\n"
                                  "DALI 102 Version      :- 1\n"
                                  "DALI 103 Version      :- 3\n"
                                  "Control Address count :- 1\n"
                                  "Load Address Count    :- 0\n"
                                  "Control Index         :- 4\n"
                                  "Instance Count        :- 1\n"
                                  "Behaviour    :- 14\n"
                                  "Haptic On   :- True\n"
                                  "Hidden      :- True\n"
                                  "E2Base      :- 26\n"
                                  "Command     :- 0xab\n"
                                  "Mode        :- 0x1\n"
                                  "Input       :- 0xf\n"
                                  "Default     :- 0x1ab\n"
                                  "LED         :- 3\n"
                                  "Selection   :- 5\n"
                                  "Temp Shape  :- 6\n"
                                  "x       :- 100\n"
                                  "y       :- 200\n"
                                  "A       :- 300\n"
                                  "B       :- 400\n"
                                  "\n\n");
}

TEST_F(DdpFileTest, FilesAreReadInWholeRecords)
{
    const RecordShape a = Simple(12192, "A");
    const RecordShape b = Simple(12193, "B");
    RecordShape refused = Simple(12191, "Refused");
    // More than the 32 keys a record has room for, so Decode refuses this record although its size
    // is right.
    refused.instanceCount = 40;
    struct Case {
        const char* label;
        std::string bytes;
        bool whole;
        std::vector<const char*> names; // the products registered, in order
        size_t incompleteLines;
    };
    // An empty file holds zero whole records and counts as read, while DdpProduct::Load refuses
    // it. A refused record makes the answer false but does not end the reading: B after it is
    // still registered, and no incomplete record is logged.
    const Case cases[] = {
        {"two records", FileOf({a, b}), true, {"A", "B"}, 0},
        {"a record and a part (1500 bytes)", FileOf({a}, 476), false, {"A"}, 1},
        {"a part only", FileOf({}, 1023), false, {}, 1},
        {"empty", "", true, {}, 0},
        {"a refused record between two good ones", FileOf({a, refused, b}), false, {"A", "B"}, 0},
    };
    for (const Case& c : cases) {
        factory.ClearForTests();
        TestReader().Clear();
        EXPECT_EQ(Add(c.bytes), c.whole) << c.label;
        // Stops the test on a mismatch, since the loop below indexes both lists by the expected
        // count.
        ASSERT_EQ(factory.GetProducts().size(), c.names.size()) << c.label;
        ASSERT_EQ(factory.GetProductLineItems().size(), c.names.size()) << c.label;
        for (size_t i = 0; i < c.names.size(); ++i) {
            // Only the first letter is compared, because the factory adds the code and the finish
            // to the record's name: "A" becomes "A 567 Glass, White".
            EXPECT_EQ(Product(i)->GetProductName().substr(0, 1), c.names[i]) << c.label;
            EXPECT_EQ(factory.GetProductLineItems()[i]->GetDisplayText().substr(0, 1), c.names[i]) << c.label;
        }
        // They are base records, seen by the lookup by sub-family.
        EXPECT_EQ(factory.GetBaseProductCount(), c.names.size()) << c.label;
        EXPECT_EQ(Lines("ends in an incomplete record"), c.incompleteLines) << c.label;
    }

    factory.ClearForTests();
    EXPECT_FALSE(factory.addDdpFile(folder.path + "/", "missing.ddp"));
    std::filesystem::create_directory(folder / "folder.ddp");
    EXPECT_FALSE(factory.addDdpFile(folder.path + "/", "folder.ddp"));
    EXPECT_EQ(factory.GetProducts().size(), 0u);
}

// For the panel kinds the reference reads as five digits: material (1 glass, 2 plastic), colour (1
// black, 2 white) and a three-digit kind. 12192 is thus glass, white, kind 192, and 1290 (01290)
// has a colour but no material. Some references, such as 49210 and 21800, have rows of their own
// and get no such words.
TEST_F(DdpFileTest, ItemReferenceGivesKindPicturesCategoryAndName)
{
    struct Case {
        uint32_t r;
        int32_t subFamily;
        int32_t fallback;
        // 166 is the default picture; the products that have it are the ones BuildProductImageList
        // looks up a picture file for.
        int32_t icon;
        int32_t identifyIcon;
        int32_t category; // 41: discarded
        const char* name;  // from the record name "Panel" and product code 1234567
        // Whether the reference has a row of its own. Without one the factory logs the case but
        // may still register the product under sub-family 94: 13204 takes category 12 from its
        // kind 204, just as 11204 does.
        bool handled;
    };
    const Case cases[] = {
        {15, 155, 123, 129, 35, 20, "Panel", true},
        {49210, 155, 123, 99, 35, 20, "Panel", true},
        {49211, 155, 123, 100, 35, 20, "Panel", true},
        {172, 122, 123, 167, 35, 8, "Panel 567", true},
        {174, 122, 123, 168, 35, 8, "Panel 567", true},
        {178, 122, 123, 169, 35, 8, "Panel 567", true},
        {1290, 123, 160, 166, 35, 18, "Panel 567 Black", true},
        {2290, 123, 160, 166, 36, 18, "Panel 567 White", true},
        {11191, 160, 123, 148, 29, 11, "Panel 567 Glass, Black", true},
        {11192, 160, 123, 148, 29, 11, "Panel 567 Glass, Black", true},
        {11193, 160, 123, 156, 33, 11, "Panel 567 Glass, Black", true},
        {12191, 160, 123, 149, 29, 11, "Panel 567 Glass, White", true},
        {12192, 160, 123, 153, 31, 11, "Panel 567 Glass, White", true},
        {12193, 160, 123, 157, 33, 11, "Panel 567 Glass, White", true},
        {21191, 160, 123, 150, 30, 11, "Panel 567 Plastic, Black", true},
        {21192, 160, 123, 154, 32, 11, "Panel 567 Plastic, Black", true},
        {21193, 160, 123, 158, 34, 11, "Panel 567 Plastic, Black", true},
        {22191, 160, 123, 151, 30, 11, "Panel 567 Plastic, White", true},
        {22192, 160, 123, 155, 32, 11, "Panel 567 Plastic, White", true},
        {22193, 160, 123, 159, 34, 11, "Panel 567 Plastic, White", true},
        {11204, 160, 123, 166, 35, 12, "Panel 567 Glass, Black", true},
        {12258, 160, 123, 166, 35, 17, "Panel 567 Glass, White", true},
        {21245, 160, 123, 166, 35, 16, "Panel 567 Plastic, Black", true},
        {22228, 160, 123, 166, 35, 14, "Panel 567 Plastic, White", true},
        {21800, 160, 123, 166, 35, 19, "Panel 567", true},
        {21809, 160, 123, 166, 35, 19, "Panel 567", true},
        // Without a row: sub-family 94, registered only when the kind gives a category.
        {21810, 94, 123, 166, 35, 41, nullptr, false},
        {11300, 94, 123, 166, 35, 41, nullptr, false},
        {13204, 94, 123, 166, 35, 12, "Panel 567 Glass,", false}, // colour digit 3: no colour word
        {11290, 94, 123, 166, 35, 18, "Panel 567 Glass, Black", false},
        {170, 94, 123, 166, 35, 8, "Panel 567", false},
        {0, 94, 123, 166, 35, 41, nullptr, false},
    };
    for (const Case& c : cases) {
        factory.ClearForTests();
        TestReader().Clear();
        // An unknown reference is no file error: the answer is true even for the rows where no
        // product comes out.
        EXPECT_TRUE(Add(FileOf({Simple(c.r)}))) << c.r;
        EXPECT_EQ(Lines("CNodeFactory::addDdpFile() subfamily not handled"), c.handled ? 0u : 1u) << c.r;
        EXPECT_EQ(Lines("Assert in file NodeFactoryDdp line"), c.handled ? 0u : 1u) << c.r;
        // A discarded product must leave neither list with an entry, or products and line items
        // would no longer match one to one.
        if (c.name == nullptr) {
            EXPECT_EQ(factory.GetProducts().size(), 0u) << c.r;
            EXPECT_EQ(factory.GetProductLineItems().size(), 0u) << c.r;
            continue;
        }
        ASSERT_EQ(factory.GetProducts().size(), 1u) << c.r;
        const CDaliDDpControlInfo* info = Product(0);
        ASSERT_NE(info, nullptr) << c.r;
        EXPECT_EQ(info->GetProductId().GetSubFamily(), static_cast<uint32_t>(c.subFamily)) << c.r;
        EXPECT_EQ(info->GetProductId().GetGtin(), SampleGtin(c.r)) << c.r;
        EXPECT_EQ(info->GetFallbackSubFamily(), c.fallback) << c.r;
        EXPECT_EQ(info->GetIconIndex(), c.icon) << c.r;
        EXPECT_EQ(info->GetIdentifyIconIndex(), c.identifyIcon) << c.r;
        EXPECT_EQ(info->GetFamily(), NF_DaliControl) << c.r;
        EXPECT_EQ(info->GetProductName(), c.name) << c.r;
        ASSERT_NE(info->GetDdpRecord(), nullptr) << c.r;
        EXPECT_EQ(info->GetDdpRecord()->GetGtin(), SampleGtin(c.r)) << c.r;

        ASSERT_EQ(factory.GetProductLineItems().size(), 1u) << c.r;
        const ProductLineItem& item = *factory.GetProductLineItems()[0];
        EXPECT_EQ(item.GetDisplayText(), c.name) << c.r;
        EXPECT_EQ(item.GetCategory(), c.category) << c.r;
        EXPECT_EQ(item.GetProductId().GetSubFamily(), static_cast<uint32_t>(c.subFamily)) << c.r;
        EXPECT_EQ(item.GetProductId().GetGtin(), SampleGtin(c.r)) << c.r;
    }
}

TEST_F(DdpFileTest, LoadDdpFilesReadsEveryDdpFileOfTheDdpFolder)
{
    if (platform::IsDebuggerAttached())
        GTEST_SKIP() << "under a debugger the developers' file is read instead";
    setenv(kCommonDataFolderVariable, folder.path.c_str(), 1);
    const std::string ddp = folder.path + "/Brenik/DDP/";
    ASSERT_EQ(GetDdpFolder(), ddp);
    // The extension counts in either case, so Db.DDP is read and Dd.txt is not. De.ddp is a folder
    // with a matching name.
    WriteText(ddp + "Da.ddp", FileOf({Simple(12192, "Lower")}));
    WriteText(ddp + "Db.DDP", FileOf({Simple(172, "Upper")}));
    WriteText(ddp + "Dc.ddp", FileOf({Simple(12193, "Broken")}, 10)); // registered, then the part is refused
    WriteText(ddp + "Dd.txt", FileOf({Simple(12191, "Other")}));
    std::filesystem::create_directory(ddp + "De.ddp");

    factory.LoadDdpFiles();
    std::vector<std::string> names;
    for (const auto& product : factory.GetProducts())
        names.push_back(dynamic_cast<const CProductInfo&>(*product).GetProductName());
    std::sort(names.begin(), names.end()); // in the order the folder lists them
    EXPECT_EQ(names, (std::vector<std::string>{"Broken 567 Glass, White", "Lower 567 Glass, White", "Upper 567"}));
    // The one line belongs to Dc.ddp with its 10 extra bytes; the folder De.ddp adds none.
    EXPECT_EQ(Lines("Assert in file NodeFactoryDdp line"), 1u);

    // Without a common folder nothing is read.
    factory.ClearForTests();
    // A relative path is not accepted as the common folder, so the DDP folder is the empty string
    // and nothing is searched.
    setenv(kCommonDataFolderVariable, "relative/folder", 1);
    EXPECT_EQ(GetDdpFolder(), "");
    factory.LoadDdpFiles();
    EXPECT_EQ(factory.GetProducts().size(), 0u);
    unsetenv(kCommonDataFolderVariable);
}

namespace {
// A stand-in for the UI kit's 16-pixel list: it gives the next index after the
// fixed rows, answers -1 for the refused path and cannot load the unloadable one.
int32_t g_nextIndex = 171;
std::string g_unloadable;
std::string g_refused;
// Every path asked for, in order, including those that fail; an empty list shows that the loader
// was not called.
std::vector<std::string> g_loaded;
bool FakeLoader(const std::string& path, int32_t& index)
{
    g_loaded.push_back(path);
    if (path == g_unloadable)
        return false;
    // A refused picture still answers true, since loading it worked, and uses up no index. This
    // keeps "not loaded" and "loaded but refused" apart for the caller.
    index = path == g_refused ? -1 : g_nextIndex++;
    return true;
}
} // namespace

TEST_F(DdpFileTest, ProductsWithAPictureFileGetTheirOwnImage)
{
    setenv(kCommonDataFolderVariable, folder.path.c_str(), 1);
    EXPECT_EQ(GetProductImagePath(2001234121927), folder.path + "/Brenik/DDP/D2001234121927 16.png");

    // Four products with the default picture, one (12192) with a picture of the node image list.
    const uint32_t references[] = {12204, 12206, 12208, 12209, 12192};
    // The order here is the order of registration, so Product(0) to Product(4) below stand for the
    // references in the same sequence.
    std::vector<RecordShape> records;
    for (uint32_t r : references)
        records.push_back(Simple(r));
    ASSERT_TRUE(Add(FileOf(records)));
    for (uint32_t r : {12204u, 12208u, 12209u, 12192u}) // 12206 has no picture file
        WriteText(GetProductImagePath(SampleGtin(r)), "picture");
    // Both are set before the list is built, because the loader compares each path with them when
    // it is called.
    g_unloadable = GetProductImagePath(SampleGtin(12208));
    g_refused = GetProductImagePath(SampleGtin(12209));

    // Without a registered list, or without a common folder, nothing changes.
    SetProductPictureLoader(nullptr);
    factory.BuildProductImageList();
    SetProductPictureLoader(FakeLoader);
    setenv(kCommonDataFolderVariable, "relative", 1);
    factory.BuildProductImageList();
    EXPECT_TRUE(g_loaded.empty());
    for (size_t i = 0; i < 4; ++i)
        EXPECT_EQ(Product(i)->GetIconIndex(), 166) << i;

    setenv(kCommonDataFolderVariable, folder.path.c_str(), 1);
    TestReader().Clear();
    factory.BuildProductImageList();
    EXPECT_EQ(Product(0)->GetIconIndex(), 171);
    EXPECT_EQ(Product(1)->GetIconIndex(), 166); // no file
    EXPECT_EQ(Product(2)->GetIconIndex(), 166); // not loaded
    EXPECT_EQ(Product(3)->GetIconIndex(), -1);  // refused by the list: reported, kept
    // A picture file exists for 12192, but its icon is not the default one, so the file is not
    // even asked for.
    EXPECT_EQ(Product(4)->GetIconIndex(), 153);
    // Only the refused picture is reported through the assert; the missing file and the one that
    // cannot be loaded are passed over without it.
    EXPECT_EQ(Lines("Assert in file"), 1u);
    // 12206 is missing because it has no file, 12192 because it has its own icon. The unloadable
    // path is listed since the loader was tried on it.
    EXPECT_EQ(g_loaded, (std::vector<std::string>{GetProductImagePath(SampleGtin(12204)), g_unloadable, g_refused}));
    SetProductPictureLoader(nullptr);
    unsetenv(kCommonDataFolderVariable);
}

TEST_F(DdpFileTest, ProductsFolderLiesInTheCommonFolderUnderTheCompanyName)
{
    if (platform::IsDebuggerAttached())
        GTEST_SKIP() << "under a debugger the developers' folder may be used instead";
    setenv("XDG_DATA_HOME", (folder / "user").c_str(), 1);
    setenv("TESSARY_MACHINE_PROFILE_FOLDER", (folder / "machine").c_str(), 1);
    setenv(kCommonDataFolderVariable, (folder / "common/").c_str(), 1);
    const std::string expected = folder / ("common/" + GetMachineProfile().GetCompanyNameEx() + "/Products/");
    EXPECT_EQ(GetProductsFolder(), expected);
    // The test never makes this folder itself, so finding it shows that asking for the path also
    // creates it.
    EXPECT_TRUE(std::filesystem::is_directory(expected));
    // A folder that cannot be made is named all the same.
    WriteText(folder / "file", "");
    // The common folder is now a plain file, in which no folder can be created; the path is
    // returned nonetheless, so callers cannot take a non-empty answer as proof that the folder
    // exists.
    setenv(kCommonDataFolderVariable, (folder / "file").c_str(), 1);
    EXPECT_EQ(GetProductsFolder(), folder / ("file/" + GetMachineProfile().GetCompanyNameEx() + "/Products/"));
    setenv(kCommonDataFolderVariable, "relative", 1);
    EXPECT_EQ(GetProductsFolder(), "");
    unsetenv(kCommonDataFolderVariable);
}

// The sample files under resources/ddp are this generator's output. After a
// change of the samples, run from the source folder:
//   products_tests --gtest_also_run_disabled_tests --gtest_filter='*WriteSampleFiles'
TEST_F(DdpFileTest, DISABLED_WriteSampleFiles)
{
    for (const SampleFile& sample : kSampleFiles)
        WriteText("resources/ddp/" + SampleFileName(sample), FileOf({SampleRecord(sample)}));
}

TEST_F(DdpFileTest, ShippedSampleFilesFollowTheLayout)
{
    const std::string resources = platform::GetResourceFolder();
    ASSERT_FALSE(resources.empty());
    const std::string samples = resources + "/ddp/";
    // The sub-families expected from the item references, in the order of the samples. The third
    // differs from the kind that lent the sample its name.
    const int32_t kinds[] = {SF_LumivexControlDDP, SF_CorvantisPanel123, SF_DaliControlDDP};
    size_t index = 0;
    for (const SampleFile& sample : kSampleFiles) {
        const std::string name = SampleFileName(sample);
        // Compared inside EXPECT_TRUE, so a difference prints the file name and not two binary
        // records.
        EXPECT_TRUE(ReadText(samples + name) == FileOf({SampleRecord(sample)}))
            << name << " is not the generator's output";
        EXPECT_TRUE(factory.addDdpFile(samples, name)) << name;
        // The factory is not cleared between samples, so its list grows by one product per file
        // and the index moves along with it.
        ASSERT_EQ(factory.GetProducts().size(), index + 1) << name;
        const CDaliDDpControlInfo* info = Product(index++);
        EXPECT_EQ(info->GetProductId().GetSubFamily(), static_cast<uint32_t>(kinds[index - 1])) << name;
        EXPECT_EQ(info->GetDdpRecord()->GetInstanceCount(), 4) << name;
        // The file names are made from these numbers, so a wrong check digit would also end up in
        // the name of the file.
        EXPECT_TRUE(CGtin(info->GetProductId().GetGtin()).IsCheckDigitValid()) << name;
    }
    // Covers all the samples together: none of them may have an unhandled reference or a cut-off
    // record.
    EXPECT_EQ(Lines("Assert in file"), 0u);
}
