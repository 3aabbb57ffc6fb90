#pragma once
// The read-only grid of one history log: a row per entry with the log's own
// columns, headers and texts. It follows the log as entries arrive, keeping
// the newest row in view unless the log's view is paused; it clears the log
// after one question and titles its pane through its owner frame.
//
// Threads: the log notifies on whatever thread added the entry; that half
// only records the codes, except for the removal of the log, which drops the
// log and the observed node under the global system lock. Every read of the
// log or of the observed node takes that lock and checks that the node is
// still alive, so a log a model thread deleted is never used. Everything
// else runs on the main thread.
#include <cstdint>
#include <string>
#include <vector>

#include "ui/grids/GridMetrics.h"
#include "ui/grids/HistoryLogLink.h"
#include "ui/grids/WorkshopGridView.h"

class CHistoryBaseDE;
class CHistoryDockingFrame;
class CXNode;
class QScreen;

class CHistoryUIView : public CWorkshopGridView {
    Q_OBJECT
public:
    static constexpr uint16_t kHistoryViewKind = 3;
    static constexpr uint32_t kClearTitleText = 1248;
    static constexpr uint32_t kClearQuestionText = 964;
    static constexpr uint32_t kClearQuestionStyle = 0x24; // Yes and No, question icon

    explicit CHistoryUIView(QWidget* parent = nullptr);
    ~CHistoryUIView() override;

    // The window's creation: lays the grid out for the log, asks the node to
    // stream and sets the texts. -1 (reported) without a log.
    int32_t Create(const QScreen* screen);
    bool IsCreated() const { return m_bCreated; }
    // The window's destruction handling: stops observing, leaves the
    // registry and tells the node to stop streaming. The destructor runs it
    // when nobody did.
    void Destroy();

    // Observes the log instead of the one shown before (null: none) and lays
    // the grid out for its columns.
    void SetHistoryLog(CHistoryBaseDE* log);
    // Freezes or unfreezes the log's view and asks the node to stream again.
    void SetPaused(bool paused);
    // The log's paused flag; a view without a log counts as paused.
    bool IsPaused() const;
    // The node whose history is shown (null for a log without a node).
    void SetObservedNode(CXNode* node);
    void SetOwnerFrame(CHistoryDockingFrame* frame);
    CHistoryDockingFrame* OwnerFrame() const;

    // The pane caption's parts as the view sees them now.
    struct CaptionSource {
        bool paused = true;
        bool hasNode = false;
        std::string nodeFullName;
        bool hasLog = false;
        std::string recordText;
        std::string logFileText;
    };
    CaptionSource GetCaptionSource() const;
    // Whether the log and the observed node are there (and alive).
    bool HasLog() const;
    bool HasObservedNode() const;

    // CGridViewBase
    void RecalcLayout(bool scrollToEnd) override;
    bool DeletesRowObjects() override { return true; }
    int32_t GetColumnCount() override;
    int32_t GetRowCount() override;
    bool IsCellEditable(const GridCellHit& hit) override;
    // Asks, then clears the whole log (not only the selected rows).
    void DeleteSelectedObjects() override;
    void RefreshGrid() override;
    void GetCellTextData(std::string* text, QColor* colour, int32_t col, int32_t row, int32_t purpose,
                         int32_t request) override;
    void GetColumnHeaderText(std::string* text, int32_t col, int32_t row, int32_t purpose) override;

    // CWorkshopGridView: a history row never stands for a node; the observed
    // node is handed over only while Shift is held.
    CXNode* GetSelectedNode() override;
    int32_t GetSelectedNodes(std::vector<CXNode*>* nodes) override;
    bool HasSelectedRowNode() override;

    // CObserver
    void ObserverNotify(uint32_t low, uint32_t high, void* payload) override;
    void OnLanguageChange() override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    // The log when it is set and alive; the caller holds the global system lock.
    CHistoryBaseDE* LogLocked() const { return m_Link.LogLocked(); }

private:
    // The log's column count and title as the grid's layout takes them.
    void LoadLogDimensions(const QScreen* screen, bool create);
    // The main-thread half of a log change: lay out, then the caption.
    void FollowLog();

    CHistoryLogLink m_Link{*this};
    CHistoryDockingFrame* m_pOwnerFrame = nullptr; // main thread
    GridMetrics m_Metrics;
    bool m_bCreated = false;
    bool m_bDestroyed = false;
    bool m_bRegistered = false;
};
