#pragma once
// The name under which a node is exported into a folder: the node's name with
// address made safe as one entry of a folder, so that whatever a design holds
// in its names every exported file and folder stays below the chosen folder.
#include <string>

// The nine characters that Windows forbids in a file name (the slash among
// them), the NUL character and the other control characters each become "_";
// a name that is empty or made only of dots ("." and ".." name folders of
// their own) becomes as many "_" (at least one).
std::string MakeExportFileName(const std::string& name);
