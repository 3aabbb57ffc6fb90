/*
 * Turns clipboard text and a selection into a list of values to set, without touching the grid
 * itself. The constructor completes the line ends, counts the text's columns and rows and settles
 * the shape once; NeedsQuestion and Assignments only read that state, so they can be called in
 * either order. The fill shapes draw their values from ValueReader, while the layout shape walks
 * the text character by character. Each value goes through Set, which drops positions outside the
 * grid's bounds.
 */
#include "ui/grids/GridPastePlan.h"

#include <algorithm>
#include <iterator>
#include <utility>

#include "foundation/Diagnostics.h"

namespace {

// Bytes of UTF-8 beyond ASCII are all 0x80 or above, so a character is never
// taken apart by this test.
bool IsPrintable(char c) { return static_cast<unsigned char>(c) >= 32; }

// The values of the fill shapes one after the other: each is the next run of
// printable characters after the control characters before it; once the text
// is used up every further value is empty.
class ValueReader {
public:
    // Keeps a reference, so the text must outlive the reader; Assignments hands it the plan's own
    // m_text.
    explicit ValueReader(const std::string& text) : m_text(text) {}
    // A run of control characters counts as one break: "a\t\tb" gives "a", then "b", then "" from
    // there on.
    std::string Next()
    {
        while (m_at < m_text.size() && !IsPrintable(m_text[m_at]))
            ++m_at;
        const size_t start = m_at;
        while (m_at < m_text.size() && IsPrintable(m_text[m_at]))
            ++m_at;
        return m_text.substr(start, m_at - start);
    }

private:
    const std::string& m_text;
    size_t m_at = 0;
};

} // namespace

std::string GridPastePlan::WithReturns(std::string text)
{
    // Texts copied by programs of this platform end their lines with a line
    // feed alone; read so, they would paste as one row.
    std::string out;
    out.reserve(text.size() + text.size() / 8);
    for (size_t i = 0; i < text.size(); ++i) {
        // The test looks at the input, not at out, so a complete pair stays as it is: "a\nb\r\n"
        // becomes "a\r\nb\r\n". Layout relies on this, because it skips a line feed only behind a
        // return.
        if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r'))
            out += '\r';
        out += text[i];
    }
    return out;
}

GridPastePlan::GridPastePlan(std::string text, const GridPasteSelection& selection)
    : m_text(WithReturns(std::move(text))), m_selection(selection)
{
    // The early return leaves m_shape at GPS_Nothing and both counts at 0, so Assignments gives an
    // empty list and NeedsQuestion answers false.
    if (m_text.empty()) {
        ReportAssert("GridViewBase", __LINE__);
        return;
    }
    const size_t firstReturn = m_text.find('\r');
    const auto returns = std::count(m_text.begin(), m_text.end(), '\r');
    // "a\tb\r\nc\td\r\n" holds two returns and one tab before the first of them, so it counts as 2
    // rows and 2 columns. Tabs in later lines do not change the column count.
    m_textRows = returns == 0 ? 1 : static_cast<int32_t>(returns);
    // Without a return, find gives npos; the minimum turns that into the end of the text, so the
    // iterator stays in range.
    const auto head = m_text.begin() + static_cast<std::ptrdiff_t>(std::min(firstReturn, m_text.size()));
    m_textColumns = 1 + static_cast<int32_t>(std::count(m_text.begin(), head, '\t'));

    const int32_t k = m_textColumns;
    const int32_t l = m_textRows;
    const int32_t n = m_selection.columns;
    const int32_t m = m_selection.rows;
    if (k == 1 && l == 1)
        m_shape = GPS_SingleValue;
    else if (k == m && l == 1 && n > 1)
        m_shape = GPS_ValuePerColumn;
    else if (l == n && k == 1 && m > 1)
        m_shape = GPS_ValuePerRow;
    else if (k == 1 && m == 1 && l > 1 && n > 1)
        m_shape = GPS_RowsAcross;
    else if (l == 1 && n == 1 && k > 1 && m > 1)
        m_shape = GPS_ColumnsDown;
    else
        m_shape = GPS_Layout;
}

bool GridPastePlan::NeedsQuestion() const
{
    if (m_shape != GPS_Layout)
        return false;
    // Widened before multiplying, since the product of two 32-bit counts can overflow.
    const int64_t cells = int64_t{m_selection.columns} * m_selection.rows;
    return cells > 1 && (m_textColumns != m_selection.columns || m_textRows != m_selection.rows);
}

