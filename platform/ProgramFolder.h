#pragma once
// Where the running program and its resources lie.
#include <string>

namespace platform {

// The folder of the running executable, without a trailing separator.
std::string GetProgramFolder();

// The program's resource folder: "resources" beside the executable, or beside
// one of its parent folders (the build keeps test programs in subfolders).
// The environment variable TESSARY_RESOURCES overrides it. Empty when none is found.
std::string GetResourceFolder();

} // namespace platform
