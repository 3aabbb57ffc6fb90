#include "foundation/Lang.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "foundation/Diagnostics.h"
#include "model/PerFileStrings.h"
#include "platform/ProgramFolder.h"

namespace {

// Language files are named by their code in lower case; the English one is always there.
constexpr const char* kEnglishFileCode = "en";

bool ReadWholeFile(std::FILE* file, std::string& bytes)
{
    char buffer[8192];
    size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0)
        bytes.append(buffer, got);
    return std::ferror(file) == 0;
}

// The next line from pos; a line ends at CR, LF or CR LF. False at the end of the text.
bool NextLine(const std::string& bytes, size_t& pos, std::string& line)
{
    if (pos >= bytes.size())
        return false;
    const size_t end = bytes.find_first_of("\r\n", pos);
    if (end == std::string::npos) {
        line.assign(bytes, pos, std::string::npos);
        pos = bytes.size();
        return true;
    }
    line.assign(bytes, pos, end - pos);
    pos = end + 1;
    if (bytes[end] == '\r' && pos < bytes.size() && bytes[pos] == '\n')
        ++pos;
    return true;
}

} // namespace

CLang::CLang() : m_Table(kTextCount)
{
    const std::string& folder = GetLanguageFolder();
    ReadLanguageFile(folder + kPathSeparator + kEnglishFileCode + kLanguageFileExtension);
}

const std::string& CLang::GetTextA(uint32_t id) const
{
    if (id >= kTextCount) {
        ReportAssert("Lang", __LINE__);
        return kEmptyString;
    }
    return m_Table[id].text;
}

const std::string& CLang::GetLanguageFolder()
{
    static const std::string folder = [] {
        const std::string resources = platform::GetResourceFolder();
        return resources.empty() ? std::string() : resources + kLanguagesFolder;
    }();
    return folder;
}

bool CLang::ReadLanguageFile(const std::string& path)
{
    std::error_code error;
    if (m_Table.empty() || !std::filesystem::exists(path, error))
        ReportAssert("Lang", __LINE__); // still tried: the check only flags it

    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        // Without the English file every text stays empty; say so rather than let
        // the program write empty words into its documents unnoticed.
        DIAG_LOG(DF_FILES, DL_ERROR, 0, "File Error - failed to open file %s, gle: %u", path.c_str(),
                 static_cast<unsigned>(errno));
        return false;
    }
    std::string bytes;
    const bool read = ReadWholeFile(file, bytes);
    std::fclose(file);
    if (!read)
        bytes.clear(); // a file that cannot be read gives no lines

    size_t pos = 3; // the byte-order mark, skipped unread
    std::string line;
    m_strTitle.clear();
    if (NextLine(bytes, pos, line))
        m_strTitle = line;
    for (uint32_t id = 0; id < m_Table.size() && NextLine(bytes, pos, line); ++id) {
        if (!line.empty())
            m_Table[id].text = line;
    }
    return true;
}

CLang& GetLang()
{
    static CLang lang;
    return lang;
}
