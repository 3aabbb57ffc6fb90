/*
 * Builds the proposed file name from window titles and the time, picks the text form, and writes
 * the finished text as bytes.
 */
#include "ui/grids/GridExport.h"

#include <algorithm>
#include <cstring>
#include <fstream>

#include "ui/grids/GridRangeText.h"

std::string GridExport::FileNamePart(const std::string& title)
{
    // The placeholder must go before the bare stars: erasing '*' first would turn "[*]" into a
    // leftover "[]".
    std::string part = title;
    // Qt's placeholder of the changed mark, then the mark itself: neither belongs in a name.
    for (size_t at = part.find("[*]"); at != std::string::npos; at = part.find("[*]", at))
        part.erase(at, 3);
    part.erase(std::remove(part.begin(), part.end(), '*'), part.end());
    for (char& c : part) {
        // The unsigned cast keeps UTF-8 bytes from 0x80 up from counting as control characters
        // where char is signed.
        if (std::strchr("/\\:?\"<>|", c) != nullptr || static_cast<unsigned char>(c) < 0x20)
            c = '_';
    }
    const size_t first = part.find_first_not_of(' ');
    if (first == std::string::npos)
        return {};
    return part.substr(first, part.find_last_not_of(' ') - first + 1);
}

std::string GridExport::DefaultFileName(const std::vector<std::string>& titlesInnermostFirst, const std::tm& now)
{
    std::string name;
    for (const std::string& title : titlesInnermostFirst) {
        if (title.empty())
            continue;
        std::string shown = FileNamePart(title);
        if (shown.empty())
            continue;
        // Each outer title goes in front, so "Grid" followed by "Main" gives "Main - Grid".
        name = name.empty() ? shown : shown + " - " + name;
    }
    char stamp[64] = {};
    const size_t length = std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H-%M ", &now);
    return std::string(stamp, length) + name;
}

int32_t GridExport::ExportMode(std::string_view extension, bool shiftHeld)
{
    if (extension == "tsv")
        return GRTM_Tsv;
    return shiftHeld ? GRTM_CsvFormula : GRTM_Csv;
}

bool GridExport::WriteExportFile(const std::string& path, const std::string& text)
{
    if (path.empty() || text.empty())
        return false;
    // Binary mode keeps a platform's own newline translation from adding a second CR to the pairs
    // built below.
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (!file)
        return false;
    std::string bytes;
    bytes.reserve(text.size() + static_cast<size_t>(std::count(text.begin(), text.end(), '\n')));
    for (const char c : text) {
        if (c == '\n')
            bytes += '\r';
        bytes += c;
    }
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Closing flushes the buffer, so a late write error still shows in fail().
    file.close();
    return !file.fail();
}
