/*
 * Keeps a grid's column widths, row heights and cell formats, and turns the sizes into one line of
 * text and back. Init clears the tables, Allocate sizes them and fills in defaults, and Read or
 * ParseText then overwrites sizes in entries that already exist, so the calls need that order.
 * Write composes the text from the same entries. m_Transposed chooses which pair of size tables
 * the getters and setters use, while the single format table is physically turned.
 */
#include "ui/grids/GridDimensions.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <utility>

#include "foundation/Diagnostics.h"
#include "ui/kit/RegMgrGrid.h"

namespace {

constexpr const char* kSource = "GridDimensions";

// The stored text's tokens: each runs up to the next space, and the reading
// moves past that space; two spaces give an empty token, which reads as 0.
class LayoutLexer {
public:
    // Only a reference to the text is kept, so the string has to outlive the lexer.
    explicit LayoutLexer(const std::string& text) : m_Text(text) {}

    bool AtEnd() const { return m_Position >= m_Text.size(); }
    int TokensTaken() const { return m_Taken; }

    std::string Next()
    {
        ++m_Taken; // reads at the end count too: they are what a corrupt count would multiply
        if (AtEnd())
            return {};
        const size_t space = m_Text.find(' ', m_Position);
        const size_t end = space == std::string::npos ? m_Text.size() : space;
        std::string token = m_Text.substr(m_Position, end - m_Position);
        // Stepping over the space makes AtEnd true right after the last token of a text that ends
        // in one space, as ComposeText's does. "35 40 " gives two tokens, not a third empty one.
        m_Position = space == std::string::npos ? m_Text.size() : space + 1;
        return token;
    }

    // The next token, left in place.
    std::string Peek() const
    {
        if (AtEnd())
            return {};
        const size_t space = m_Text.find(' ', m_Position);
        return m_Text.substr(m_Position, (space == std::string::npos ? m_Text.size() : space) - m_Position);
    }

    // A token that is no number reads as 0; one beyond the 32-bit range as its limit.
    int32_t NextNumber()
    {
        const std::string token = Next();
        // strtoll stops at the first character that is no digit, so "35px" reads as 35. Its own
        // overflow result is a 64-bit limit, which the clamp then brings into the 32-bit range.
        const long long value = std::strtoll(token.c_str(), nullptr, 10);
        return static_cast<int32_t>(std::clamp<long long>(value, INT32_MIN, INT32_MAX));
    }

private:
    const std::string& m_Text;
    size_t m_Position = 0;
    int m_Taken = 0;
};

// A value below 1 counts as not stored and takes the fallback; the minimum applies afterwards in
// both cases. With fallback 35 and minimum 60, a stored 0 gives 60; with minimum 24, a stored 10
// gives 24.
int32_t StoredSize(int32_t value, int32_t fallback, const GridSizeEntry& entry)
{
    return std::max(value < 1 ? fallback : value, entry.minimum);
}

// The space after each number is the separator LayoutLexer splits on; exactly one is needed, since
// a second would read as an extra 0.
void AppendNumber(std::string& text, int32_t value)
{
    text += std::to_string(value);
    text += ' ';
}

void AppendSizes(std::string& text, const char* keyword, const std::vector<GridSizeEntry>& entries)
{
    text += keyword;
    text += ' ';
    for (const GridSizeEntry& entry : entries)
        AppendNumber(text, entry.size);
}

// Indexes past the end share the last entry. An unbounded grid with one fixed column has two width
// entries, so columns 1, 2 and 50 all read entry 1.
int32_t LookUp(const std::vector<GridSizeEntry>& entries, int index, int32_t fallback)
{
    if (entries.empty())
        return fallback;
    return entries[static_cast<size_t>(std::clamp<int>(index, 0, static_cast<int>(entries.size()) - 1))].size;
}

// Limits the index as LookUp does, so setting a size past the end changes it for every index that
// shares the last entry.
void Store(std::vector<GridSizeEntry>& entries, int index, int32_t value)
{
    if (entries.empty())
        return;
    GridSizeEntry& entry = entries[static_cast<size_t>(std::clamp<int>(index, 0, static_cast<int>(entries.size()) - 1))];
    entry.size = std::max(value, entry.minimum);
}

// The pairs 0 and 270, and 90 and 180, map onto each other, so turning twice gives the first angle
// back. Other values, the automatic 666 among them, pass unchanged.
int32_t TurnedAngle(int32_t angle)
{
    switch (angle) {
    case 0: return 270;
    case 90: return 180;
    case 180: return 90;
    case 270: return 0;
    default: return angle;
    }
}

} // namespace

