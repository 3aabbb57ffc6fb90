#include "foundation/tables/DefaultProfileDocuments.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "foundation/tables/Base64.h"

namespace {

// Well-formed enough for the profile reader: after the declaration, one root
// element, every start tag closed by its own end tag, no stray "<" or "&".
bool TagsMatch(const std::string& xml, std::string& why)
{
    size_t pos = 0;
    if (xml.rfind("<?xml ", 0) == 0)
        pos = xml.find("?>") + 2;
    std::vector<std::string> open;
    int roots = 0;
    while (pos < xml.size()) {
        const size_t start = xml.find('<', pos);
        const std::string text = xml.substr(pos, start == std::string::npos ? std::string::npos : start - pos);
        if (text.find_first_of("&>") != std::string::npos) {
            why = "stray character in text: " + text;
            return false;
        }
        if (open.empty() && text.find_first_not_of(" \t\r\n") != std::string::npos) {
            why = "text outside the root: " + text;
            return false;
        }
        if (start == std::string::npos)
            break;
        const size_t end = xml.find('>', start);
        if (end == std::string::npos) {
            why = "unterminated tag";
            return false;
        }
        std::string tag = xml.substr(start + 1, end - start - 1);
        pos = end + 1;
        if (tag.empty() || tag.find('<') != std::string::npos) {
            why = "bad tag: " + tag;
            return false;
        }
        if (tag.front() == '/') {
            if (open.empty() || open.back() != tag.substr(1)) {
                why = "end tag " + tag + " does not close " + (open.empty() ? "anything" : open.back());
                return false;
            }
            open.pop_back();
            continue;
        }
        const bool selfClosing = tag.back() == '/';
        const std::string name = tag.substr(0, tag.find_first_of(" \t\r\n/"));
        if (open.empty())
            ++roots;
        if (!selfClosing)
            open.push_back(name);
    }
    if (!open.empty() || roots != 1) {
        why = "unclosed elements or not one root";
        return false;
    }
    return true;
}

struct Entry {
    std::string name, value, defaultValue, documentation;
};

// The text of the first child element <tag> after pos; pos moves past it.
std::string ChildText(const std::string& xml, size_t& pos, const std::string& tag)
{
    const size_t start = xml.find("<" + tag + ">", pos);
    const size_t textStart = start + tag.size() + 2;
    const size_t end = xml.find("</" + tag + ">", textStart);
    if (start == std::string::npos || end == std::string::npos)
        return "<missing>";
    pos = end + tag.size() + 3;
    return xml.substr(textStart, end - textStart);
}

std::vector<Entry> Entries(const std::string& xml)
{
    std::vector<Entry> entries;
    size_t pos = 0;
    while ((pos = xml.find("<entry>", pos)) != std::string::npos) {
        Entry entry;
        entry.name = ChildText(xml, pos, "name");
        entry.value = ChildText(xml, pos, "value");
        entry.defaultValue = ChildText(xml, pos, "default");
        entry.documentation = ChildText(xml, pos, "documentation");
        entries.push_back(entry);
    }
    return entries;
}

struct Document {
    const char* label;
    const char* base64;
    std::string_view xml;
};

const Document kDocuments[] = {
    {"machine", kDefaultMachineProfileDocument, kDefaultMachineProfileXml},
    {"security", kDefaultSecurityProfileDocument, kDefaultSecurityProfileXml},
    {"legacy security", kLegacySecurityProfileDocument, kLegacySecurityProfileXml},
};

bool IsLowerHex(const std::string& text)
{
    for (const char c : text) {
        if (!std::isdigit(static_cast<unsigned char>(c)) && (c < 'a' || c > 'f'))
            return false;
    }
    return !text.empty();
}

} // namespace

TEST(DefaultProfileDocuments, Base64DecodesToTheReadableDocument)
{
    for (const Document& doc : kDocuments) {
        const std::string base64 = doc.base64;
        EXPECT_EQ(base64.size() % 4, 0u) << doc.label;
        EXPECT_EQ(base64.find_first_not_of(std::string(kBase64Alphabet) + "="), std::string::npos) << doc.label;
        EXPECT_EQ(Base64Decode(base64), std::string(doc.xml)) << doc.label;
    }
}

