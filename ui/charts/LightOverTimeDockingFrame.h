#pragma once
// The Light-over-Time pane (51472): its view and the toolbar "LoT View
// Toolbar" with the Light-over-Time commands, the colour-kind and the preset
// boxes. The routing view drives it: it shows an entry's curve, asks before
// pending edits are lost and clears for another kind of entry. What it
// decides is CLightOverTimeDockingFrameModel's. Main thread.
#include <QPointer>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "foundation/Observer.h"
#include "ui/charts/LightOverTimeDockingFrameModel.h"
#include "ui/kit/BrenikFrameWnd.h"
#include "ui/kit/PaneCommandTarget.h"

class CLightOverTimeView;
class QComboBox;
class QTimer;

class CLightOverTimeDockingFrame : public CBrenikFrameWnd,
                                   public CObserver,
                                   public ILightOverTimeDockingFrameHost,
                                   public IPaneCommandTarget {
    Q_OBJECT
public:
    static constexpr int kPaneId = CLightOverTimeDockingFrameModel::kPaneId;
    static constexpr const char* kToolbarName = "LoT View Toolbar";
    static constexpr int kViewChildId = 0xE900;

    explicit CLightOverTimeDockingFrame(QWidget* parent = nullptr);
    ~CLightOverTimeDockingFrame() override;

    // The view and the toolbar; -1 when the toolbar cannot be made.
    int32_t Create();

    CLightOverTimeView* View() const { return m_pView; }
    CLightOverTimeDockingFrameModel& Model() { return *m_pModel; }

    // The routing view's calls.
    void SetLoTNode(CXNode* node) { m_pModel->SetLoTNode(node); }
    void ConfirmPendingChanges() { m_pModel->ConfirmPendingChanges(); }
    void ClearLoTView() { m_pModel->ClearLoTView(); }
    void OnRoutingEntrySelected(CXNode* node) { m_pModel->OnRoutingEntrySelected(node); }

    // The caption of pane 51472 names the entry shown.
    void UpdatePaneCaption();
    void OnLanguageChange() override;
    // The view gained the focus: the presets are listed again and the pane
    // becomes the selection source.
    void OnViewFocus();
    // The toolbar's enabled and checked states.
    void UpdateToolbarStates();
    // The entry shown, for the frame's object references.
    void CollectObjectRefs(std::vector<uint32_t>& refs) const;

    // As the frame's active pane: its selection is the entry shown and its
    // view type the view's; it takes no forwarded commands.
    void OnForwardCommand(int32_t /*wParam*/, int32_t /*lParam*/) override {}
    void OnPaneCommand(int32_t /*commandId*/) override {}
    std::vector<uint32_t> GetPaneSelection() override;
    uint32_t GetViewType(const void*& node) override;

    QComboBox* ColourKindBox() const;
    QComboBox* PresetBox() const;

    void ObserverNotify(uint32_t low, uint32_t high, void* payload) override;

private:
    void ShowColourKindIndex(int index) override;
    void ShowPresetEntries(const std::vector<std::string>& entries) override;
    bool ChoosePresetFile(const std::string& folder, std::string& path) override;
    void RefreshChart() override;
    void AddRows();
    QComboBox* Box(int32_t commandId) const;

    CLightOverTimeView* m_pView; // the central widget
    std::unique_ptr<CLightOverTimeDockingFrameModel> m_pModel;
    QTimer* m_pIdleTimer = nullptr;
    bool m_bFilling = false; // the boxes change without the user
    bool m_bRegistered = false;
};