bool CGridDimensions::Init(const GridMetrics* metrics, int columnCount, int rowCount)
{
    // Emptying the formats matters beyond tidiness: ResetSizes builds a new format table only when
    // it finds none.
    m_Formats.clear();
    m_TransposedWidths.clear();
    m_Widths.clear();
    m_TransposedHeights.clear();
    m_Heights.clear();
    m_CreationColumns = 0;
    m_CreationRows = 0;
    // The metrics are copied before the modes are tested, so the new modes decide which counts are
    // kept. With null the earlier metrics stay in force.
    if (metrics != nullptr)
        m_Metrics = *metrics;
    if (m_Metrics.columnCountMode == 1)
        m_CreationColumns = columnCount;
    if (m_Metrics.rowCountMode == 1)
        m_CreationRows = rowCount;
    return true;
}

void CGridDimensions::Allocate(int firstColumnMinimum, int screenWidth)
{
    // A divisor of 0 or less would fail; such a grid counts with the default minimum.
    const int32_t divisor = m_Metrics.minimumColumnWidth > 0 ? m_Metrics.minimumColumnWidth : kMinimumWidth;
    // A screen 1920 wide with a minimum of 24 gives 80 + 10 = 90. Columns and rows both use this
    // number, so a grid unbounded both ways gets a square format table, which Transpose requires.
    const int32_t unbounded = std::max(1, std::max(screenWidth, 0) / divisor + 10);
    // Counts below 1 would leave a table or an entry array with nothing to look up.
    auto atLeastOne = [](int64_t count) { return static_cast<size_t>(std::max<int64_t>(1, count)); };

    if (m_Metrics.columnCountMode == 0) {
        m_ColumnCapacity = unbounded;
        // The extra entry after the fixed columns is the one all scrolling columns share. The sum
        // is made in 64 bits so that a very large fixed count cannot overflow before it is
        // limited.
        m_Widths.assign(atLeastOne(int64_t{m_Metrics.fixedColumns} + 1), {});
        // Transposed, the fixed rows stand at the left as columns, so their count sizes the
        // transposed widths here.
        m_TransposedWidths.assign(atLeastOne(int64_t{m_Metrics.fixedRows} + 1), {});
    } else if (m_Metrics.columnCountMode == 1) {
        // Five creation columns and one fixed column give capacity 6 and, below, 7 width entries.
        m_ColumnCapacity = static_cast<int32_t>(atLeastOne(int64_t{m_CreationColumns} + m_Metrics.fixedColumns));
        m_Widths.assign(static_cast<size_t>(m_ColumnCapacity) + 1, {});
        m_TransposedWidths.assign(static_cast<size_t>(m_ColumnCapacity) + 1, {});
    } else {
        ReportAssert(kSource, __LINE__);
    }

    if (m_Metrics.rowCountMode == 0) {
        m_RowCapacity = unbounded;
        m_TransposedHeights.assign(atLeastOne(int64_t{m_Metrics.fixedColumns} + 1), {});
        m_Heights.assign(atLeastOne(int64_t{m_Metrics.fixedRows} + 1), {});
    } else if (m_Metrics.rowCountMode == 1) {
        m_RowCapacity = static_cast<int32_t>(atLeastOne(int64_t{m_CreationRows} + m_Metrics.fixedRows));
        m_TransposedHeights.assign(static_cast<size_t>(m_RowCapacity) + 1, {});
        m_Heights.assign(static_cast<size_t>(m_RowCapacity) + 1, {});
    } else {
        ReportAssert(kSource, __LINE__);
    }

    ResetSizes(firstColumnMinimum);
}

// Rewrites minimums as well as sizes, so RaiseMinimumWidth has to come after it. Only the first
// normal width takes the caller's minimum: with 60 it becomes 60 wide, while the others get 35
// with minimum 24.
void CGridDimensions::ResetEntrySizes(int firstColumnMinimum)
{
    for (size_t i = 0; i < m_Widths.size(); ++i) {
        m_Widths[i].minimum = i == 0 ? firstColumnMinimum : kMinimumWidth;
        m_Widths[i].size = std::max(m_Widths[i].minimum, kDefaultWidth);
    }
    for (GridSizeEntry& entry : m_Heights)
        entry = {kDefaultHeight, kMinimumHeight};
    for (GridSizeEntry& entry : m_TransposedWidths)
        entry = {kDefaultWidth, kMinimumWidth};
    for (GridSizeEntry& entry : m_TransposedHeights)
        entry = {kDefaultHeight, kMinimumHeight};
}

