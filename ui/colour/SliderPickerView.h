#pragma once
// The picker panes whose value stands on one vertical slider: the slider in
// its frame at the left, a column of description, edits and boxes beside it
// and the favourites at the right. This part holds what those panes do alike
// (the slider's wiring and place, the step keys, the wheel, the enabled
// state); each pane keeps its own model and controls.
#include <cstdint>
#include <initializer_list>

#include <QString>

#include "ui/colour/GradientSlider.h"
#include "ui/colour/PickerView.h"

class CColorStaticST;
class CCtrlEditDouble;

class CSliderPickerView : public CPickerView {
public:
    // The client is taken as at least this large; it is also the scroll size.
    static constexpr int kMinimumWidth = 268;
    static constexpr int kMinimumHeight = 368;

    // ---- CPickerView --------------------------------------------------------------
    bool UpdateEnabledState() override;
    // The title follows the attachment.
    bool SetLoTAttachment(bool sceneEditMode, int lotSource) override;

    // The change handler of the slider, the edits and any other sender.
    virtual void OnValueChanged(int controlId, int param) = 0;

protected:
    static constexpr unsigned kValueChangedMessage = CGradientSlider::kPickerValueChangedMessage;
    // The control column beside the slider and its rows.
    static constexpr int kColumnLeft = 60;
    static constexpr int kControlColumnWidth = 80;
    static constexpr int kControlRowHeight = 18;
    static constexpr double kControlPointSize = 8.0;
    // Where the favourites column ends when the client is wide enough, before the scroll bar.
    static constexpr int kFavouritesRight = 258;

    CSliderPickerView(CPickerViewModel::PaneKind kind, QWidget* parent);

    static QString Text(uint32_t id);
    // The control id the frame and the tests find a control by.
    static void SetId(QWidget* widget, int id);
    // A centred static text in the control column.
    static CColorStaticST* MakeLabel(QWidget* parent, const char* name, uint32_t textId, int id, bool wrap);
    // A centred edit that reports each commit to OnValueChanged.
    CCtrlEditDouble* MakeEdit(const char* name, int id, int decimals, double minimum, double maximum);
    // The edit shows value unless it already does.
    static void ShowEditValue(CCtrlEditDouble* edit, double value);

    // The frame around the slider, made before the slider so that it stands behind it.
    void MakeSliderFrame(const char* name, int id);
    // Names and wires the pane's slider: its changes and its wheel reach the pane.
    void AdoptSlider(CGradientSlider* slider, const char* name, uint32_t titleText, int sliderId);
    void AdoptDescription(QWidget* description) { m_pDescription = description; }
    // Nothing reaches the pane any more: an edit that holds the focus commits
    // its value when it loses it, which happens while the base part is taken down.
    void Detach(std::initializer_list<CCtrlEditDouble*> edits);

    // The slider, its frame, the description, the favourites and controls are shown or hidden.
    void ShowControls(bool shown, std::initializer_list<QWidget*> controls);
    // Places the slider, its frame and the description; the y below the description.
    int LayoutSliderColumn();
    // Places a label with its edit below it from y; the y below the edit.
    static int LayoutLabelledEdit(QWidget* label, QWidget* edit, int y);
    // The favourites stand beside the slider, from its top to its bottom, up to right.
    void LayoutFavouritesColumn(int right);

    // ---- What the panes supply ------------------------------------------------------
    // The pane model takes the frame's live state; whether the pane takes input.
    virtual bool UpdatePaneEnabled(int32_t liveApplicationMode, int32_t liveOperationFlag) = 0;
    virtual bool PaneEnabled() const = 0;
    // The controls show the pane model's state.
    virtual void SyncControls() = 0;
    // A step key, when the pane takes input.
    virtual void OnStepKey(PickerStepKey key) = 0;
    // The wheel over the slider.
    virtual void OnSliderWheel(int delta, bool shift) = 0;
    virtual void Layout() {}

    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    QWidget* m_pSliderFrame = nullptr;
    QWidget* m_pDescription = nullptr;
    bool m_bSyncing = false;

private:
    CGradientSlider* m_pSliderControl = nullptr;
};
