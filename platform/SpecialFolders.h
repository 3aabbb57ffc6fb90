#pragma once
// The per-user folders that stand in for the Windows shell folders: the XDG base
// directories. No trailing separator; empty when neither the XDG variable nor a
// home folder can be found.
#include <string>

namespace platform {

// Application data: $XDG_DATA_HOME, else $HOME/.local/share.
std::string GetUserDataFolder();

// Settings: $XDG_CONFIG_HOME, else $HOME/.config.
std::string GetUserConfigFolder();

// The user's home: $HOME, else the password database's entry.
std::string GetHomeFolder();

} // namespace platform
