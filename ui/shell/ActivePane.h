#pragma once
// Which docking pane is the active one: the pane the keyboard focus last
// went into. The menus, the toolbar keys and the frame's commands act on the
// active pane's selection, so the focus going to the menu bar, a toolbar, a
// popup or a dialog leaves the pane active; the focus going into a document
// window of the tab client ends it, and a closed pane is active no more.
class CActivePane {
public:
    // Where the keyboard focus went.
    enum class Place {
        Pane,     // into a docking pane's window
        Document, // into the tab client's documents
        Elsewhere,
    };

    // The focus moved (paneId names the pane for Place::Pane). True when a
    // pane became the active one that was not before: the frame then takes
    // that pane's selection.
    bool FocusMoved(Place place, int paneId);
    void PaneClosed(int paneId);
    // The active pane's id; 0 when none is active.
    int Id() const { return m_PaneId; }

private:
    int m_PaneId = 0;
};
