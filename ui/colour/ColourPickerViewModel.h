#pragma once
// What the chromaticity picker pane decides, free of any window: the
// diagram's point and the two-part sample, the three check boxes, the writes
// a pick makes, the arrow keys and the wheel, the favourites it applies or
// adds, how a selection's colour is shown, and when the controls are enabled
// and shown. The pane feeds it the events and the selection; the diagram is
// reached through the small interface below, so that a test can put the
// diagram's own model behind it.
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "foundation/ColourValue.h"
#include "settings/ColourPresets.h"
#include "ui/colour/GamutBoundary.h"

class CColourPickerViewModel {
public:
    static constexpr int kPaneId = 51449;
    static constexpr uint16_t kViewType = 50;
    static constexpr uint8_t kPresetKind = kColourPresetXy;

    static constexpr int kDiagramId = 10;
    static constexpr int kDiagramCaptionId = 12;
    static constexpr int kSampleId = 13;
    static constexpr int kIgnoreBoxId = 18;
    static constexpr int kOutsideGamutBoxId = 19;
    static constexpr int kGridBoxId = 20;
    static constexpr int kBeforeLabelId = 21;
    static constexpr int kAfterLabelId = 22;
    static constexpr int kAddFavouriteId = 102;

    // Language texts.
    static constexpr int kDiagramCaptionText = 124;
    static constexpr int kChartPathCaptionText = 2663;
    static constexpr int kNothingSelectedText = 120;
    static constexpr int kNoColourText = 116;
    static constexpr int kSceneEditTitleText = 117;
    static constexpr int kLiveTitleText = 100;
    static constexpr const char* kLoTTitle = "Attached to Light Over Time";

    // User-profile settings and their defaults.
    static constexpr const char* kAllowNonGamutSetting = "Colour Allow NonGamut Colours";
    static constexpr const char* kShowGridSetting = "Colour Show Grid";
    static constexpr uint32_t kAllowNonGamutDefault = 0;
    static constexpr uint32_t kShowGridDefault = 1;

    // The diagram's drawing modes (the colour-space control's).
    static constexpr int kModeColour = 0;
    static constexpr int kModeIgnore = 1;
    static constexpr int kModeDisabled = 2;

    // One built-in preset: the shown name is the language text.
    struct Preset {
        double x;
        double y;
        int textId;
        const char* guid;
    };
    static const std::array<Preset, 14>& Presets();
    // The table row of a preset identifier, -1 for none.
    static int PresetRowOf(const Guid& guid);

    // The chromaticity diagram as the pane uses it.
    class Diagram {
    public:
        virtual ~Diagram() = default;
        virtual void SetColour(ChromaPoint point) = 0;
        virtual void SetX(double x) = 0;
        virtual void SetY(double y) = 0;
        virtual void SetMirek(double mirek) = 0;
        virtual void SetColours(const std::vector<ChromaPoint>& points, int selected) = 0;
        virtual void SetDeviceGamut(const DevicePrimaries& primaries) = 0;
        virtual void ResetGamuts() = 0;
        virtual void SetConstrainToGamut(bool constrain) = 0;
        virtual void SetShowGrid(bool show) = 0;
        // Mode 2 also disables the x and y edits.
        virtual void SetMode(int mode) = 0;
        virtual ChromaPoint GetSelectedPoint() const = 0;
        virtual int GetSelectedIndex() const = 0;
    };

    // A write of the pane: (colour, source word, chart point index), no level.
    using Writer = std::function<void(const ColourValue& colour, int source, int pointIndex)>;

    // Both sample halves start as no colour.
    CColourPickerViewModel(Diagram& diagram, Writer writer);

    // ---- Settings --------------------------------------------------------------------
    // The boxes as the settings give them, passed on to the diagram.
    void ApplySettings(bool allowNonGamut, bool showGrid);

    // ---- Events ----------------------------------------------------------------------
    // A pick of the diagram (10), a press on the sample's top half (13), or any
    // other control's change; nothing while disabled. ctrlHeld matters only
    // for the diagram: a pick with Ctrl writes the chart's current point.
    void OnChange(int controlId, int param, bool ctrlHeld);
    // The check boxes: each toggles its box; only the grid box while disabled.
    void OnIgnoreBox();
    void OnOutsideGamutBox();
    void OnGridBox();
    // Arrow keys move the diagram's point by 0.01; true when the key was one.
    bool OnKey(int key, bool ctrlHeld);
    static constexpr int kKeyLeft = 37;
    static constexpr int kKeyUp = 38;
    static constexpr int kKeyRight = 39;
    static constexpr int kKeyDown = 40;
    // A wheel turn over the diagram: a notch away (delta > 0) adds 0.01, to x
    // with Shift, else to y. True when it was taken.
    bool OnWheel(int delta, bool shiftHeld, bool overDiagram);
    // A favourite chosen in the list; unselectable records apply nothing.
    void ApplyFavourite(const ColourPreset& preset);
    // The favourite the add button makes of the diagram's point, identified
    // by guid and shown with the display colour; false while disabled.
    bool MakeFavourite(const Guid& guid, ColourPreset& preset) const;
    static std::string FavouriteName(double x, double y);

    // ---- The selection -----------------------------------------------------------------
    // A new selection: the diagram back to one default marker; called before
    // the base reads the selection.
    void BeginSelection();
    // After the base read it: the read colour is the sample's before colour
    // and the device's primaries are the diagram's gamut.
    void EndSelection(const ColourValue& read, const DevicePrimaries& primaries);
    // Shows the selection's colour (with the Light-over-Time chart's colours
    // and its current point when a chart is edited); returns the colour the
    // pane now holds.
    ColourValue ShowSelectionValue(const ColourValue& colour, const std::vector<ColourValue>& chartColours,
                                   int currentPoint);
    // Enabled unless the live application mode and the live operation flag
    // are both 1.
    bool UpdateEnabledState(int appMode, int liveOperation);
    // Whether the controls are shown (a colour type other than 0); true when
    // that changed since the last call.
    bool UpdateControlsVisibility(int colourType);
    // The caption static's text: 120 for an empty selection, else 116.
    static int CaptionText(bool selectionEmpty);
    // The pane title: the fixed Light-over-Time text, or a language text id
    // (117 scene edit, 100 live) with text empty.
    static void PaneTitle(int loTSource, bool sceneEdit, std::string& text, int& textId);

    // ---- What the window shows -----------------------------------------------------------
    bool Enabled() const { return m_enabled; }
    bool IgnoreChecked() const { return m_ignore; }
    bool OutsideGamutChecked() const { return m_outsideGamut; }
    bool GridChecked() const { return m_grid; }
    bool ColourSet() const { return m_colourSet; }
    bool ControlsShown() const { return m_shown == 1; }
    int DiagramMode() const { return m_mode; }
    int DiagramCaptionText() const { return m_diagramCaption; }
    const ColourValue& BeforeColour() const { return m_before; }
    const ColourValue& AfterColour() const { return m_after; }

private:
    void Write(int param, int pointIndex);
    void RefreshIgnoreState();
    ColourValue DiagramColour() const;

    Diagram& m_diagram;
    Writer m_writer;
    bool m_enabled = true;
    bool m_ignore = false;
    bool m_outsideGamut = false;
    bool m_grid = true;
    bool m_colourSet = true;
    int m_mode = kModeColour;
    int m_shown = -1;
    int m_diagramCaption = kDiagramCaptionText;
    ColourValue m_before;
    ColourValue m_after;
};