// Sets the header mark but does not clear it, so it relies on a table whose formats are new. The
// comparison is signed, so a negative fixed count marks nothing instead of turning into a huge
// unsigned number.
void CGridDimensions::MarkHeaders()
{
    for (size_t column = 0; column < m_Formats.size(); ++column)
        for (size_t row = 0; row < m_Formats[column].size(); ++row)
            if (static_cast<int64_t>(row) < m_Metrics.fixedRows || static_cast<int64_t>(column) < m_Metrics.fixedColumns)
                m_Formats[column][row].header = 1;
}

void CGridDimensions::ResetSizes(int firstColumnMinimum)
{
    ResetEntrySizes(firstColumnMinimum);
    // A second call without Init in between still resets the sizes, but reports an assertion and
    // keeps the existing formats.
    if (m_Formats.empty())
        m_Formats.assign(static_cast<size_t>(m_ColumnCapacity),
                         std::vector<GridCellFormat>(static_cast<size_t>(m_RowCapacity)));
    else
        ReportAssert(kSource, __LINE__);
    MarkHeaders();
}

int32_t CGridDimensions::GetColumnWidth(int index) const
{
    return LookUp(m_Transposed ? m_TransposedWidths : m_Widths, index, kDefaultWidth);
}

int32_t CGridDimensions::GetRowHeight(int index) const
{
    return LookUp(m_Transposed ? m_TransposedHeights : m_Heights, index, kDefaultHeight);
}

void CGridDimensions::SetColumnWidth(int index, int32_t width)
{
    Store(m_Transposed ? m_TransposedWidths : m_Widths, index, width);
}

void CGridDimensions::SetRowHeight(int index, int32_t height)
{
    Store(m_Transposed ? m_TransposedHeights : m_Heights, index, height);
}

// Reads the normal widths in either orientation. An index outside the table gives the default
// minimum here, not the last entry's as in the size lookups.
int32_t CGridDimensions::GetMinimumWidth(int index) const
{
    if (m_Widths.empty()) {
        ReportAssert(kSource, __LINE__);
        return kMinimumWidth;
    }
    if (index < 0 || static_cast<size_t>(index) >= m_Widths.size())
        return kMinimumWidth;
    return m_Widths[static_cast<size_t>(index)].minimum;
}

void CGridDimensions::RaiseMinimumWidth(int index, int32_t minimum, bool transposedOrientation)
{
    std::vector<GridSizeEntry>& entries = transposedOrientation ? m_TransposedWidths : m_Widths;
    if (entries.empty())
        return;
    GridSizeEntry& entry = entries[static_cast<size_t>(std::clamp<int>(index, 0, static_cast<int>(entries.size()) - 1))];
    // The minimum rises first and the size follows it: size 35 with minimum 24, raised to 50,
    // becomes 50 and 50. A later call with 30 changes nothing.
    entry.minimum = std::max(entry.minimum, minimum);
    entry.size = std::max(entry.size, entry.minimum);
}

// Takes positions in the table's present orientation, without swapping them. The pointer leads
// into the table, so Init and a successful Transpose make it stale.
GridCellFormat* CGridDimensions::GetCellFormat(int column, int row)
{
    if (m_Formats.empty() || m_Formats.front().empty())
        return nullptr;
    const int columns = static_cast<int>(m_Formats.size());
    const int rows = static_cast<int>(m_Formats.front().size());
    const bool inside = column >= 0 && column < columns && row >= 0 && row < rows;
    GridCellFormat& format = m_Formats[static_cast<size_t>(std::clamp(column, 0, columns - 1))]
                                      [static_cast<size_t>(std::clamp(row, 0, rows - 1))];
    // The flag is written into the shared entry, so it describes the latest lookup only. In a
    // table of 6 columns, column 9 returns column 5 with valid 0, and a later lookup of column 5
    // sets it back to 1.
    format.valid = inside ? 1 : 0;
    return &format;
}

// Shared by the three format setters, which pass the change to make as a callable. Positions
// outside the table are limited to its edge, so a run starting past the end still changes the last
// cell.
template <typename Apply>
void CGridDimensions::ApplyFormat(int column, int row, int kind, Apply apply)
{
    if (kind < 0 || kind > 2) {
        ReportAssert(kSource, __LINE__);
        return;
    }
    if (m_Transposed) {
        // The table is already turned, so the caller's position and run direction have to turn
        // with it. Column 2, row 0, kind 1 becomes column 0, row 2, kind 2, a run down column 0
        // from row 2.
        std::swap(column, row);
        if (kind != 0)
            kind = 3 - kind;
    }
    if (m_Formats.empty() || m_Formats.front().empty())
        return;
    const int columns = static_cast<int>(m_Formats.size());
    const int rows = static_cast<int>(m_Formats.front().size());
    const int c = std::clamp(column, 0, columns - 1);
    const int r = std::clamp(row, 0, rows - 1);
    if (kind == 0) {
        apply(m_Formats[static_cast<size_t>(c)][static_cast<size_t>(r)]);
    } else if (kind == 1) {
        for (int cc = c; cc < columns; ++cc)
            apply(m_Formats[static_cast<size_t>(cc)][static_cast<size_t>(r)]);
    } else {
        for (int rr = r; rr < rows; ++rr)
            apply(m_Formats[static_cast<size_t>(c)][static_cast<size_t>(rr)]);
    }
}

