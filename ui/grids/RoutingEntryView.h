#pragma once
// The grid of one routing-entry or schedule container: a row per entry that
// passes the Ctrl+F filter, in eight columns chosen by column kind, sorted by
// a header double-click. Names and reference numbers are edited in place,
// rows deleted after one question, entries copied, dragged and pasted as
// object references, inserted through the insert commands, and written to or
// made from a JSON template. A 10-second timer asks the routers for the live
// data of the entries on screen. The decisions are the Qt-free rules'
// (RoutingEntryFilter, RoutingEntrySort, RoutingEntryColours,
// RoutingEntryEdits, RoutingEntryTemplates); this window adapts them.
//
// Threads: a subject's notification with a payload may come on any thread;
// that half only records codes, reads the watched nodes under the observer's
// lock and clears the selected node with one store. Everything else runs on
// the main thread, taking the global system lock, then the container's node
// lock, then the observer's lock.
#include <QTimer>

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ui/grids/GridMetrics.h"
#include "ui/grids/NodeList.h"
#include "ui/grids/RoutingEntryFilter.h"
#include "ui/grids/RoutingEntryRecord.h"
#include "ui/grids/RoutingEntrySort.h"
#include "ui/grids/WorkshopGridView.h"

class CBitmapPainting;
class CXNode;
class QScreen;

class CRoutingEntryView : public CWorkshopGridView {
    Q_OBJECT
public:
    static constexpr int32_t kColumnCount = 8;
    static constexpr int32_t kTimerId = 1234;
    static constexpr int32_t kTimerPeriodMs = 10000;
    static constexpr int32_t kFirstColumnMinWidth = 40;
    static constexpr uint32_t kFirstFreeAddress = 0xFFFF;
    // Command numbers.
    static constexpr int32_t kShowInLoTViewCommand = 52957;
    static constexpr int32_t kCreateTemplateCommand = 51675;
    static constexpr int32_t kCreateFromTemplateCommand = 51676;
    static constexpr int32_t kRenameCommand = 51817;
    static constexpr int kLoTPane = 51472;
    static constexpr uint32_t kColourSequencerSubFamily = 56;

    ~CRoutingEntryView() override;

    // The window's creation: the grid under the view name, the rows, the
    // timer and the texts. -1 when the grid cannot be made.
    int32_t Create(const QScreen* screen);
    bool IsCreated() const { return m_bCreated; }

    // Shows the container's entries (null: none), rebuilt on the next pump.
    void SetObservedNode(CXNode* container);
    CXNode* ObservedNode() const { return m_pObservedNode; }
    // Selects the node's row and scrolls it into view; nothing (false) when
    // no shown row has it.
    bool SelectNode(CXNode* node) override;
    void RefreshRoutingEntries(bool keepEntries, bool clearSelection);

    // The Ctrl+F filter with the dialog's text, as the dialog's OK sets it.
    void ApplyFilterText(const std::string& text);
    // Escape: every entry shows again.
    void ShowAllEntries();
    const RoutingEntryFilter& Filter() const { return m_Filter; }
    const std::string& LastFilterText() const { return m_LastFilterText; }

    // The entries in sort order and the shown rows.
    const CNodeList& Entries() const { return m_Entries; }
    const CNodeList& Rows() const { return m_Rows; }
    // The text of a data cell; empty for a row without an entry.
    std::string CellText(int32_t column, int32_t row);

    // The pane's title: the caption for the shown container.
    virtual void UpdateTitle();
    // The caption UpdateTitle gives the pane.
    std::string Caption();
    virtual void CollectEntries();
    void ShowSelectedInLoTView();
    virtual bool ShowLoTViewAndUpdate(CXNode* node);
    virtual void SortList() = 0;
    virtual int32_t GetColumnKind(int32_t column) = 0;
    virtual void InsertEntry(int32_t command);
    virtual void OnCreateTemplate();
    // The chosen template file of the save or open dialog; empty when cancelled.
    std::string ChooseTemplateFile(bool open);
    virtual void OnCreateFromTemplate();
    // The number of entries made.
    virtual uint32_t CreateFromTemplate(const std::string& path);
    // The timer's work; public so that a test drives it without waiting.
    void OnTimer();

    // The background of a row's cells; none for a missing or built-in entry.
    virtual std::optional<uint32_t> GetCellColour(int32_t row);
    using CGridViewBase::GetCellColour;

