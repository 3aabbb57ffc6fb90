#pragma once
// The open and save filters and the accepted extensions of the design-file
// manager's dialog settings.
#include <cstdint>

#include "system/Win32FileMngr.h"

class COpenFilters {
public:
    static constexpr uint32_t kRouterFilesUserMode = 0x10000000;

    // The normal form offers design and cache files (and, at the top user
    // mode, the router files); the stand-alone form token and DALI files.
    static void BuildOpenFilters(FileDialogSettings& settings, bool normalForm, uint32_t userMode);
};
