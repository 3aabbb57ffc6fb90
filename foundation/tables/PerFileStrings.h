#pragma once
// Small texts shared by many modules. Each is defined once and never changes, so
// an operation that has nothing to return can hand back a reference to the
// empty texts, and every module composes paths and labels from the same pieces.
// The wide texts (kEmptyWString and the like) are UTF-8 std::strings, like
// every text here.
#include <cstddef>
#include <string>
#include <string_view>

// The empty results of operations that return a text by reference.
extern const std::string kEmptyString;
extern const std::string kEmptyWString;

// Appended to the resource folder to give the default folder of the language files.
extern const std::string kLanguagesFolder;
// A language's file is its code followed by this extension ("en" gives the English file).
extern const std::string kLanguageFileExtension;
// Joins a folder and a file name.
extern const std::string kPathSeparator;

// Joins a label and its value in tool tips and descriptions.
extern const std::string kSpaceSeparator;

// Group descriptions that mean "no group".
extern const std::string kUngroupedText;
extern const std::string kZeroText;

// Unit marks after the degrees, minutes and seconds of a latitude or longitude.
extern const std::string kDegreeMark;
extern const std::string kMinuteMark;
extern const std::string kSecondMark;

// The characters a file name may not contain, in this order: colon, slash,
// backslash, vertical bar, double quote, question mark, asterisk, less-than, greater-than.
extern const std::string kInvalidFileNameChars;

// Indentation text nodes of the chart-file writer: entry d is a line feed and d tabs.
constexpr size_t kXmlIndentCount = 4;
extern const std::string kXmlIndent[kXmlIndentCount];

bool IsInvalidFileNameChar(char c);
bool IsValidFileNameChar(char c);
// True when no character of the name is one of kInvalidFileNameChars.
bool IsValidFileName(std::string_view name);
// Replaces every character of the range that a file name may not contain.
void ReplaceInvalidFileNameChars(char* first, char* last, char replacement);