TEST(DefaultProfileDocuments, DocumentsAreWellFormedAsciiWithCrLfLinesAndNoFinalLineEnd)
{
    for (const Document& doc : kDocuments) {
        const std::string xml = Base64Decode(doc.base64);
        std::string why;
        EXPECT_TRUE(TagsMatch(xml, why)) << doc.label << ": " << why;
        EXPECT_EQ(xml.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\" ?>\r\n", 0), 0u)
            << doc.label;
        EXPECT_TRUE(xml.ends_with("\r\n</BrenikProfile>")) << doc.label;
        for (size_t i = 0; i < xml.size(); ++i) {
            const unsigned char c = static_cast<unsigned char>(xml[i]);
            ASSERT_LT(c, 0x80u) << doc.label << " at " << i;
            if (c == '\r') {
                ASSERT_TRUE(i + 1 < xml.size() && xml[i + 1] == '\n') << doc.label << " lone CR at " << i;
            }
            if (c == '\n') {
                ASSERT_TRUE(i > 0 && xml[i - 1] == '\r') << doc.label << " lone LF at " << i;
            }
        }
    }
}

TEST(DefaultProfileDocuments, MachineDocumentHoldsItsThreeEntriesWithEqualValueAndDefault)
{
    const std::string xml = Base64Decode(kDefaultMachineProfileDocument);
    EXPECT_NE(xml.find("<BrenikProfile xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
                       "xsi:noNamespaceSchemaLocation=\"./schema/BrenikProfile.xsd\">\r\n\r\n"),
              std::string::npos);
    EXPECT_NE(xml.find("</entry>\r\n\r\n</BrenikProfile>"), std::string::npos) << "empty line before the end tag";
    const std::vector<Entry> entries = Entries(xml);
    ASSERT_EQ(entries.size(), 3u);
    const char* const names[] = {"Company Name", "Company Name Ex", "Product Name"};
    const char* const values[] = {"Brenik Ltd", "Brenik", "Tessary"};
    for (size_t i = 0; i < entries.size(); ++i) {
        EXPECT_EQ(entries[i].name, names[i]);
        EXPECT_EQ(entries[i].value, values[i]);
        EXPECT_EQ(entries[i].defaultValue, entries[i].value);
        EXPECT_EQ(entries[i].documentation, "");
    }
}

TEST(DefaultProfileDocuments, SecurityDocumentsListTheirLevelsInOrderWithStoredPasswords)
{
    const struct {
        const char* label;
        const char* base64;
        std::vector<size_t> digits; // per level, from level 1
    } cases[] = {
        {"security", kDefaultSecurityProfileDocument, {34, 34, 34, 44, 48}},
        {"legacy security", kLegacySecurityProfileDocument, {34, 34, 34, 34}},
    };
    for (const auto& c : cases) {
        const std::string xml = Base64Decode(c.base64);
        EXPECT_NE(xml.find("?>\r\n<BrenikProfile>\r\n\t<entry>"), std::string::npos) << c.label;
        EXPECT_EQ(xml.find("\r\n\r\n"), std::string::npos) << c.label << ": no empty lines";
        const std::vector<Entry> entries = Entries(xml);
        ASSERT_EQ(entries.size(), c.digits.size()) << c.label;
        std::vector<std::string> seen;
        for (size_t i = 0; i < entries.size(); ++i) {
            EXPECT_EQ(entries[i].name, "Level" + std::to_string(i + 1)) << c.label;
            EXPECT_EQ(entries[i].value.size(), c.digits[i]) << c.label << " level " << i + 1;
            EXPECT_TRUE(IsLowerHex(entries[i].value)) << c.label << " level " << i + 1;
            EXPECT_EQ(entries[i].defaultValue, "") << c.label;
            EXPECT_EQ(entries[i].documentation, "") << c.label;
            for (const std::string& other : seen)
                EXPECT_NE(entries[i].value, other) << c.label << ": each level has a value of its own";
            seen.push_back(entries[i].value);
        }
    }
}

TEST(DefaultProfileDocuments, TagCheckRejectsBrokenDocuments)
{
    const char* const broken[] = {
        "<a><b></a></b>",       // crossed
        "<a><b></b>",           // unclosed
        "<a></a><a></a>",       // two roots
        "<a>x > y</a>",         // stray character
        "<a></a>text",          // text after the root
    };
    for (const char* xml : broken) {
        std::string why;
        EXPECT_FALSE(TagsMatch(xml, why)) << xml;
    }
    std::string why;
    EXPECT_TRUE(TagsMatch("<?xml version=\"1.0\" ?>\r\n<a x=\"1\">\r\n<b></b><c/>\r\n</a>", why)) << why;
}