void CGridDimensions::SetCellRotation(int column, int row, int32_t rotation, int kind)
{
    // While the table is transposed the angle is stored turned: a given 0 is kept as 270, and the
    // next Transpose makes it 0 again. That works because rotationSet marks the format as one to
    // turn.
    const int32_t angle = m_Transposed ? TurnedAngle(rotation) : rotation;
    ApplyFormat(column, row, kind, [angle](GridCellFormat& format) {
        format.rotation = angle;
        format.rotationSet = 1;
    });
}

void CGridDimensions::SetCellVAlign(int column, int row, int32_t align, int kind)
{
    ApplyFormat(column, row, kind, [align](GridCellFormat& format) { format.verticalAlign = align; });
}

void CGridDimensions::SetCellCentred(int column, int row, bool centred, int kind)
{
    ApplyFormat(column, row, kind, [centred](GridCellFormat& format) { format.drawnCentred = centred ? 1 : 0; });
}

void CGridDimensions::SetTransposed(bool transposed)
{
    Transpose();
    m_Transposed = transposed ? 1 : 0;
}

void CGridDimensions::Transpose()
{
    const size_t columns = m_Formats.size();
    const size_t rows = columns == 0 ? 0 : m_Formats.front().size();
    // A table that is not square is reported and left as it was, with the capacities unswapped.
    if (columns != rows) {
        ReportAssert(kSource, __LINE__);
        return;
    }
    std::vector<std::vector<GridCellFormat>> turned(rows, std::vector<GridCellFormat>(columns));
    for (size_t column = 0; column < columns; ++column)
        for (size_t row = 0; row < rows; ++row) {
            GridCellFormat format = m_Formats[column][row];
            if (format.rotationSet) {
                if (format.rotation == 0)
                    format.rotation = 270;
                else if (format.rotation == 270)
                    format.rotation = 0;
            }
            // The whole format moves with its cell, header mark included, so fixed rows become
            // header columns without another MarkHeaders call.
            turned[row][column] = format;
        }
    m_Formats = std::move(turned);
    std::swap(m_ColumnCapacity, m_RowCapacity);
}

// The order of keywords and numbers is a contract with ParseText, which reads them in this
// sequence. Widths of 35 and 60 come out as "<NoCustomWidths> 2 <ColWidths> 35 60 ".
std::string CGridDimensions::ComposeText(const WindowRect& placement) const
{
    std::string text = "<WndPlacement> ";
    AppendNumber(text, placement.left);
    AppendNumber(text, placement.top);
    AppendNumber(text, placement.right);
    AppendNumber(text, placement.bottom);
    text += "<NoCustomWidths> ";
    AppendNumber(text, static_cast<int32_t>(m_Widths.size()));
    AppendSizes(text, "<ColWidths>", m_Widths);
    text += "<NoCustomHeights> ";
    AppendNumber(text, static_cast<int32_t>(m_Heights.size()));
    AppendSizes(text, "<RowHeights>", m_Heights);
    if (m_Metrics.transposable) {
        // No counts are written for the transposed lists, so the keyword that follows each one
        // marks its end and must stay directly behind it.
        AppendSizes(text, "<ColTransposeWidths>", m_TransposedWidths);
        AppendSizes(text, "<RowTransposeHeights>", m_TransposedHeights);
        text += "<TransposeStatus> ";
        AppendNumber(text, m_Transposed ? 1 : 0);
    }
    text += "<ColSorts> ";
    AppendNumber(text, m_Metrics.sortDirection);
    AppendNumber(text, m_Metrics.sortColumn);
    return text;
}

