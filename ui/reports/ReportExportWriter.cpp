/*
 * Writes a report table to a file as separated text. Write picks the separator from the path, Text
 * joins the caption line and one line per record, and EncodeFile turns the whole into UTF-16
 * bytes. Lines end in a bare line feed until EncodeFile, the one place that adds carriage returns.
 */
#include "ui/reports/ReportExportWriter.h"

#include <cerrno>
#include <cstring>
#include <fstream>

#include "platform/Utf16.h"
#include "ui/reports/ReportTable.h"

char CReportExportWriter::SeparatorFor(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    const size_t dot = path.find_last_of('.');
    // A dot before the last slash belongs to a folder: "/a.b/list" has no extension and gets a
    // comma.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return ',';
    // The comparison is case-sensitive, so "x.TSV" gets a comma.
    return path.compare(dot + 1, std::string::npos, "tsv") == 0 ? '\t' : ',';
}

std::string CReportExportWriter::HeaderLine(const CReportTable& table, char separator) const
{
    std::string line;
    bool first = true;
    for (const ReportColumn& column : table.GetColumns()) {
        if (!first)
            line += separator;
        first = false;
        AppendQuoted(line, column.caption);
    }
    line += '\n';
    return line;
}

std::string CReportExportWriter::RecordLine(const std::vector<ReportItem>& items, char separator) const
{
    std::string line;
    bool first = true;
    for (const ReportItem& item : items) {
        if (!first)
            line += separator;
        first = false;
        ExportCell(line, item, separator);
    }
    line += '\n';
    return line;
}

std::string CReportExportWriter::Text(const CReportTable& table, char separator) const
{
    std::string text = HeaderLine(table, separator);
    for (const ReportRecord& record : table.GetRecords())
        text += RecordLine(record.items, separator);
    return text;
}

void CReportExportWriter::ExportCell(std::string& line, const ReportItem& item, char /*separator*/) const
{
    // An item of another kind still writes an empty quoted cell, which keeps later cells under
    // their captions.
    AppendQuoted(line, item.kind == ReportItem::Text ? item.value : std::string());
}

void CReportExportWriter::AppendQuoted(std::string& line, const std::string& text)
{
    line += '"';
    for (char c : text) {
        // A quote inside the text is doubled: a"b becomes "a""b".
        if (c == '"')
            line += '"';
        line += c;
    }
    line += '"';
}

void CReportExportWriter::AppendPlain(std::string& line, const std::string& text, char separator)
{
    // With a comma as separator a,b is quoted; with a tab it stays plain.
    if (text.find_first_of(std::string{'"', '\r', '\n', separator}) != std::string::npos)
        AppendQuoted(line, text);
    else
        line += text;
}

std::string CReportExportWriter::EncodeFile(const std::string& text)
{
    std::string withCrLf;
    withCrLf.reserve(text.size() + text.size() / 16);
    for (char c : text) {
        if (c == '\n')
            withCrLf += '\r';
        withCrLf += c;
    }
    std::u16string wide;
    if (!platform::Utf8ToUtf16(withCrLf, wide)) {
        // Text that is not UTF-8 is taken byte by byte rather than lost.
        wide.clear();
        for (unsigned char c : withCrLf)
            wide += static_cast<char16_t>(c);
    }
    std::string bytes;
    bytes.reserve(2 + wide.size() * 2);
    // The byte order mark FF FE announces little-endian UTF-16, so each unit follows low byte
    // first: 'A' is written as 41 00.
    bytes += '\xFF';
    bytes += '\xFE';
    for (char16_t unit : wide) {
        bytes += static_cast<char>(unit & 0xFF);
        bytes += static_cast<char>((unit >> 8) & 0xFF);
    }
    return bytes;
}

bool CReportExportWriter::Write(const std::string& path, const CReportTable& table, std::string& error) const
{
    error.clear();
    const std::string bytes = EncodeFile(Text(table, SeparatorFor(path)));
    // Cleared so that an older error is not reported; if the stream leaves it at 0, EIO stands in.
    errno = 0;
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (!file) {
        error = path + ": " + std::strerror(errno != 0 ? errno : EIO);
        return false;
    }
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Closing flushes the buffer, so a failure such as a full disk may show only now; the state is
    // therefore tested afterwards.
    file.close();
    if (!file) {
        error = path + ": " + std::strerror(errno != 0 ? errno : EIO);
        return false;
    }
    return true;
}
