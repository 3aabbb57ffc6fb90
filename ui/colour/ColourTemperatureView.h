#pragma once
// The colour-temperature picker pane (51450): the selection's correlated
// colour temperature on a vertical mirek slider over the Planckian colours,
// a mirek edit and a Kelvin edit, the ignore-colour box, the box that lets
// the slider leave the device's range, and the colour-temperature
// favourites. The decisions are CColourTemperatureViewModel's; this window
// keeps its controls in step with it and hands each write to the picker base.
#include <QCheckBox>

#include <optional>
#include <string>
#include <vector>

#include "foundation/ColourValue.h"
#include "ui/colour/ColourTemperatureViewModel.h"
#include "ui/colour/SliderPickerView.h"

class CCCTSlider;
class CCtrlEditDouble;

class CColourTemperatureView : public CSliderPickerView {
    Q_OBJECT
public:
    explicit CColourTemperatureView(QWidget* parent = nullptr);
    // Stores the outside-gamut box in the user profile.
    ~CColourTemperatureView() override;

    // ---- CPickerView --------------------------------------------------------------
    void UpdateControlsVisibility() override;
    void ShowSelectionValue() override;
    void ReReadDeviceValue(CDevice& device) override;
    int SetPickerSelection(const std::vector<uint32_t>& refs, uint32_t sceneWord, int colourType) override;
    void ApplyFavourite(const ColourPreset& preset) override;
    void AddFavourite() override;

    // UWM_PICKER_VALUE_CHANGED from the slider (30), the edits (33, 34) or another sender.
    void OnValueChanged(int controlId, int param) override;
    // The boxes' commands (36, 37).
    void OnBoxCommand(int id);

    const CColourTemperatureViewModel& PaneModel() const { return m_pane; }
    CCCTSlider* Slider() const { return m_pSlider; }
    CCtrlEditDouble* MirekEdit() const { return m_pMirekEdit; }
    CCtrlEditDouble* KelvinEdit() const { return m_pKelvinEdit; }
    QCheckBox* IgnoreBox() const { return m_pIgnoreBox; }
    QCheckBox* OutsideGamutBox() const { return m_pOutsideBox; }
    QWidget* SliderFrame() const { return m_pSliderFrame; }

protected:
    std::string PaneTitleText() override;
    bool UpdatePaneEnabled(int32_t liveApplicationMode, int32_t liveOperationFlag) override;
    bool PaneEnabled() const override { return m_pane.Enabled(); }
    void SyncControls() override;
    void OnStepKey(PickerStepKey key) override;
    void OnSliderWheel(int delta, bool shift) override;
    void Layout() override;

private:
    void Write(const std::optional<ColourValue>& colour, int param);
    // The slider window takes the model's ranges and constrain flag when they differ.
    void SyncRanges();

    CColourTemperatureViewModel m_pane;
    CCCTSlider* m_pSlider = nullptr;
    QWidget* m_pMirekLabel = nullptr;
    CCtrlEditDouble* m_pMirekEdit = nullptr;
    QWidget* m_pKelvinLabel = nullptr;
    CCtrlEditDouble* m_pKelvinEdit = nullptr;
    QCheckBox* m_pIgnoreBox = nullptr;
    QCheckBox* m_pOutsideBox = nullptr;
};
