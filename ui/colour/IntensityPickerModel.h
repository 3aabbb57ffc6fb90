#pragma once
// What the intensity picker pane decides, free of any window: the level a
// write carries (a percentage, or one of the two special levels its boxes
// choose), how the slider, the percent edit and the two boxes follow a move,
// a key, a wheel notch, a favourite or the selection's level, and which
// controls are enabled and shown. The pane's window keeps its controls in
// step with it and hands every write to the picker base.
#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "ui/colour/PickerStepKey.h"

class CIntensityPickerModel {
public:
    // The levels the two boxes stand for, and the level a selection shows as "leave unchanged".
    static constexpr uint16_t kIgnoreLevel = 51202;
    static constexpr uint16_t kLastLevel = 51201;
    static constexpr uint16_t kMixedLevel = 0xFFFE;
    static constexpr uint16_t kFullLevel = 51200;
    static constexpr double kLevelsPerPercent = 512.0;

    static constexpr double kMinimum = 0.0;
    static constexpr double kMaximum = 100.0;
    static constexpr double kInitialValue = 50.0;
    static constexpr double kPageStep = 5.0;
    static constexpr double kLineStep = 0.1;

    // The keys the pane steps the slider with.
    using Key = PickerStepKey;

    // A built-in favourite: the percentage and its profile key.
    struct Preset {
        double percent;
        const char* identifier;
    };
    static const std::array<Preset, 13>& Presets();

    // A percentage as level units, truncated: 50 gives 25600, 33.3 gives 17049.
    static uint16_t PercentToLevel(double percent);
    // The percentage a level shows: level / 512 up to full, a larger level itself.
    static double LevelToShown(uint16_t level);
    // "75.0%": the percentage with one decimal.
    static std::string PresetName(double percent);
    // The grey swatch (0x00BBGGRR) of a built-in or stored favourite: p x 255 / 100 truncated.
    static uint32_t PresetGrey(double percent);
    // The grey of a favourite the user adds: p x 255 / 100 rounded.
    static uint32_t AddedGrey(double percent);

    // ---- What the controls show -------------------------------------------------
    double SliderValue() const { return m_slider; }
    bool ThumbShown() const { return m_thumb; }
    double EditValue() const { return m_edit; }
    bool IgnoreChecked() const { return m_ignore; }
    bool LastLevelChecked() const { return m_lastLevel; }
    // The second special box is offered only outside a Light-over-Time point.
    bool LastLevelEnabled() const { return m_lastLevelEnabled; }
    bool Enabled() const { return m_enabled; }
    bool EditEnabled() const { return m_editEnabled; }
    // The controls are shown exactly while the selection can be edited; the
    // caption otherwise.
    bool ControlsShown() const { return m_controlsShown; }

    // The slider's own clamp into 0..100.
    static double ClampValue(double value);

    // The level a write carries now.
    uint16_t LevelToWrite() const;

    // ---- Inputs: each gives the level to write, or nothing -------------------------
    // The slider was moved (dragged, paged or set by a key, the wheel or a favourite).
    std::optional<uint16_t> OnSliderMoved(double value);
    // The percent edit was committed.
    std::optional<uint16_t> OnEditCommitted(double value);
    // Another sender's change: the write alone.
    std::optional<uint16_t> OnOtherChange();
    // The ignore box (true) or the second special box (false) was clicked.
    std::optional<uint16_t> OnBoxClicked(bool ignoreBox);
    // A key: the stepped value, rounded to the step's multiple and clamped,
    // then a slider move; nothing for other keys or while disabled.
    std::optional<uint16_t> OnKey(Key key);
    // A wheel notch over the slider: 0.1 with Shift, else 5, up for a positive delta.
    std::optional<uint16_t> OnWheel(int delta, bool shift);
    // A favourite selected: its value (value 2 of its record) onto the slider.
    std::optional<uint16_t> OnFavourite(double value);

    // ---- The selection and the pane's state -----------------------------------------
    // The selection's level, from a Light-over-Time point when lotSource is 1.
    void ShowSelectionValue(uint16_t level, int lotSource);
    // Disabled while the live application mode and the live operation flag are both 1.
    void UpdateEnabledState(int32_t liveApplicationMode, int32_t liveOperationFlag);
    void UpdateControlsVisibility(bool selectionUsable);

private:
    void ClearBoxes();

    double m_slider = kInitialValue;
    bool m_thumb = false;
    double m_edit = kInitialValue;
    bool m_ignore = false;
    bool m_lastLevel = false;
    bool m_lastLevelEnabled = true;
    bool m_enabled = true;
    bool m_editEnabled = true;
    bool m_controlsShown = false;
};
