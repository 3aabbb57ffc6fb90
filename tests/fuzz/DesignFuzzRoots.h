#pragma once
// What the design-file targets share: the program's node classes in the
// factory, and a design file opened into a new application root as the
// shell opens it, or saved from one.
#include <memory>
#include <string>

class CSysXRoot;

namespace fuzz {

// A folder of the target's own process for the files it writes and reads back.
const std::string& DesignFolder();
// The built-in products and the program's node classes; no product file is read.
void LoadDesignNodeClassesOnce();
// A new application root from the root factory with the file's records in it;
// loaded tells whether the file loaded.
std::unique_ptr<CSysXRoot> OpenDesign(const std::string& path, bool& loaded);
bool SaveDesign(CSysXRoot& root, const std::string& path);

} // namespace fuzz
