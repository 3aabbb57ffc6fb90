#pragma once
// The process-wide CIE diagram with the program's own picture, for tests
// that check colours drawn from it. The diagram loads its picture once, on
// first use, through the installed picture resources: this asks first, with
// the program's pictures installed. Without the build's resources beside
// the tests the diagram has no picture (every lookup gives no colour).
#include <string>

#include "tests/support/QtApp.h"
#include "ui/colour/CieDiagram.h"
#include "ui/kit/ProgramPictureResources.h"

inline const CCieDiagram& ProgramCieDiagram()
{
    TestQtApp();
    static const CCieDiagram& diagram = [] () -> const CCieDiagram& {
        const std::string folder = ProgramPictureResources::ProgramFolder();
        if (folder.empty())
            return GetCieDiagram();
        ProgramPictureResources resources(folder);
        SetPictureResources(&resources);
        const CCieDiagram& made = GetCieDiagram();
        SetPictureResources(nullptr);
        return made;
    }();
    return diagram;
}

// Whether the diagram has the program's picture (false without the build's
// resources beside the tests).
inline bool LoadDiagramPicture()
{
    return ProgramCieDiagram().GetPicture().IsValid();
}
