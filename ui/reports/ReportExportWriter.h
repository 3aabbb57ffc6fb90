#pragma once
// Writes a report's table as a text file: UTF-16 little-endian with a
// byte-order mark, lines ending in CR LF; a header line of the column
// captions (hidden columns too), then one line per record in added order.
// Tab-separated when the file's extension is exactly "tsv", else
// comma-separated. Fields follow RFC 4180: a field that holds the separator, a
// double quote or a line break is quoted with its quotes doubled, so a value
// can never split or shift the columns of its line.
#include <string>
#include <vector>

class CReportTable;
struct ReportItem;

class CReportExportWriter {
public:
    virtual ~CReportExportWriter() = default;

    // '\t' for the extension "tsv" (case-sensitive), ',' otherwise.
    static char SeparatorFor(const std::string& path);

    // The header line: every caption quoted; ends in "\n".
    std::string HeaderLine(const CReportTable& table, char separator) const;
    // One record's line: the cells by ExportCell; ends in "\n".
    std::string RecordLine(const std::vector<ReportItem>& items, char separator) const;
    // The whole text (header, then records), UTF-8 with "\n" line ends.
    std::string Text(const CReportTable& table, char separator) const;

    // Appends one cell: a text item's value, always quoted; nothing between the
    // quotes for other kinds. Reports that show other texts override it.
    virtual void ExportCell(std::string& line, const ReportItem& item, char separator) const;

    // The field always between quotes, its quotes doubled.
    static void AppendQuoted(std::string& line, const std::string& text);
    // The field as it stands unless it holds the separator, a quote or a line
    // break: then quoted as above.
    static void AppendPlain(std::string& line, const std::string& text, char separator);

    // UTF-8 text with "\n" line ends -> the file's bytes (BOM, UTF-16 LE, CR LF).
    static std::string EncodeFile(const std::string& text);

    // Writes the table to the path with the separator its extension names.
    // False when the file cannot be made or written; error then says the path
    // and the reason.
    bool Write(const std::string& path, const CReportTable& table, std::string& error) const;
};