    // CGridViewBase
    void RecalcLayout(bool scrollToEnd) override;
    void GetContextMenuItems(std::vector<MenuItem>& items) override;
    bool ConfirmDelete(const GridCellHit& first, const GridCellHit& last, int32_t* answer) override;
    bool GetCellToolTipData(std::string* text, int32_t col, int32_t row) override;
    int32_t GetColumnCount() override;
    int32_t GetRowCount() override;
    bool NotifyGridDoubleClickCell(const GridCellHit& hit) override;
    bool IsCellEditable(const GridCellHit& hit) override;
    void EditCopy() override;
    void PasteText(const QMimeData* data, int32_t pasteFlag) override;
    void PasteObjectRefs() override;
    void SetCellText(const std::string& text, int32_t col, int32_t row, int32_t a, int32_t b, int32_t c) override;
    void NotifyBeginPaintGrid() override;
    void BeginPaintNewRow(int32_t absoluteRow) override;
    void GetCellTextData(std::string* text, QColor* colour, int32_t col, int32_t row, int32_t purpose,
                         int32_t request) override;
    void GetColumnHeaderText(std::string* text, int32_t col, int32_t row, int32_t purpose) override;
    void DoBeginDrag() override;
    int32_t OnGridCommand(int32_t command, int32_t mode) override;

    // CWorkshopGridView
    CXNode* QuerySelectedNode(bool flag) override;
    bool IsPropertiesSource() override { return true; }
    bool DropObjectRef(uint32_t objectRef, uint32_t count, bool apply, uint8_t flag, uint8_t* state) override;
    CXNode* GetRowNode(int32_t column, int32_t row) override;
    void UpdateOtherViews(CXNode* node, bool silent) override;
    void OnPaneCommand(int32_t commandId) override;

    // CObserver
    void ObserverNotify(uint32_t low, uint32_t high, void* payload) override;
    void OnLanguageChange() override;
    virtual void ApplyLanguageTexts();

    // The pending codes the pump will hand over.
    uint32_t PendingLowCodes() const;

protected:
    // paneId: the pane the view stands in, which takes its title.
    CRoutingEntryView(RoutingEntryViewKind kind, const char* viewName, uint16_t viewKind, int paneId,
                      QWidget* parent);
    int PaneId() const { return m_PaneId; }

    RoutingEntryViewKind RuleKind() const { return m_RuleKind; }
    RoutingEntrySort::State SortState();
    // The program's own node's routing-entry container (scheduler false) or
    // schedule container; the caller holds the global system lock.
    static CXNode* LocalContainer(bool scheduler);
    // A dropped reference: a router (or a system root's workgroup) or a
    // container of the view's kind shows that container; an entry of the
    // view's kind copies its settings onto the selected entry (or into the
    // observed container); anything else is refused.
    bool DropOntoView(uint32_t objectRef, uint32_t count, bool apply, uint8_t flag, uint8_t* state, const char* hint);
    // A text of the language file with its first "%s" replaced.
    static std::string FormatText(uint32_t id, const std::string& argument);

    void keyPressEvent(QKeyEvent* event) override;
    void PaintCellBitmap(QPainter& painter, GridCellFormat& format, const GridCellHit& hit, QRect* cell) override;
    void PaintCellBackground(QPainter& painter, GridCellFormat& format, const GridCellHit& hit, QRect* cell) override;

    std::string m_ViewName;
    int32_t m_ColumnCount = kColumnCount;
    CNodeList m_Entries;
    CNodeList m_Rows;
    std::array<std::unique_ptr<CBitmapPainting>, 3> m_Bitmaps; // 1026, 1102, 1103
    CXNode* m_pObservedNode = nullptr;
    std::array<std::string, kColumnCount> m_HeaderTexts;
    uint32_t m_InsertAddress = kFirstFreeAddress;
    std::string m_LastFilterText;
    RoutingEntryFilter m_Filter;

private:
    void DerivedGetCellTextData(std::string& text, QColor* colour, int32_t column, int32_t row);
    // Watches the condition an entry's condition cell names.
    void WatchCondition(CXNode* entry);
    // The single selected entry as a reference list for the clipboard or a
    // drag; empty when none or a built-in one is selected.
    std::vector<uint32_t> SelectedEntryRefs();
    void OpenFilterDialog();

    RoutingEntryViewKind m_RuleKind;
    int m_PaneId;
    GridMetrics m_Metrics;
    QTimer m_Timer;
    bool m_bCreated = false;
    bool m_bRegistered = false;
};
