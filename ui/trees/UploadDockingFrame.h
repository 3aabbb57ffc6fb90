#pragma once
// The frame of the upload pane: the upload tree and its "Upload Toolbar",
// whose buttons are the pane's file operations. The main frame runs them and
// says which may run now; while the pane shows, the trees indent wide.
#include <QTimer>

#include <cstdint>
#include <vector>

#include "ui/kit/BrenikFrameWnd.h"
#include "ui/kit/PaneCommandTarget.h"
#include "ui/trees/XTreeUpload.h"

class IXTreeFrame;

class CUploadDockingFrame : public CBrenikFrameWnd, public IPaneCommandTarget {
    Q_OBJECT
public:
    static constexpr const char* kToolbarName = "Upload Toolbar";
    // The menu bar's Upload popup, which the pane brings along.
    static constexpr int kUploadPopupIndex = 4;
    static constexpr int kButtonUpdateMs = 250;

    struct ToolbarRow {
        int32_t commandId;
        uint32_t iconResourceId;
        bool beginGroup;
        uint32_t textId;
    };
    static const std::vector<ToolbarRow>& ToolbarRows();

    // frame: the main frame, which is also the tree's (null: none).
    explicit CUploadDockingFrame(IXTreeFrame* frame, QWidget* parent = nullptr);
    ~CUploadDockingFrame() override;

    CXTreeUpload& Tree() { return *m_pTree; }
    // The main frame forgets the pane before it goes itself.
    void SetFrame(IXTreeFrame* frame);
    // Each button is enabled while the main frame allows its operation.
    void UpdateButtons();
    void OnLanguageChange() override;

    // IPaneCommandTarget: what the upload tree offers.
    void OnForwardCommand(int32_t wParam, int32_t lParam) override;
    void OnPaneCommand(int32_t commandId) override;
    CXNode* GetSelectedNode() override;
    std::vector<uint32_t> GetPaneSelection() override;
    bool SelectNode(CXNode* node) override;
    void GetEditMenuItems(std::vector<MenuItem>& items) override;
    uint32_t GetViewType(const void*& node) override;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void OnToolbarAction(QAction* action);
    void OnShownOrHidden(bool shown);

    CXTreeUpload* m_pTree = nullptr;
    QTimer m_ButtonTimer;
    bool m_bWide = false; // the trees indent wide for this pane
};
