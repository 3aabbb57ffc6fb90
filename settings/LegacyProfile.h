#pragma once
// Older versions kept the profiles (and the stored user notifications) as XML:
//     <BrenikProfile>
//         <entry><name>Language</name><value>EN</value><default>EN</default><documentation>...</documentation></entry>
//         ...
//     </BrenikProfile>
// The conversion is generic: every element becomes a member, repeated sibling
// elements become an array, and FlattenEntryArrays then turns each array into one
// member per element, named by the text of the element's first member. So the
// "entry" elements become one member of "BrenikProfile" per setting, named by its
// "name". Every converted leaf is a text.
#include <string>

#include <rapidjson/document.h>
#include <tinyxml2.h>

// Adds to target the members converted from node and its following siblings.
void XmlToJson(rapidjson::Value& target, const tinyxml2::XMLNode* node,
               rapidjson::Document::AllocatorType& allocator);

// Rewrites the arrays that XmlToJson made into members keyed by name, at every depth.
void FlattenEntryArrays(rapidjson::Value& object, rapidjson::Document::AllocatorType& allocator);

// Sets up an XML document the way legacy files are read: entities left as they
// stand in the file, white space preserved.
inline constexpr bool kLegacyXmlProcessEntities = false;
inline constexpr tinyxml2::Whitespace kLegacyXmlWhitespace = tinyxml2::PRESERVE_WHITESPACE;

// The JSON form of a loaded legacy document: an object, with the converted members
// when the document has any node.
void ConvertLegacyDocument(const tinyxml2::XMLDocument& xml, rapidjson::Document& json);

// The path with the extension of its file name replaced (".json", ".xml"); a name
// without one gets the extension appended.
std::string WithExtension(const std::string& path, const char* extension);
