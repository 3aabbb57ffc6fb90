#include "model/ExportFileName.h"

#include <algorithm>

#include "foundation/tables/PerFileStrings.h"

namespace {
bool IsUnsafeChar(char c)
{
    const auto byte = static_cast<unsigned char>(c);
    // Bytes from 0x80 on belong to UTF-8 sequences and stay as they are.
    return byte < 0x20 || byte == 0x7F || IsInvalidFileNameChar(c);
}
} // namespace

std::string MakeExportFileName(const std::string& name)
{
    std::string safe = name;
    std::replace_if(safe.begin(), safe.end(), IsUnsafeChar, '_');
    if (std::all_of(safe.begin(), safe.end(), [](char c) { return c == '.'; }))
        safe.assign(std::max<size_t>(safe.size(), 1), '_');
    return safe;
}
