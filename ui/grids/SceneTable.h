#pragma once
// The scene table pane: one row per scene of the scene context's group, one
// column per output device, each cell the level (and colour) that device
// takes in that scene. Typing or pasting a level starts a live scene edit;
// store, discard or leaving the scene ends it. The rules are SceneCellText's
// and SceneTableRules'; the filter and the scene edit are CViewManager's.
// Main thread.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "foundation/ColourValue.h"
#include "ui/grids/GridMetrics.h"
#include "ui/grids/WorkshopGridView.h"
#include "ui/kit/ViewManager.h"

class QScreen;
class QToolBar;

class CSceneTable : public CWorkshopGridView, public CViewManager {
    Q_OBJECT
public:
    static constexpr int kPaneId = 51442;
    static constexpr uint32_t kIconAvailable = 918;
    static constexpr uint32_t kIconEditing = 924;
    static constexpr uint32_t kIconNotAvailable = 917;

    // Commands of the table's toolbar.
    static constexpr int32_t kCmdShowGroups = 51631;
    static constexpr int32_t kCmdFilterByGroup = 51632;
    static constexpr int32_t kCmdFilterByNode = 51633;
    static constexpr int32_t kCmdLockFilter = 51634;
    static constexpr int32_t kCmdDecimals = 51640;
    static constexpr int32_t kCmdStore = 52883;
    static constexpr int32_t kCmdDiscard = 52884;
    static constexpr int32_t kCmdCopyLevels = 52000;
    static constexpr int32_t kCmdCopyColours = 52001;
    static constexpr int32_t kCmdCopyBoth = 52002;
    static constexpr int32_t kCmdPasteLevels = 52003;
    static constexpr int32_t kCmdPasteColours = 52004;
    static constexpr int32_t kCmdPasteBoth = 52005;

    // What the table asks of the main frame; the frame sets it.
    struct FrameLink {
        // Recalls a scene word with a fade and the Shift key state.
        std::function<bool(uint32_t word, uint32_t fade, bool shift)> recallScene;
    };

    explicit CSceneTable(QWidget* parent = nullptr);
    ~CSceneTable() override;
    // The grid and its toolbar; 0 on success.
    int32_t Create(const QScreen* screen);
    void SetFrameLink(FrameLink link) { m_Link = std::move(link); }

    // The process-wide choice of one decimal for whole percentages.
    static bool ShowsDecimals();
    static void SetShowsDecimals(bool on);

    // Scrolls the columns so that node's is the first visible; false when absent.
    bool SelectColumnObject(CXNode* node);
    void RecallSceneForRow(int32_t column, int32_t row, uint32_t fade, bool shift);
    // The colour pickers edit the devices of the selection's first row in its
    // scene: every column of the ranges that hold that row.
    void UpdatePickersFromSelection();
    uint32_t SceneWordOfRow(int32_t row) const;
    // The row of the scene context's scene; row 0 when there is no scene.
    int32_t RowOfSceneContext();
    // Selects one data cell by model position, scrolling it into view.
    void SelectModelCell(int32_t column, int32_t row);
    // The picture number the row header shows, 0 for none.
    uint32_t RowHeaderIcon(int32_t row) const;
    // A table command: true when the table took it.
    bool RunCommand(int32_t command);
    bool IsCommandEnabled(int32_t command) const;
    bool IsCommandChecked(int32_t command) const;

    // CViewManager
    void ClearVector() override;
    void SetViewNode(CXNode* node) override;
    void RebuildView(bool force) override;
    void DisplayScene(uint32_t endEdit, bool skipOnce) override;
    CXNode* GetColumnObject(uint32_t index) override;
    void FinishEdit(bool apply, bool endEditorFirst) override;
    void FinishInPlaceEdit(bool apply, bool endEditorFirst) override { FinishEdit(apply, endEditorFirst); }
    bool IsDuringEdit() override { return IsEditorActive(); }
    bool IsEditContentChanged() override;
    void CancelInPlaceEdit() override { FocusActiveEditor(); }

    // CGridViewBase
    int32_t GetColumnCount() override;
    int32_t GetRowCount() override;
    void GetCellTextData(std::string* text, QColor* colour, int32_t col, int32_t row, int32_t purpose,
                         int32_t request) override;
    void GetColumnHeaderText(std::string* text, int32_t col, int32_t row, int32_t purpose) override;
    void GetRowHeaderText(std::string* text, int32_t col, int32_t row, int32_t purpose) override;
    void GetCornerHeaderText(std::string* text, int32_t col, int32_t row, int32_t purpose) override;
    // The first header row names each column's router: the export keeps it.
    bool ExportsFirstHeaderRow() const override { return true; }
    int32_t GetTextAlign(GridCellKind kind) override;
    CBitmapPainting* GetRowHeaderBitmap(int32_t col, int32_t row) override;
    bool GetRowHeaderToolTipData(std::string* text, int32_t col, int32_t row) override;
    void PreparePaint() override;
    void NotifyBeginPaintGrid() override;
    void ObserverNotify(uint32_t low, uint32_t high, void* payload) override;
    void OnLanguageChange() override { ApplyLanguageTexts(); }

