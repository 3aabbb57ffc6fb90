#pragma once
// The catalogue files' step of loading the node factory: every "*.xml" file of
// the products folder is read (products/CatalogueReader.h) and its products
// become records of the factory, each completed from the base record of its
// sub-family, with a menu entry when it has a display name. A file that cannot
// be read is logged and skipped; the products of the other files stay.
#include <string>

class CNodeFactory;
namespace catalogue {
class Products;
}

// The files of the folder (ending in a separator), in the order the file
// system lists them; folders whose names end in ".xml" are skipped. A missing
// folder or one without such files adds nothing and reports nothing.
void LoadCatalogueFolder(const std::string& folder, CNodeFactory& factory);

// One file. False, after the log line "Node Factory could not parse <path>.
// Reason <message>", when it cannot be read; nothing of it is taken then.
bool LoadCatalogueFile(const std::string& path, CNodeFactory& factory);

// The products of a read file: every control, then every load device, then
// every router, each kind in document order. A product whose sub-family name
// is unknown or whose sub-family has no base record is dropped (reported); one
// whose GTIN a record of the same family already has is discarded quietly.
void TakeCatalogueProducts(const catalogue::Products& products, CNodeFactory& factory);
