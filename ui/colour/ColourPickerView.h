#pragma once
// The chromaticity picker pane (51449): the CIE diagram in which the user
// picks an x, y for the selection, the before-and-after sample, the ignore,
// outside-gamut and grid boxes and the xy favourites. The decisions are
// CColourPickerViewModel's and the base's; this class creates and lays out
// the controls, forwards their events and shows what the models hold.
#include <memory>
#include <string>
#include <vector>

#include "ui/colour/ColourPickerViewModel.h"
#include "ui/colour/PickerView.h"

class CCCTSample;
class CColorSpaceCtrl;
class CColorStaticST;
class QCheckBox;

class CColourPickerView : public CPickerView {
public:
    explicit CColourPickerView(QWidget* parent = nullptr);
    ~CColourPickerView() override;

    CColourPickerViewModel& PaneModel() { return *m_pPaneModel; }
    CColorSpaceCtrl* Diagram() const { return m_pDiagram; }
    CColorStaticST* DiagramCaption() const { return m_pDiagramCaption; }
    CCCTSample* Sample() const { return m_pSample; }
    CColorStaticST* BeforeLabel() const { return m_pBeforeLabel; }
    CColorStaticST* AfterLabel() const { return m_pAfterLabel; }
    QCheckBox* IgnoreBox() const { return m_pIgnoreBox; }
    QCheckBox* OutsideGamutBox() const { return m_pOutsideGamutBox; }
    QCheckBox* GridBox() const { return m_pGridBox; }

    // ---- CPickerView ---------------------------------------------------------------
    bool UpdateEnabledState() override;
    void UpdateControlsVisibility() override;
    void ShowSelectionValue() override;
    void ReReadDeviceValue(CDevice& device) override;
    int SetPickerSelection(const std::vector<uint32_t>& refs, uint32_t sceneWord, int colourType) override;
    bool SetLoTAttachment(bool sceneEditMode, int lotSource) override;
    void ApplyFavourite(const ColourPreset& preset) override;
    void AddFavourite() override;

    // The built-in presets with the names of the user-interface language.
    static std::vector<ColourPreset> BuiltInPresets();

protected:
    std::string PaneTitleText() override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    class DiagramAdapter;

    void CreateControls();
    void OnPicked(int controlId, int param);
    void OnBox(int id);
    void LayoutControls();
    // The windows show what the pane's model now holds.
    void ShowModel();
    void SaveSettings();

    std::unique_ptr<DiagramAdapter> m_pDiagramAdapter;
    std::unique_ptr<CColourPickerViewModel> m_pPaneModel;
    CColorSpaceCtrl* m_pDiagram = nullptr;
    CColorStaticST* m_pDiagramCaption = nullptr;
    CCCTSample* m_pSample = nullptr;
    CColorStaticST* m_pBeforeLabel = nullptr;
    CColorStaticST* m_pAfterLabel = nullptr;
    QCheckBox* m_pIgnoreBox = nullptr;
    QCheckBox* m_pOutsideGamutBox = nullptr;
    QCheckBox* m_pGridBox = nullptr;
    // The modifiers of the last mouse event on the diagram: Ctrl on a drag
    // writes the chart's current point.
    bool m_bCtrlOnDiagram = false;
};
