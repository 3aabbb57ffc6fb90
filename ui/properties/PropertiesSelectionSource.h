#pragma once
// A window whose selection the properties view shows: a tree, list, grid or
// report. The view asks it whether it can supply a selection now and, when
// it rebuilds, for the selected nodes.
#include <vector>

class CXNode;

class IPropertiesSelectionSource {
public:
    virtual ~IPropertiesSelectionSource() = default;
    // False while the window has no selection the view should show.
    virtual bool CanSupplySelection() const { return true; }
    // The selected nodes, in the window's order. Called on the main thread.
    virtual std::vector<CXNode*> GetSelection() = 0;
};
