/*
 * Turns a flat list of records into the display order of a grouped report. GetRows starts with the
 * positions of all records and hands them to AppendGroupedRows, which sorts them into groups by
 * one column and calls itself for the next until the grouping columns are used up. The records
 * themselves are never moved, so a row's record number stays an index into m_Records.
 */
#include "ui/reports/ReportTable.h"

#include <algorithm>
#include <map>

ReportItem ReportItem::MakeText(std::string value, std::optional<uint32_t> data)
{
    ReportItem item;
    item.value = std::move(value);
    item.data = data;
    return item;
}

ReportItem ReportItem::MakeNumber(double number, std::string shown, std::optional<uint32_t> data)
{
    ReportItem item;
    item.kind = Number;
    item.number = number;
    item.value = std::move(shown);
    item.data = data;
    return item;
}

void CReportTable::AddColumn(const std::string& caption, int width)
{
    m_Columns.push_back(ReportColumn{caption, width, false});
}

void CReportTable::SetColumnHidden(size_t column, bool hidden)
{
    if (column < m_Columns.size())
        m_Columns[column].hidden = hidden;
}

void CReportTable::AddRecord(ReportRecord record)
{
    m_Records.push_back(std::move(record));
}

void CReportTable::Clear()
{
    // Columns and grouping stay, so a refilled table is shown as before.
    m_Records.clear();
}

namespace {
// The key a record is grouped under: number items by their number, text items
// by their text (the record's own, not a copy).
struct GroupKey {
    bool isNumber = false;
    double number = 0;
    const std::string* text = nullptr;
    bool operator<(const GroupKey& other) const
    {
        if (isNumber != other.isNumber)
            return isNumber; // numbers before texts
        // Numbers order by value, so 2 comes before 10, which their texts would reverse. Equal
        // numbers with different texts fall through to the text comparison and form separate
        // groups.
        if (isNumber && number != other.number)
            return number < other.number;
        return *text < *other.text;
    }
};
const std::string kNoText;
} // namespace

void CReportTable::SetGroupColumn(std::optional<size_t> column)
{
    m_GroupColumns.clear();
    if (column)
        m_GroupColumns.push_back(*column);
}

std::optional<size_t> CReportTable::GetGroupColumn() const
{
    if (m_GroupColumns.empty())
        return std::nullopt;
    return m_GroupColumns.front();
}

void CReportTable::AppendGroupedRows(const std::vector<size_t>& members, size_t level, std::vector<ReportRow>& rows) const
{
    if (level >= m_GroupColumns.size()) {
        // Past the last grouping column, or with no grouping at all, the members become plain
        // record rows in the order given.
        for (size_t i : members)
            rows.push_back(ReportRow{false, {}, i, 0});
        return;
    }
    const size_t column = m_GroupColumns[level];
    std::map<GroupKey, std::vector<size_t>> groups;
    // Records of one group mostly follow each other: the last group is tried first.
    auto last = groups.end();
    for (size_t i : members) {
        GroupKey key;
        key.text = &kNoText;
        const std::vector<ReportItem>& items = m_Records[i].items;
        // A record too short to have this column goes under the empty text, together with records
        // whose text there is empty.
        if (column < items.size()) {
            key.isNumber = items[column].kind == ReportItem::Number;
            key.number = items[column].number;
            key.text = &items[column].DisplayText();
        }
        // Neither key being less means the same group. For A, A, B, A only the second record skips
        // the lookup; the fourth finds the existing A again through try_emplace.
        if (last == groups.end() || last->first < key || key < last->first)
            last = groups.try_emplace(key).first;
        last->second.push_back(i);
    }
    // The map yields the groups in key order, while each group's members keep their added order.
    for (const auto& [key, inner] : groups) {
        rows.push_back(ReportRow{true, *key.text, 0, level});
        AppendGroupedRows(inner, level + 1, rows);
    }
}

std::vector<ReportRow> CReportTable::GetRows() const
{
    std::vector<ReportRow> rows;
    std::vector<size_t> all(m_Records.size());
    for (size_t i = 0; i < all.size(); ++i)
        all[i] = i;
    rows.reserve(m_Records.size());
    AppendGroupedRows(all, 0, rows);
    return rows;
}

std::optional<uint32_t> CReportTable::RecordIndexOf(size_t record) const
{
    if (record >= m_Records.size() || m_Records[record].items.empty())
        return std::nullopt;
    return m_Records[record].items.front().data;
}

std::optional<uint32_t> CReportTable::RecordIndexOf(const ReportRow& row) const
{
    if (row.isGroup)
        return std::nullopt;
    return RecordIndexOf(row.record);
}
