#include "foundation/tables/PerFileStrings.h"

#include <algorithm>

#include "foundation/tables/TableCheck.h"

// Constant-initialised, so that code running during static initialisation in any
// other file (the language table's first load, say) already finds them built.
constinit const std::string kEmptyString{};
constinit const std::string kEmptyWString{};

// This platform's folder separator; the language folder lies in the resources.
constinit const std::string kLanguagesFolder{"/lang"};
constinit const std::string kLanguageFileExtension{".LNG"};
constinit const std::string kPathSeparator{"/"};

constinit const std::string kSpaceSeparator{" "};

constinit const std::string kUngroupedText{"Ungrouped"};
constinit const std::string kZeroText{"0"};

// The degree sign in UTF-8, the encoding of every text of this program.
constinit const std::string kDegreeMark{"\xC2\xB0"};
constinit const std::string kMinuteMark{"'"};
constinit const std::string kSecondMark{"\""};

constinit const std::string kInvalidFileNameChars{":/\\|\"?*<>"};

constinit const std::string kXmlIndent[kXmlIndentCount] = TABLE_ROWS(kXmlIndent, "\n", "\n\t", "\n\t\t", "\n\t\t\t");

bool IsInvalidFileNameChar(char c)
{
    return kInvalidFileNameChars.find(c) != std::string::npos;
}

bool IsValidFileNameChar(char c) { return !IsInvalidFileNameChar(c); }

bool IsValidFileName(std::string_view name) { return std::none_of(name.begin(), name.end(), IsInvalidFileNameChar); }

void ReplaceInvalidFileNameChars(char* first, char* last, char replacement)
{
    std::replace_if(first, last, IsInvalidFileNameChar, replacement);
}
