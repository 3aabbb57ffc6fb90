#pragma once
// The frame's three colour picker panes (intensity 51448, chromaticity 51449,
// colour temperature 51450): the one place where they are made, and the
// frame's calls that reach every existing one.
#include <QPointer>

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "ui/colour/PickerView.h"

class CXNode;

class CPickerPanes {
public:
    static bool IsPickerPane(int paneId);
    // The pane's window, or null while that pane is not built.
    static CPickerView* Make(int paneId);

    // A made pane is kept (and observes the root when it is the intensity pane).
    // A pane made after the first selection takes the last attachment and the
    // last selection meant for it, so that it shows what the others show.
    void Adopt(int paneId, CPickerView* pane, CXNode* root);
    CPickerView* Pane(int paneId) const;

    // The intensity pane always, the other two unless intensityOnly; the last result.
    int SetPickersSelection(const std::vector<uint32_t>& refs, uint32_t sceneWord, int colourType,
                            bool intensityOnly);
    void SetPickersLoTAttachment(bool sceneEditMode, int lotSource);
    // The panes take the user mode's new state: enabling and the value shown.
    void RefreshPickers();
    // Another application root (or none).
    void SetRoot(CXNode* root);

private:
    struct Selection {
        std::vector<uint32_t> refs;
        uint32_t sceneWord = 0;
        int colourType = 0;
    };
    void CatchUp(CPickerView& pane, bool colourPane) const;

    QPointer<CPickerView> m_pIntensity;
    QPointer<CPickerView> m_pChromaticity;
    QPointer<CPickerView> m_pTemperature;
    // The last calls, for panes made later; none before the first.
    std::optional<Selection> m_LastSelection;       // the intensity pane's
    std::optional<Selection> m_LastColourSelection; // the colour panes'
    std::optional<std::pair<bool, int>> m_LastAttachment;
};
