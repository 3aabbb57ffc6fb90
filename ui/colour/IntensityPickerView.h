#pragma once
// The intensity picker pane (51448): the light level of the selection in
// percent on a vertical grey slider, a percent edit, two boxes for the
// special levels "leave unchanged" (51202) and 51201, and the intensity
// favourites. The decisions are CIntensityPickerModel's; this window keeps
// its controls in step with it and hands each write to the picker base.
#include <QCheckBox>

#include <cstdint>
#include <optional>
#include <string>

#include "ui/colour/IntensityPickerModel.h"
#include "ui/colour/SliderPickerView.h"

class CCtrlEditDouble;
class CLuminositySlider;

class CIntensityPickerView : public CSliderPickerView {
    Q_OBJECT
public:
    static constexpr int kSliderId = 20;
    static constexpr int kSliderFrameId = 21;
    static constexpr int kDescriptionId = 22;
    static constexpr int kPercentEditId = 23;
    static constexpr int kPercentLabelId = 24;
    static constexpr int kIgnoreBoxId = 25;
    static constexpr int kLastLevelBoxId = 26;

    static constexpr uint32_t kSliderText = 119;
    static constexpr uint32_t kDescriptionText = 1357;
    static constexpr uint32_t kPercentLabelText = 1030;
    static constexpr uint32_t kIgnoreBoxText = 1256;
    static constexpr uint32_t kLastLevelBoxText = 1259;
    static constexpr uint32_t kSceneEditTitleText = 1029;
    static constexpr uint32_t kLiveTitleText = 119;
    static constexpr const char* kLoTTitle = "Attached to Light Over Time";

    explicit CIntensityPickerView(QWidget* parent = nullptr);
    ~CIntensityPickerView() override;

    // ---- CPickerView --------------------------------------------------------------
    void UpdateControlsVisibility() override;
    void ShowSelectionValue() override;
    void ReReadDeviceValue(CDevice& device) override;
    void ApplyFavourite(const ColourPreset& preset) override;
    void AddFavourite() override;

    // The change handler of the slider (20), the edit (23) and any other sender.
    void OnValueChanged(int controlId, int param) override;
    // The boxes' commands (25, 26).
    void OnBoxCommand(int id);

    const CIntensityPickerModel& PaneModel() const { return m_pane; }
    CLuminositySlider* Slider() const { return m_pSlider; }
    CCtrlEditDouble* PercentEdit() const { return m_pEdit; }
    QCheckBox* IgnoreBox() const { return m_pIgnoreBox; }
    QCheckBox* LastLevelBox() const { return m_pLastLevelBox; }
    QWidget* SliderFrame() const { return m_pSliderFrame; }

    // The built-in favourites as profile records.
    static std::vector<ColourPreset> BuiltInPresets();

protected:
    std::string PaneTitleText() override;
    bool UpdatePaneEnabled(int32_t liveApplicationMode, int32_t liveOperationFlag) override;
    bool PaneEnabled() const override { return m_pane.Enabled(); }
    void SyncControls() override;
    void OnStepKey(PickerStepKey key) override;
    void OnSliderWheel(int delta, bool shift) override;
    void Layout() override;

private:
    void Write(const std::optional<uint16_t>& level, int param);

    CIntensityPickerModel m_pane;
    CLuminositySlider* m_pSlider = nullptr;
    CCtrlEditDouble* m_pEdit = nullptr;
    QWidget* m_pPercentLabel = nullptr;
    QCheckBox* m_pIgnoreBox = nullptr;
    QCheckBox* m_pLastLevelBox = nullptr;
};
