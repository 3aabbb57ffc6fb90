#pragma once
// The generated design of 64 routers with 4 DALI lines of 64 devices each,
// its products loaded from a folder of its own. design is null when the
// design could not be made.
#include <filesystem>
#include <memory>

#include "system/SysXRoot.h"
#include "tests/support/SampleDesign.h"
#include "tests/support/TempFolder.h"

struct BenchLargeDesign {
    explicit BenchLargeDesign(const char* folderName) : folder(folderName)
    {
        if (folder.path.empty())
            return;
        std::filesystem::create_directory(folder / "data");
        sampledesign::LoadBuiltInProducts(folder / "data");
        design = sampledesign::NewDesignRoot();
        if (!sampledesign::BuildDesign(*design, sampledesign::kLargeShape))
            design.reset();
    }

    TempFolder folder;
    std::unique_ptr<CSysXRoot> design;
};
