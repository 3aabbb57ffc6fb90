#include "ui/grids/GridRangeText.h"

namespace {

void AppendQuoted(std::string& out, std::string_view text)
{
    // A quote inside the text is doubled: left single it would end the cell
    // there and split the row, or break a formula cell, in every reader.
    out += '"';
    for (const char c : text) {
        if (c == '"')
            out += '"';
        out += c;
    }
    out += '"';
}

// The length of the UTF-8 character that starts at the byte: a lead byte and
// its continuation bytes; a stray continuation byte counts alone.
size_t CharacterLength(std::string_view text, size_t at)
{
    size_t end = at + 1;
    while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
        ++end;
    return end - at;
}

// One cell in its form for the mode, without separator or row end.
void AppendCell(std::string& out, int32_t mode, const std::string& text)
{
    if (mode == GRTM_Tsv) {
        out += text;
        return;
    }
    if (mode != GRTM_CsvFormula) {
        AppendQuoted(out, text);
        return;
    }
    // A comma would split the cell in a reader: as a formula the quoted text
    // is one value.
    if (text.find(',') != std::string::npos)
        out += '=';
    const size_t split = text.find("):");
    if (split == std::string::npos) {
        AppendQuoted(out, text);
        return;
    }
    // "head): value" becomes two cells: the head up to the ")" and the value
    // behind the colon and the character after it. The value is the rest of
    // the text, so nothing of the cell is lost; the character skipped after
    // the colon is skipped whole, however many bytes it has.
    const std::string_view view(text);
    AppendQuoted(out, view.substr(0, split + 1));
    out += ",=";
    size_t valueStart = split + 2;
    if (valueStart < view.size())
        valueStart += CharacterLength(view, valueStart);
    AppendQuoted(out, view.substr(valueStart));
}

} // namespace

std::string GridRangeText::BuildRangeText(int32_t mode, const GridRect& rectangle, int32_t request, bool crlf,
                                          const GridPositionText& textAt)
{
    std::string out;
    if (rectangle.IsEmpty() || !textAt)
        return out;
    const char separator = mode == GRTM_Tsv ? '\t' : ',';
    const char* rowEnd = mode == GRTM_Tsv && crlf ? "\r\n" : "\n";
    for (int32_t row = rectangle.top; row < rectangle.bottom; ++row) {
        for (int32_t column = rectangle.left; column < rectangle.right; ++column) {
            if (column != rectangle.left)
                out += separator;
            AppendCell(out, mode, textAt(column, row, request));
        }
        out += rowEnd;
    }
    return out;
}

std::optional<std::string> GridRangeText::ClipboardText(const std::optional<GridRect>& selection, int32_t request,
                                                        const GridPositionText& textAt)
{
    if (!selection || selection->IsEmpty())
        return std::nullopt;
    std::string text = BuildRangeText(GRTM_Tsv, *selection, request, true, textAt);
    text.erase(0, text.find_first_not_of(' '));
    return text;
}

GridRect GridRangeText::WholeGridRect(int32_t columnCount, int32_t fixedColumns, int32_t rowCount, int32_t fixedRows,
                                      bool keepFirstColumn, bool keepFirstRow)
{
    return GridRect{fixedColumns > 1 && !keepFirstColumn ? 1 : 0, fixedRows > 1 && !keepFirstRow ? 1 : 0,
                    columnCount + fixedColumns, rowCount + fixedRows};
}
