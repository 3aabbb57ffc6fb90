#pragma once
// The frame inside a history pane: its one history view, the "History
// Toolbar" (resume, pause, clear, export) and the pane's caption, which
// follows the node or log shown and the pause. When the view's log goes,
// the frame tells the main frame to forget the pane; the pane stays empty.
// The decisions are HistoryFrameRules'. Main thread.
#include <cstdint>
#include <vector>

#include "ui/kit/BrenikFrameWnd.h"
#include "ui/kit/PaneCommandTarget.h"

class CHistoryBaseDE;
class CHistoryUIView;
class CXNode;

class CHistoryDockingFrame : public CBrenikFrameWnd, public IPaneCommandTarget {
    Q_OBJECT
public:
    explicit CHistoryDockingFrame(QWidget* parent = nullptr);
    ~CHistoryDockingFrame() override;

    // The pane's view; the frame takes it as its child when it is created.
    void SetHistoryView(CHistoryUIView* view);
    CHistoryUIView* HistoryView() const { return m_pView; }
    // Hands the view its log; a null log leaves the caption as it is.
    void SetHistoryNode(CHistoryBaseDE* log);
    // The node whose history the pane shows, for the caption and the stream requests.
    void ShowNodeHistory(CXNode* node);
    void SetPaneId(int paneId) { m_PaneId = paneId; }
    int PaneId() const { return m_PaneId; }

    // The window's creation: the view's window, the toolbar and the texts.
    // -1 when the view's window or the toolbar cannot be made.
    int32_t Create();

    // Gives the main frame the pane's caption and brings the buttons' states up to date.
    void RefreshCaption();
    void OnLanguageChange() override;

    // The toolbar's commands and their states; without a view every one is
    // disabled and reported.
    void ExecuteCommand(int32_t commandId);
    bool IsCommandEnabled(int32_t commandId);
    void UpdateToolbarStates();

    // Any thread: the frame's destroy handling runs later on the main thread.
    void PostDestroy();
    // Tells the main frame to forget the pane's window; once.
    void OnDestroyMessage();

    // IPaneCommandTarget: the toolbar's commands are the frame's, the rest the view's.
    void OnForwardCommand(int32_t wParam, int32_t lParam) override;
    void OnPaneCommand(int32_t commandId) override;
    CXNode* GetSelectedNode() override;
    void GetEditMenuItems(std::vector<MenuItem>& items) override;
    // The view's kind (3) and node; 0 without a view.
    uint32_t GetViewType(const void*& node) override;

private:
    bool IsToolbarCommand(int32_t commandId) const;

    CHistoryUIView* m_pView = nullptr;
    int m_PaneId = 0;
    bool m_bForgotten = false;
};
