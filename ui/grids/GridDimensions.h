#pragma once
// The layout record of a grid view: column widths and row heights for the
// normal and the transposed orientation, the table of cell formats, the
// transposed state and the sort state, kept as one line of text under the
// view's name between runs.
#include <cstdint>
#include <string>
#include <vector>

#include "ui/grids/GridCellFormat.h"
#include "ui/grids/GridMetrics.h"

class CRegMgrGrid;

struct GridSizeEntry {
    int32_t size = 0;    // pixels
    int32_t minimum = 0; // pixels; a size set here is at least this
};

class CGridDimensions {
public:
    // The screen rectangle of the grid's parent window, stored with the sizes.
    struct WindowRect {
        int32_t left = 0;
        int32_t top = 0;
        int32_t right = 0;
        int32_t bottom = 0;
    };

    static constexpr int32_t kDefaultWidth = 35;
    static constexpr int32_t kMinimumWidth = 24;
    static constexpr int32_t kDefaultHeight = 22;
    static constexpr int32_t kMinimumHeight = 20;
    static constexpr int32_t kNoSortColumn = 100;

    CGridDimensions() = default;
    virtual ~CGridDimensions() = default;

    // Forgets the tables, copies the metrics when given and keeps each count
    // whose count mode is 1.
    bool Init(const GridMetrics* metrics, int columnCount, int rowCount);
    // Sizes the tables for the metrics and the creation counts; an unbounded
    // grid holds as many columns as fit across a screen of screenWidth pixels.
    void Allocate(int firstColumnMinimum, int screenWidth);
    void ResetSizes(int firstColumnMinimum);

    int32_t GetColumnWidth(int index) const;
    int32_t GetRowHeight(int index) const;
    void SetColumnWidth(int index, int32_t width);
    void SetRowHeight(int index, int32_t height);
    int32_t GetMinimumWidth(int index) const;
    // Raises the minimum of a width entry of one orientation (the index limited
    // to the last entry), and its size with it: a view whose cells need that
    // room to show their values keeps it whatever was stored or dragged.
    void RaiseMinimumWidth(int index, int32_t minimum, bool transposedOrientation);

    // Null without a table; otherwise the position limited to the table, its
    // valid flag telling whether it lay inside.
    GridCellFormat* GetCellFormat(int column, int row);

    // Kind 0: one position; 1: along the display row from the column to the
    // table's end; 2: down the display column from the row to the table's end.
    void SetCellRotation(int column, int row, int32_t rotation, int kind);
    void SetCellVAlign(int column, int row, int32_t align, int kind);
    void SetCellCentred(int column, int row, bool centred, int kind);

    // Turns the format table on every call; callers pass the opposite state.
    void SetTransposed(bool transposed);
    void Transpose();

    // The stored text of the sizes, as Write stores it.
    std::string ComposeText(const WindowRect& placement) const;
    // Takes the sizes from a stored text; a malformed text is logged and the
    // default sizes return. Gives the number of token reads, those at the
    // text's end included; the reading stops there, whatever counts the text holds.
    int ParseText(const std::string& text);

    // Through the store, under the view name; nothing with an empty name.
    virtual void Write(CRegMgrGrid& store, const WindowRect& placement) const;
    virtual void Read(const CRegMgrGrid& store);

    void SetViewName(const std::string& name) { m_ViewName = name; }
    const std::string& GetViewName() const { return m_ViewName; }
    bool IsTransposed() const { return m_Transposed != 0; }
    const GridMetrics& GetMetrics() const { return m_Metrics; }
    GridMetrics& Metrics() { return m_Metrics; }
    const WindowRect& GetReadPlacement() const { return m_ReadPlacement; }

    int32_t GetColumnCapacity() const { return m_ColumnCapacity; }
    int32_t GetRowCapacity() const { return m_RowCapacity; }
    int32_t GetCreationColumnCount() const { return m_CreationColumns; }
    int32_t GetCreationRowCount() const { return m_CreationRows; }
    const std::vector<GridSizeEntry>& GetWidths() const { return m_Widths; }
    const std::vector<GridSizeEntry>& GetHeights() const { return m_Heights; }
    const std::vector<GridSizeEntry>& GetTransposedWidths() const { return m_TransposedWidths; }
    const std::vector<GridSizeEntry>& GetTransposedHeights() const { return m_TransposedHeights; }

private:
    void ResetEntrySizes(int firstColumnMinimum);
    void MarkHeaders();
    template <typename Apply>
    void ApplyFormat(int column, int row, int kind, Apply apply);

    uint8_t m_Transposed = 0;
    int32_t m_CreationColumns = 0;
    int32_t m_CreationRows = 0;
    int32_t m_ColumnCapacity = 1;
    int32_t m_RowCapacity = 1;
    std::vector<GridSizeEntry> m_TransposedWidths;
    std::vector<GridSizeEntry> m_Widths;
    std::vector<GridSizeEntry> m_TransposedHeights;
    std::vector<GridSizeEntry> m_Heights;
    GridMetrics m_Metrics;
    std::vector<std::vector<GridCellFormat>> m_Formats; // [column][row]
    std::string m_ViewName;
    WindowRect m_ReadPlacement;
};
