#include "foundation/tables/DefaultProfileDocuments.h"

#include "foundation/tables/Base64.h"
#include "foundation/tables/sample/DefaultAccessLevelPasswords.inc"

// Lines end with CR LF as the documents have always been written; the root's
// end tag has no line end after it.
#define XML_DECLARATION "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\" ?>\r\n"
#define PROFILE_ENTRY(name, value, defaultValue) \
    "\t<entry>\r\n"                              \
    "\t\t<name>" name "</name>\r\n"              \
    "\t\t<value>" value "</value>\r\n"           \
    "\t\t<default>" defaultValue "</default>\r\n" \
    "\t\t<documentation></documentation>\r\n"    \
    "\t</entry>\r\n"

constexpr std::string_view kDefaultMachineProfileXml =
    XML_DECLARATION
    "<BrenikProfile xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
    "xsi:noNamespaceSchemaLocation=\"./schema/BrenikProfile.xsd\">\r\n"
    "\r\n"
    PROFILE_ENTRY("Company Name", "Brenik Ltd", "Brenik Ltd")
    "\r\n"
    PROFILE_ENTRY("Company Name Ex", "Brenik", "Brenik")
    "\r\n"
    PROFILE_ENTRY("Product Name", "Tessary", "Tessary")
    "\r\n"
    "</BrenikProfile>";

// The access levels' passwords are built in: a security profile that loses any
// of them is rewritten from this document.
constexpr std::string_view kDefaultSecurityProfileXml =
    XML_DECLARATION
    "<BrenikProfile>\r\n"
    PROFILE_ENTRY("Level1", SAMPLE_LEVEL1_STORED_PASSWORD, "")
    PROFILE_ENTRY("Level2", SAMPLE_LEVEL2_STORED_PASSWORD, "")
    PROFILE_ENTRY("Level3", SAMPLE_LEVEL3_STORED_PASSWORD, "")
    PROFILE_ENTRY("Level4", SAMPLE_LEVEL4_STORED_PASSWORD, "")
    PROFILE_ENTRY("Level5", SAMPLE_LEVEL5_STORED_PASSWORD, "")
    "</BrenikProfile>";

constexpr std::string_view kLegacySecurityProfileXml =
    XML_DECLARATION
    "<BrenikProfile>\r\n"
    PROFILE_ENTRY("Level1", SAMPLE_LEVEL1_STORED_PASSWORD, "")
    PROFILE_ENTRY("Level2", SAMPLE_LEVEL2_STORED_PASSWORD, "")
    PROFILE_ENTRY("Level3", SAMPLE_LEVEL3_STORED_PASSWORD, "")
    PROFILE_ENTRY("Level4", SAMPLE_LEGACY_LEVEL4_STORED_PASSWORD, "")
    "</BrenikProfile>";

#undef PROFILE_ENTRY
#undef XML_DECLARATION

namespace {
constexpr auto kMachineBase64 =
    Base64EncodeFixed<Base64EncodedLength(kDefaultMachineProfileXml.size())>(kDefaultMachineProfileXml);
constexpr auto kSecurityBase64 =
    Base64EncodeFixed<Base64EncodedLength(kDefaultSecurityProfileXml.size())>(kDefaultSecurityProfileXml);
constexpr auto kLegacySecurityBase64 =
    Base64EncodeFixed<Base64EncodedLength(kLegacySecurityProfileXml.size())>(kLegacySecurityProfileXml);
} // namespace

constexpr const char* kDefaultMachineProfileDocument = kMachineBase64.data();
constexpr const char* kDefaultSecurityProfileDocument = kSecurityBase64.data();
constexpr const char* kLegacySecurityProfileDocument = kLegacySecurityBase64.data();
