#pragma once
// What the colour-temperature picker pane decides, free of any window: the
// colour a write carries (a mirek value, or the ignore colour), how the
// slider, the mirek and Kelvin edits and the two boxes follow a move, a
// typed value, a key, a wheel notch, a favourite or the selection's colour,
// which controls are enabled and shown, and the pane's presets. The slider's
// own decisions (limits, allowed ranges) are a CCCTSliderModel kept here in
// step with the pane's slider window.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "foundation/ColourValue.h"
#include "settings/ColourPresets.h"
#include "ui/colour/PickerStepKey.h"
#include "ui/colour/CCTSliderModel.h"

class CColourTemperatureViewModel {
public:
    // Control ids; both labels share 35.
    static constexpr int kSliderId = 30;
    static constexpr int kSliderFrameId = 31;
    static constexpr int kDescriptionId = 32;
    static constexpr int kMirekEditId = 33;
    static constexpr int kKelvinEditId = 34;
    static constexpr int kLabelId = 35;
    static constexpr int kIgnoreBoxId = 36;
    static constexpr int kOutsideGamutBoxId = 37;

    // Language texts.
    static constexpr uint32_t kCreatedCaptionText = 113;
    static constexpr uint32_t kNoColourCaptionText = 115;
    static constexpr uint32_t kSliderText = 119;
    static constexpr uint32_t kEmptyCaptionText = 120;
    static constexpr uint32_t kLiveTitleText = 126;
    static constexpr uint32_t kOutsideGamutText = 141;
    static constexpr uint32_t kSceneTitleText = 142;
    static constexpr uint32_t kKelvinText = 143;
    static constexpr uint32_t kMirekText = 144;
    static constexpr uint32_t kIgnoreText = 1256;
    static constexpr uint32_t kDescriptionText = 1357;
    static constexpr const char* kLoTTitle = "Attached to Light Over Time";

    // The user-profile setting of the outside-gamut box (1 checked).
    static constexpr const char* kAllowNonGamutSetting = "Temperature Allow NonGamut Colours";

    // The slider in mirek; the edits show 0 decimals.
    static constexpr double kMinimum = 20.0;
    static constexpr double kMaximum = 600.0;
    static constexpr double kPageStep = 10.0;
    static constexpr double kLineStep = 1.0;

    // The keys the pane steps the slider with.
    using Key = PickerStepKey;

    // A built-in favourite: its colour temperature and its profile key.
    struct Preset {
        uint32_t kelvin;
        const char* identifier;
    };
    static const std::array<Preset, 16>& Presets();
    // The built-in favourites as the favourites block holds them: named
    // PresetName, swatch KelvinColour, predefined, selectable, position = row.
    static std::vector<ColourPreset> BuiltInPresets();

    // The Kelvin edit's range: the Kelvin of the slider's maximum to that of its minimum.
    static double KelvinMinimum();
    static double KelvinMaximum();
    // 1000000 / K + 0.5, truncated to 16 bits; K is first held in the Kelvin range.
    static uint16_t KelvinToMirek(double kelvin);
    // "2700 " and text 143: the Kelvin with no decimals and the unit.
    static std::string PresetName(double kelvin);
    // The swatch (0x00BBGGRR) of a colour temperature: the diagram's colour at
    // its rounded mirek.
    static uint32_t KelvinColour(double kelvin);
    // The pane's title: the Light-over-Time one, else text 142 in scene-edit
    // mode and 126 otherwise.
    static std::string PaneTitleText(bool sceneEditMode, int lotSource);

    explicit CColourTemperatureViewModel(bool allowOutsideGamut = false);

    // ---- What the controls show -------------------------------------------------
    const CCCTSliderModel& Slider() const { return m_slider; }
    double SliderValue() const { return m_slider.GetValue(); }
    bool ThumbShown() const { return m_slider.ThumbShown(); }
    double MirekEditValue() const { return m_mirekEdit; }
    double KelvinEditValue() const { return m_kelvinEdit; }
    bool IgnoreChecked() const { return m_ignore; }
    bool OutsideGamutChecked() const { return m_outsideGamut; }
    bool Enabled() const { return m_enabled; }
    bool EditsEnabled() const { return m_editsEnabled; }
    // Every control but the caption is shown while the selection has a colour type.
    bool ControlsShown() const { return m_controlsShown; }
    bool CaptionShown() const { return !m_controlsShown; }
    uint32_t CaptionTextId() const { return m_captionText; }

    // The colour a write carries now: the ignore colour when its box is
    // checked, else the slider's mirek.
    ColourValue ColourToWrite() const;

    // ---- Inputs: each gives the colour to write, or nothing -----------------------
    // UWM_PICKER_VALUE_CHANGED: sender 30 with the slider's new value, 33 and 34
    // with the committed edit's value; any other sender writes as things stand.
    std::optional<ColourValue> OnValueChanged(int senderId, double value = 0.0);
    // The ignore-colour box was clicked.
    std::optional<ColourValue> OnIgnoreBoxClicked();
    // The outside-gamut box was clicked: the slider is held to the device's
    // range exactly while the box is clear.
    void OnOutsideGamutBoxClicked();
    // Page Up and Down by 10 mirek, Up and Down by 1, to the step's multiple.
    std::optional<ColourValue> OnKey(Key key);
    // A wheel notch over the slider: 1 with Shift, else 10; a notch towards
    // the user (delta 0 or less) adds.
    std::optional<ColourValue> OnWheel(int delta, bool shift);
    // A favourite selected: its Kelvin (value 2) onto the edits and the slider.
    // Not applied when its record is not selectable.
    std::optional<ColourValue> OnFavourite(const ColourPreset& preset);
    // The add command: the slider's colour temperature as a new user favourite
    // with that identifier; nothing while the pane is disabled.
    std::optional<ColourPreset> MakeFavourite(const Guid& identifier) const;

    // ---- The selection and the pane's state -----------------------------------------
    // Kind 32 puts the slider (clamped) and the edits at its mirek and clears
    // the ignore box; kind 0xFF checks it; any other kind changes nothing.
    void ShowSelectionValue(const ColourValue& colour);
    // The device's limits become the slider's allowed range when both are
    // numbers; none otherwise. The slider is then placed again from the
    // selection's colour, since it was first clamped to the previous ranges.
    void SetMirekLimits(double mirekMin, double mirekMax, const ColourValue& selectionColour);
    // Disabled while the live application mode and the live operation flag
    // are both 1. Answers the new state.
    bool UpdateEnabledState(int32_t liveApplicationMode, int32_t liveOperationFlag);
    void UpdateControlsVisibility(int colourType, bool selectionEmpty);

private:
    // After a slider move, a typed value or a favourite: edits follow, box cleared, write.
    std::optional<ColourValue> AfterMove();
    // The write, then the visibility as last given.
    std::optional<ColourValue> Write();
    void RefreshVisibility();

    CCCTSliderModel m_slider;
    double m_mirekEdit = kMinimum;
    double m_kelvinEdit;
    bool m_ignore = false;
    bool m_outsideGamut;
    bool m_enabled = true;
    bool m_editsEnabled = true;
    bool m_controlsShown = false;
    uint32_t m_captionText = kCreatedCaptionText;
    int m_colourType = 0;
    bool m_selectionEmpty = true;
};
