#include "ui/kit/DirPickerChoice.h"

uint32_t DirPickerChoice::BrowseFlags(bool allowNewFolder)
{
    return allowNewFolder ? kBrowseFlags : kBrowseFlags | kNoNewFolderButton;
}

bool DirPickerChoice::Finish(bool accepted, const std::string& chosenFolder, std::string& inOutPath)
{
    inOutPath = accepted ? chosenFolder : std::string();
    return !inOutPath.empty();
}
