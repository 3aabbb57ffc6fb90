#pragma once
// Reading one product catalogue file into the tree generated from the
// catalogue schema (namespace catalogue: Products, DaliControl, DaliDevice,
// Router, Primaries, Point2d and the string types).
//
// Catalogue files come from outside the program, so they are read through a
// parser of our own setting: no external DTD is loaded, no external entity
// (general or parameter) is resolved, and entity expansion is limited. A file
// that tries either is refused as not well-formed, so it can neither read
// other files nor blow up memory. The generated BuildProducts functions that
// take a file name, a stream or an input source use the runtime's default
// parser; use this one instead.
#include <memory>
#include <string>

#include "schemas/Products.hxx"

// A catalogue file needs no entities of its own; this leaves room for a few
// and bounds what a file can expand to.
inline constexpr unsigned kCatalogueEntityExpansionLimit = 100;

// The Products tree of one catalogue file, owned by the caller. Throws the
// tree runtime's exceptions (all derived from xml_schema::exception):
// xml_schema::parsing with the parser's reports for a file that cannot be
// opened or is not well-formed (or breaks the rules above), and the content
// exceptions of the generated reader (unexpected_element, expected_element,
// expected_attribute, unexpected_enumerator, expected_text_content).
//
// Without xml_schema::flags::dont_initialize the XML library is initialised
// before reading and terminated afterwards, also when reading throws. Schema
// validation is never done and no schema is loaded, whatever the flags and
// properties say; keep_dom and own_dom are ignored, since the DOM document is
// freed before the call returns.
std::unique_ptr<catalogue::Products> ParseProducts(const std::string& path, xml_schema::flags flags = 0,
                                                   const xml_schema::properties& properties = {});
