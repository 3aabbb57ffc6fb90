#include "foundation/tables/PerFileStrings.h"

#include <algorithm>

#include "foundation/tables/TableCheck.h"

// Constant-initialised, so that code running during static initialisation in any
// other file (the language table's first load, say) already finds them built.
// Clang cannot constant-initialise this library's strings; there they are built
// ahead of every ordinary static object instead.
#if defined(__clang__)
#define STATIC_TEXT __attribute__((init_priority(101)))
#else
#define STATIC_TEXT constinit
#endif
STATIC_TEXT const std::string kEmptyString{};
STATIC_TEXT const std::string kEmptyWString{};

// This platform's folder separator; the language folder lies in the resources.
STATIC_TEXT const std::string kLanguagesFolder{"/lang"};
STATIC_TEXT const std::string kLanguageFileExtension{".LNG"};
STATIC_TEXT const std::string kPathSeparator{"/"};

STATIC_TEXT const std::string kSpaceSeparator{" "};

STATIC_TEXT const std::string kUngroupedText{"Ungrouped"};
STATIC_TEXT const std::string kZeroText{"0"};

// The degree sign in UTF-8, the encoding of every text of this program.
STATIC_TEXT const std::string kDegreeMark{"\xC2\xB0"};
STATIC_TEXT const std::string kMinuteMark{"'"};
STATIC_TEXT const std::string kSecondMark{"\""};

STATIC_TEXT const std::string kInvalidFileNameChars{":/\\|\"?*<>"};

STATIC_TEXT const std::string kXmlIndent[kXmlIndentCount] = TABLE_ROWS(kXmlIndent, "\n", "\n\t", "\n\t\t", "\n\t\t\t");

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
