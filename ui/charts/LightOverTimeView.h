#pragma once
// The view inside the Light-over-Time pane: the "LoT" chart of one routing
// entry in a Light-over-Time chart container that fills the view. The colour
// pickers edit the chart's current point through it. What it decides is
// CLightOverTimeViewModel's; the window only adapts it.
#include <QWidget>

#include <cstdint>
#include <memory>
#include <vector>

#include "ui/charts/LightOverTimeViewModel.h"
#include "ui/colour/LoTPickerTarget.h"

class CLightOverTimeDockingFrame;
class CLoTChartContainer;

class CLightOverTimeView : public QWidget, public ILoTPickerTarget, public ILightOverTimeViewHost {
    Q_OBJECT
public:
    explicit CLightOverTimeView(QWidget* parent = nullptr);
    ~CLightOverTimeView() override;

    CLightOverTimeViewModel& Model() { return *m_pModel; }
    CLoTChartContainer& Container() { return *m_pContainer; }
    // The pane around the view (not owned); null for none.
    void SetFrame(CLightOverTimeDockingFrame* frame) { m_pFrame = frame; }

    // The colour pickers' calls.
    int GetCurrentPoint(std::vector<ColourValue>& colours, uint16_t& level) override;
    void SetCurrentPointLevel(double level) override;
    void SetCurrentPointColour(const ColourValue& colour) override;
    void OnChartPointChanged(bool full) override;
    void SelectChartPoint(int index) override;
    void SetChartCurrentPointColour(const ColourValue& colour) override;
    CSubject* GetPickerSubject() override;

    // A curve needs room to be read and dragged: the dock is never squeezed
    // to a line by the panes it shares the edge with.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    // The focus lands on the chart container (the view's focus proxy): its
    // focus is the pane's.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void RepaintNow() override;
    void UpdatePaneCaption() override;
    void FrameLanguageChange() override;
    uint32_t PickerRef() override;

    CLightOverTimeDockingFrame* m_pFrame = nullptr;
    CLoTChartContainer* m_pContainer; // a child of the view
    std::unique_ptr<CLightOverTimeViewModel> m_pModel;
};
