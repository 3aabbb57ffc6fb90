#pragma once
// The identify pane: a picture of the subject's product above a tree of the
// view model's items (the device, the identification style buttons and the
// settings). The model decides; this window shows its items, puts the style
// buttons over their rows and hands the user's changes back to it.
#include <QPointer>

#include <cstdint>
#include <map>

#include "foundation/Observer.h"
#include "ui/grids/IdentifyViewModel.h"
#include "ui/kit/BrenikView.h"
#include "ui/kit/PaneCommandTarget.h"

class CXNode;
class QTreeWidget;
class QTreeWidgetItem;

class CIdentifyView : public CBrenikView, public CObserver, public IPaneCommandTarget {
public:
    static constexpr int32_t kPaneId = 51458;
    static constexpr uint32_t kViewType = 28;
    static constexpr int kPictureHeight = 140;
    static constexpr int kPictureTop = 10;
    static constexpr uint32_t kCaptionText = 991;

    explicit CIdentifyView(QWidget* parent = nullptr);
    ~CIdentifyView() override;

    void SetNode(CXNode* node, bool force) { m_Model.SetNode(node, force); }
    void StopIdentify() { m_Model.StopIdentify(); }
    void CancelToggling() { m_Model.CancelToggling(); }
    void ToggleIdentifyItem(CXNode* node) { m_Model.ToggleIdentifyItem(node); }
    void RefreshDevice() { m_Model.RefreshDevice(); }
    void OnGridNotifyHelper(CXTPPropertyGridItem* item, uint32_t id) { m_Model.OnGridNotifyHelper(item, id); }
    void ApplyLanguageTexts();

    // IPaneCommandTarget: the view takes no commands of its own.
    void OnForwardCommand(int32_t /*wParam*/, int32_t /*lParam*/) override {}
    void OnPaneCommand(int32_t /*commandId*/) override {}
    uint32_t GetViewType(const void*& node) override;

    void OnLanguageChange() override { ApplyLanguageTexts(); }
    // Only the pump's call (no payload) acts.
    void ObserverNotify(uint32_t low, uint32_t high, void* payload) override;

    CIdentifyViewModel& Model() { return m_Model; }
    QTreeWidget* Tree() const { return m_pTree; }
    // The row of a model item; null for one the tree does not show.
    QTreeWidgetItem* RowOf(const CXTPPropertyGridItem* item) const;

    // The children are placed by hand, so the dock learns the room the view
    // needs from these: the picture and a few rows of items at least.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void FillTree();
    // The rows show the items' present texts and visibility; the buttons follow.
    void RefreshRows();
    void PlaceButtons();
    void OnRowChanged(QTreeWidgetItem* row, int column);

    CIdentifyViewModel m_Model;
    QTreeWidget* m_pTree = nullptr;
    std::map<const CXTPPropertyGridItem*, QTreeWidgetItem*> m_Rows;
    bool m_bFilling = false;
    bool m_bRegistered = false;
};