bool GridPastePlan::MixesKinds(const GridPositionKind& kindAt) const
{
    // Any two positions of differing kinds count, above one another as well
    // as side by side: a whole column takes in its header cell too, and that
    // header must not receive the value meant for the data below it.
    if (!kindAt || m_selection.columns <= 0 || m_selection.rows <= 0)
        return false;
    // Comparing each position with the top-left one is enough: if none differs from it, none
    // differ from each other.
    const GridCellKind first = kindAt(m_selection.left, m_selection.top);
    for (int32_t row = 0; row < m_selection.rows; ++row)
        for (int32_t column = 0; column < m_selection.columns; ++column)
            if (kindAt(m_selection.left + column, m_selection.top + row) != first)
                return true;
    return false;
}

void GridPastePlan::Set(std::vector<GridPasteAssignment>& out, int32_t column, int32_t row,
                        const std::string& value) const
{
    // The limits are exclusive. A text that runs over the edge loses just the cells outside, as
    // the caller's walk goes on.
    if (column < 0 || row < 0 || column >= m_selection.columnLimit || row >= m_selection.rowLimit)
        return;
    out.push_back(GridPasteAssignment{column, row, value});
}

void GridPastePlan::Layout(std::vector<GridPasteAssignment>& out) const
{
    int32_t column = m_selection.left;
    int32_t row = m_selection.top;
    std::string value;
    for (size_t at = 0; at < m_text.size(); ++at) {
        const char c = m_text[at];
        if (IsPrintable(c)) {
            value += c;
            continue;
        }
        // A cell is written when the control character behind it is reached, so an empty field
        // between two tabs still sets "".
        Set(out, column, row, value);
        value.clear();
        if (c == '\t') {
            ++column;
        } else if (c == '\r') {
            ++row;
            column = m_selection.left;
            if (at + 1 < m_text.size() && m_text[at + 1] == '\n')
                ++at;
            else
                ReportAssert("GridViewBase", __LINE__);
        } else {
            ReportAssert("GridViewBase", __LINE__);
            return;
        }
    }
}

std::vector<GridPasteAssignment> GridPastePlan::Assignments(const GridPositionKind& kindAt) const
{
    std::vector<GridPasteAssignment> out;
    const GridPasteSelection& s = m_selection;
    ValueReader values(m_text);
    switch (m_shape) {
    case GPS_Nothing:
        break;
    case GPS_SingleValue: {
        std::string value;
        // Dropping the control characters makes a copied "42\r\n" the value "42".
        std::copy_if(m_text.begin(), m_text.end(), std::back_inserter(value), IsPrintable);
        // MixesKinds answers false for an empty kindAt, so the loop below calls kindAt only when
        // it holds a function.
        const bool dataOnly = MixesKinds(kindAt);
        for (int32_t row = s.top; row < s.top + s.rows; ++row)
            for (int32_t column = s.left; column < s.left + s.columns; ++column)
                if (!dataOnly || kindAt(column, row) == GCK_Data)
                    Set(out, column, row, value);
        break;
    }
    case GPS_ValuePerColumn:
        for (int32_t column = s.left; column < s.left + s.columns; ++column) {
            // Read once per column, outside the row loop; reading inside it would use up one value
            // per cell.
            const std::string value = values.Next();
            for (int32_t row = s.top; row < s.top + s.rows; ++row)
                Set(out, column, row, value);
        }
        break;
    case GPS_ValuePerRow:
        for (int32_t row = s.top; row < s.top + s.rows; ++row) {
            const std::string value = values.Next();
            for (int32_t column = s.left; column < s.left + s.columns; ++column)
                Set(out, column, row, value);
        }
        break;
    case GPS_RowsAcross:
        // Bounded by the text, not by the one selected row: "a\r\nb\r\n" on a row of 3 columns
        // fills 2 rows with 6 assignments, and Set cuts what passes the last row.
        for (int32_t row = s.top; row < s.top + m_textRows; ++row) {
            const std::string value = values.Next();
            for (int32_t column = s.left; column < s.left + s.columns; ++column)
                Set(out, column, row, value);
        }
        break;
    case GPS_ColumnsDown:
        // The same turned round: "a\tb" on one column of 3 rows fills 2 columns, the second one
        // outside the selection.
        for (int32_t column = s.left; column < s.left + m_textColumns; ++column) {
            const std::string value = values.Next();
            for (int32_t row = s.top; row < s.top + s.rows; ++row)
                Set(out, column, row, value);
        }
        break;
    case GPS_Layout:
        Layout(out);
        break;
    }
    return out;
}
