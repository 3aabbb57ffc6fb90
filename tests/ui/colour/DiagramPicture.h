#pragma once
// The process-wide CIE diagram with the program's picture when the build put
// it beside the tests, so that colours looked up through it are real ones
// (the diagram is made once, by whoever asks first). False without it.
#include <string>

#include "ui/colour/CieDiagram.h"
#include "ui/kit/PictureResources.h"
#include "ui/kit/ProgramPictureResources.h"

inline bool LoadDiagramPicture()
{
    static const bool loaded = [] {
        const std::string folder = ProgramPictureResources::ProgramFolder();
        if (folder.empty())
            return GetCieDiagram().GetPicture().IsValid();
        ProgramPictureResources resources(folder);
        SetPictureResources(&resources);
        const bool valid = GetCieDiagram().GetPicture().IsValid();
        SetPictureResources(nullptr);
        return valid;
    }();
    return loaded;
}
