#pragma once
// The rows of a report as the report control shows them, without the window:
// the columns, the records in the order they were added, and the displayed
// rows when the table is grouped by an ordered list of columns (a group row
// per distinct text of the outermost column, ordered by it, the next column's
// groups nested within, the records beneath the innermost in added order).
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct ReportColumn {
    std::string caption;
    int width = 100;
    bool hidden = false;
};

struct ReportItem {
    enum Kind { Text, Number };
    Kind kind = Text;
    // The item's value; a number item holds its number and, in value, the text it shows.
    std::string value;
    // Shown instead of the value when not empty.
    std::string caption;
    double number = 0;
    // The index of the document record the row was made from (first item).
    std::optional<uint32_t> data;

    static ReportItem MakeText(std::string value, std::optional<uint32_t> data = std::nullopt);
    static ReportItem MakeNumber(double number, std::string shown, std::optional<uint32_t> data = std::nullopt);
    // The text the control shows: the caption when there is one, else the value.
    const std::string& DisplayText() const { return caption.empty() ? value : caption; }
};

struct ReportRecord {
    std::vector<ReportItem> items;
};

struct ReportRow {
    bool isGroup = false;
    std::string groupText;    // a group row's heading
    size_t record = 0;        // a record row's position among the records
    size_t level = 0;         // a group row's nesting depth (0: outermost)
};

class CReportTable {
public:
    void AddColumn(const std::string& caption, int width);
    const std::vector<ReportColumn>& GetColumns() const { return m_Columns; }
    void SetColumnHidden(size_t column, bool hidden);

    // Appends a record; the records keep this order whatever the grouping.
    void AddRecord(ReportRecord record);
    // Room for that many records, so that adding them moves none.
    void ReserveRecords(size_t count) { m_Records.reserve(count); }
    const std::vector<ReportRecord>& GetRecords() const { return m_Records; }
    void Clear();

    // Groups the displayed rows by the column's text; nullopt: no grouping.
    void SetGroupColumn(std::optional<size_t> column);
    // The outermost grouping column; nullopt when not grouped.
    std::optional<size_t> GetGroupColumn() const;
    // Groups by the columns, outermost first; empty: no grouping.
    void SetGroupColumns(std::vector<size_t> columns) { m_GroupColumns = std::move(columns); }
    const std::vector<size_t>& GetGroupColumns() const { return m_GroupColumns; }

    // The rows as displayed: group rows and record rows.
    std::vector<ReportRow> GetRows() const;

    // The document record index a record carries in its first item; nullopt
    // when the record has no item or its first item carries none.
    std::optional<uint32_t> RecordIndexOf(size_t record) const;
    // The same for a displayed row; nullopt for a group row.
    std::optional<uint32_t> RecordIndexOf(const ReportRow& row) const;

private:
    // The rows of the members grouped from the level's column inwards.
    void AppendGroupedRows(const std::vector<size_t>& members, size_t level, std::vector<ReportRow>& rows) const;

    std::vector<ReportColumn> m_Columns;
    std::vector<ReportRecord> m_Records;
    std::vector<size_t> m_GroupColumns;
};
