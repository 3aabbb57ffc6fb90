#pragma once
// The decisions of the folder picker apart from the dialog: which browse
// flags it asks for and what the caller's in-out path holds afterwards.
#include <cstdint>
#include <string>

class DirPickerChoice {
public:
    // File-system folders only, not below the domain, status text, file-system
    // ancestors, new dialog style.
    static constexpr uint32_t kBrowseFlags = 0x4F;
    static constexpr uint32_t kNoNewFolderButton = 0x200;

    static uint32_t BrowseFlags(bool allowNewFolder);
    static bool AllowsNewFolder(uint32_t flags) { return (flags & kNoNewFolderButton) == 0; }
    // The chosen folder when the user accepted one that is a file-system path,
    // otherwise the empty text; true when a path was obtained.
    static bool Finish(bool accepted, const std::string& chosenFolder, std::string& inOutPath);
};
