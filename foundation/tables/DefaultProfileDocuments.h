#pragma once
// The default content of the machine and the security profile. A profile with no
// file, or a damaged one, writes its document (decoded) as its file and converts
// it to its JSON form. The documents are carried in Base64; their readable XML
// is kept beside them, and the Base64 is computed from it when the program is built.
#include <string_view>

// The decoded documents: ASCII XML, one element per line, CR LF after every line
// except the root's end tag.
extern const std::string_view kDefaultMachineProfileXml;
extern const std::string_view kDefaultSecurityProfileXml;
// The older security document with four levels only. Nothing reads it.
extern const std::string_view kLegacySecurityProfileXml;

// The same documents in standard Base64 ("=" padding, no line breaks), NUL-terminated.
extern const char* const kDefaultMachineProfileDocument;
extern const char* const kDefaultSecurityProfileDocument;
extern const char* const kLegacySecurityProfileDocument;