// Sizes are stored while the reading goes on, which is why a failure part way resets them all
// instead of leaving a mixture. Empty text changes nothing.
int CGridDimensions::ParseText(const std::string& text)
{
    if (text.empty())
        return 0;
    LayoutLexer lexer(text);
    auto fail = [this, &lexer](const char* error) {
        DIAG_LOG(DF_UI, DL_DETAIL, 0, "%s\n", error);
        // Passing the first column's present minimum keeps it through the reset. An empty width
        // table would raise an assertion there, one more reason to allocate first.
        ResetEntrySizes(GetMinimumWidth(0));
        return lexer.TokensTaken();
    };

    if (lexer.Next() != "<WndPlacement>")
        return fail("Error - LEX_WND_PLACEMENT");
    m_ReadPlacement.left = lexer.NextNumber();
    m_ReadPlacement.top = lexer.NextNumber();
    m_ReadPlacement.right = lexer.NextNumber();
    m_ReadPlacement.bottom = lexer.NextNumber();

    if (lexer.Next() != "<NoCustomWidths>")
        return fail("Error - LEX_NO_CUSTOM_WIDTHS");
    const int32_t widthCount = lexer.NextNumber();
    if (lexer.Next() != "<ColWidths>")
        return fail("Error - LEX_COL_WIDTHS");
    // The count comes from the text: the reading stops where the text does.
    for (int32_t i = 0; i < widthCount && !lexer.AtEnd(); ++i) {
        // The value is read even when the grid has no entry for it, so that the next token is the
        // keyword. With 5 stored widths and 3 entries, the last two are read and dropped.
        const int32_t value = lexer.NextNumber();
        if (static_cast<size_t>(i) < m_Widths.size())
            m_Widths[static_cast<size_t>(i)].size = StoredSize(value, kDefaultWidth, m_Widths[static_cast<size_t>(i)]);
    }

    if (lexer.Next() != "<NoCustomHeights>")
        return fail("Error - LEX_NO_CUSTOM_HEIGHTS");
    const int32_t heightCount = lexer.NextNumber();
    if (lexer.Next() != "<RowHeights>")
        return fail("Error - LEX_ROW_HEIGHTS");
    for (int32_t i = 0; i < heightCount && static_cast<size_t>(i) < m_Heights.size() && !lexer.AtEnd(); ++i)
        m_Heights[static_cast<size_t>(i)].size =
            StoredSize(lexer.NextNumber(), kDefaultHeight, m_Heights[static_cast<size_t>(i)]);

    // The transposed part is optional: text from a grid that is not transposable goes straight on
    // to the sort keyword.
    std::string token = lexer.Next();
    if (token == "<ColTransposeWidths>") {
        // Each transposed list runs up to the keyword after it: a text holds as
        // many transposed sizes as the grid that wrote it had entries, which is
        // not always the count of the other orientation.
        const auto readSizes = [&lexer](std::vector<GridSizeEntry>& entries, const char* until, int32_t fallback) {
            // If the closing keyword is missing, the loop runs to the end of the text; the Next
            // after it then returns an empty token and the keyword test fails.
            for (size_t i = 0; !lexer.AtEnd() && lexer.Peek() != until; ++i) {
                const int32_t value = lexer.NextNumber();
                if (i < entries.size())
                    entries[i].size = StoredSize(value, fallback, entries[i]);
            }
        };
        readSizes(m_TransposedWidths, "<RowTransposeHeights>", kDefaultWidth);
        if (lexer.Next() != "<RowTransposeHeights>")
            return fail("Error - LEX_ROW_TRANSPOSE_HEIGHTS");
        readSizes(m_TransposedHeights, "<TransposeStatus>", kDefaultHeight);
        if (lexer.Next() != "<TransposeStatus>")
            return fail("Error - LEX_TRANSPOSED");
        // A record already transposed keeps its turned table: turning it again
        // would show the formats the wrong way round.
        if (lexer.NextNumber() != 0 && !m_Transposed) {
            // Only the formats need turning, since both orientations of the sizes were filled
            // above. The flag is set directly because SetTransposed would turn the table a second
            // time.
            Transpose();
            m_Transposed = 1;
        }
        token = lexer.Next();
    }

    // Any other token here is passed over without an error, and the sizes read so far stay.
    if (token == "<ColSorts>") {
        m_Metrics.sortDirection = lexer.NextNumber();
        lexer.Next(); // the stored sort column is not restored
        m_Metrics.sortColumn = kNoSortColumn;
    }
    return lexer.TokensTaken();
}

void CGridDimensions::Write(CRegMgrGrid& store, const WindowRect& placement) const
{
    if (m_ViewName.empty())
        return;
    store.SetGridDimensions(m_ViewName, ComposeText(placement));
}

// Sizes go only into entries that exist, so Allocate has to come first. The stored window
// rectangle is not applied here; it waits in GetReadPlacement for the caller.
void CGridDimensions::Read(const CRegMgrGrid& store)
{
    if (m_ViewName.empty())
        return;
    ParseText(store.GetGridDimensions(m_ViewName));
}
