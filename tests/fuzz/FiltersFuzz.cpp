// The diagnostics filter texts as a console sends them or the user profile
// keeps them, and the console command records that carry them. A feature
// filter that parses prints a text that parses back to the same table; an
// address filter text, once read, reads again to the same entries and ends
// with the entry that covers every address. A console record is then carried
// out by the process-wide writer, whose table again prints to a fixed point.
#include <cstring>
#include <string>

#include "diagnostics/DiagnosticWriter.h"
#include "foundation/DiagnosticsFilter.h"
#include "tests/fuzz/FuzzTarget.h"

namespace {

bool SameEntries(const DiagnosticsAddressFilter& a, const DiagnosticsAddressFilter& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (a[i].start != b[i].start || a[i].end != b[i].end || a[i].include != b[i].include)
            return false;
    }
    return true;
}

void PrintedTableReadsBack(const DiagnosticsFeatureTable& table)
{
    const std::string printed = CDiagnosticsFilter::FormatFeatureTable(table);
    CDiagnosticsFilter again;
    again.ResetFeatureTable();
    again.ParseCaptureFilter(printed);
    const std::string reprinted = again.FormatCaptureFilter();
    if (reprinted != printed) {
        std::fprintf(stderr, "printed:   %s\nreprinted: %s\n", printed.c_str(), reprinted.c_str());
        fuzz::Check(false, "a printed feature table reads back to itself");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);

    // As the writer and the reader start: the plain table, then the text.
    CDiagnosticsFilter filter;
    filter.ResetFeatureTable();
    filter.ParseCaptureFilter(text);
    PrintedTableReadsBack(filter.GetFeatureTable());

    std::string addresses = text;
    filter.ParseAddressFilter(addresses);
    const DiagnosticsAddressFilter first = filter.GetAddressFilter();
    fuzz::Check(first.empty() || IsWholeAddressRange(first.back()), "a list ends with the whole range");
    std::string again = addresses;
    filter.ParseAddressFilter(again);
    fuzz::Check(again == addresses && SameEntries(filter.GetAddressFilter(), first),
                "an address filter text read once reads again the same");
    for (const DiagnosticsAddressFilterEntry& entry : first)
        AddressFilterRangeContains(0x0A000001, entry);

    // A console record is a text of the datagram up to its first NUL.
    const std::string record = text.substr(0, text.find('\0'));
    CDiagnosticWriter& writer = GetDiagnosticWriter();
    writer.HandleConsoleRecord(record.c_str(), 0x0100007F);
    PrintedTableReadsBack(writer.GetFeatureTable());
    // Back to the quiet start for the next input.
    writer.SetMode(DM_OFF);
    writer.ResetFeatureTable();
    writer.SetAddressFilter({});
    writer.SetErrorPassThrough(false);
    return 0;
}