    bool IsCellCharValid(int32_t col, int32_t row, char32_t* character) override;
    bool IsCellTextValid(int32_t col, int32_t row, std::string* text) override;
    // a: pasted, b: force, c: the parts (1 level, 2 colour).
    void SetCellText(const std::string& text, int32_t col, int32_t row, int32_t a, int32_t b, int32_t c) override;
    void ClearCell(int32_t modelColumn, int32_t modelRow) override;
    void SetColumnHeaderText(const std::string& text, int32_t col, int32_t row, int32_t a) override;
    void SetRowHeaderText(const std::string& text, int32_t col, int32_t row, int32_t a) override;
    bool IsCellEditable(const GridCellHit& hit) override;
    bool CanBeginEdit(const GridCellHit& hit, QPoint data, const std::string& text, const QRect& cell) override;
    bool CanChangeSelection(bool header, const GridCellHit& hit, bool firstDisplayColumn,
                            bool firstDisplayRow) override;
    void NotifyEscape() override;
    bool ConfirmDelete(const GridCellHit& first, const GridCellHit& last, int32_t* stop) override;
    void NotifyDeleteComplete() override;
    bool CanPasteText(int32_t textColumns, int32_t textRows, int32_t selectionColumns, int32_t selectionRows,
                      int32_t modelColumn, int32_t modelRow, GridCellKind kind) override;
    bool NotifyPasteComplete(int32_t textColumns, int32_t textRows, int32_t selectionRows, int32_t selectionColumns,
                             int32_t modelColumn, int32_t modelRow, GridCellKind kind) override;
    void GetContextMenuItems(std::vector<MenuItem>& items) override;
    CXNode* GetColumnHeaderNode(int32_t column, int32_t row) override;
    void OnPaneCommand(int32_t commandId) override;
    // Data cells and row headers give the pickers the selection; a column
    // header gives them nothing to edit.
    void SelectCell(bool hasSelection, bool multiCell, int32_t modelColumn, int32_t modelRow, GridCellKind kind,
                    bool wholeRows, bool wholeColumns, int32_t argument) override;

    // A dropped or pasted reference to a system root, router, subnet or device
    // binds the table to that node when apply is set; any other is refused.
    using CWorkshopGridView::DropObjectRef;
    bool DropObjectRef(uint32_t objectRef, bool apply);
    // The clipboard's object references bind the table; without any, its text pastes levels.
    void PasteObjectRefs() override;
    Qt::DropAction DragOverObjectRefs(const QMimeData* data, const QPoint& point,
                                      Qt::KeyboardModifiers modifiers) override;
    bool DropObjectRefs(const QMimeData* data, const QPoint& point) override;

    // The level, colour and whether the cell shows a colour (block 0 only).
    bool GetSceneCellColour(ColourValue* colour, uint16_t* level, int32_t col, int32_t row);

protected:
    void PaintCellBackground(QPainter& painter, GridCellFormat& format, const GridCellHit& hit, QRect* cell) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void ApplyLanguageTexts();
    // A cell's level and colour for showing.
    uint16_t CellLevel(uint32_t index, uint32_t word, ColourValue& colour);
    void BuildToolBar();
    void UpdateToolBar();
    void BeginSceneEditAt(const GridCellHit& hit);
    void SelectFirstLevelColumn();
    void RebuildVisibleColumns();
    bool IsEditedRow(int32_t row) const;
    static bool IsLiveWithMode();

    GridMetrics m_Metrics;
    std::string m_ViewName = "Scene Table";
    FrameLink m_Link;
    uint8_t m_SkipNextScroll = 0;
    uint8_t m_KeepSelection = 0;
    uint16_t m_LastShownCode = 0xFFFF;
    CXNode* m_pViewNode = nullptr;
    CXNode* m_pRememberedNode = nullptr; // under m_csNotify
    std::vector<int32_t> m_VisibleColumns;
    std::unique_ptr<CBitmapPainting> m_IconAvailable;
    std::unique_ptr<CBitmapPainting> m_IconEditing;
    std::unique_ptr<CBitmapPainting> m_IconNotAvailable;
    QToolBar* m_pToolBar = nullptr;
    bool m_bRegistered = false;
    bool m_bCreated = false;
};
