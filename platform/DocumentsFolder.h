#pragma once
// The user's documents folder, standing in for the shell's "My Documents": the XDG
// user directory XDG_DOCUMENTS_DIR (from the environment, else from
// $XDG_CONFIG_HOME/user-dirs.dirs), else ~/Documents. No trailing separator; empty
// without a home folder. The folder is not created here.
#include <string>

namespace platform {

std::string GetUserDocumentsFolder();

} // namespace platform
