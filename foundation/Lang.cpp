#include "foundation/Lang.h"

#include <atomic>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <string_view>
#include <system_error>

#include <utf8cpp/utf8.h>

#include "foundation/Diagnostics.h"
#include "foundation/InstalledService.h"
#include "foundation/FolderHelpers.h"
#include "foundation/Observer.h"
#include "foundation/ObserverNotification.h"
#include "foundation/tables/PerFileStrings.h"
#include "platform/DebugOutput.h"
#include "platform/FileNameMatch.h"
#include "platform/ProgramFolder.h"
#include "platform/SystemLocale.h"

namespace {

constexpr const char* kModule = "Lang";
// Language files are named by their code in lower case; the English one is always there.
constexpr const char* kEnglishFileCode = "en";
constexpr const char* kLanguageEntry = "Language";
constexpr const char* kLanguageFilesPathEntry = "Language Files Path";

InstalledRecord<LangSettings> g_Settings;

const LangSettings& Settings()
{
    return g_Settings.Get();
}

bool ReadUserText(const char* entry, std::string& value)
{
    return Settings().readUserText != nullptr && Settings().readUserText(entry, value);
}
// The developers' copy of the language files, used while a debugger is attached.
constexpr const char* kDevelopmentFolder = "../Plomex/Lang";
const std::string kByteOrderMark = "\xEF\xBB\xBF";
const LangEntry kEmptyEntry{};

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

std::string ToLower(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

bool CanOpenForReading(const std::string& path)
{
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr)
        return false;
    std::fclose(file);
    return true;
}

// '<folder>/<code>.LNG' as it lies on disk: the file system here tells case apart,
// the files' names were written for one that does not.
std::string LanguageFilePath(const std::string& folder, const std::string& code)
{
    return platform::ResolvePathCase(folder + kPathSeparator + code + kLanguageFileExtension);
}

// What a placeholder name of a language line stands for; false for an unknown name.
bool PlaceholderText(const std::string& name, std::string& text)
{
    static const std::pair<const char*, const char*> kFixed[] = {
        {"t", "%s"},   {"n", "%u"},     {"sn", "%d"},          {"f", "%f"},
        {"f1", "%.1f"}, {"f2", "%.2f"}, {"nbsp", "\xC2\xA0"}, {"nbhp", "\xE2\x80\x91"},
    };
    for (const auto& [key, value] : kFixed) {
        if (name == key) {
            text = value;
            return true;
        }
    }
    if (name == "AppName") {
        text = Settings().productName != nullptr ? Settings().productName() : std::string();
        return true;
    }
    if (name == "CompanyName") {
        text = Settings().companyNameEx != nullptr ? Settings().companyNameEx() : std::string();
        return true;
    }
    return false;
}

void LogUnparsedLine(const std::string& line)
{
    DIAG_LOG(DF_INFO, DL_ERROR, 0, "language string \"%s\" could not be parsed correctly...", line.c_str());
}

// The printf conversions of a text in order, one word each, "%%" left out: the
// arguments a format of it reads. Flags, widths and precisions that take no
// argument do not count; "*" does, as does a position ("%2$s").
std::vector<std::string> ConversionsOf(const std::string& text)
{
    std::vector<std::string> conversions;
    size_t i = 0;
    const size_t n = text.size();
    while (i < n) {
        if (text[i] != '%') {
            ++i;
            continue;
        }
        ++i;
        if (i < n && text[i] == '%') {
            ++i;
            continue;
        }
        std::string word;
        // A position: digits followed by "$".
        size_t digits = i;
        while (digits < n && std::isdigit(static_cast<unsigned char>(text[digits])))
            ++digits;
        if (digits > i && digits < n && text[digits] == '$') {
            word.append(text, i, digits + 1 - i);
            i = digits + 1;
        }
        while (i < n && std::string_view("-+ #0'").find(text[i]) != std::string_view::npos)
            ++i;
        auto skipNumber = [&] {
            if (i < n && text[i] == '*') {
                word += '*';
                ++i;
                while (i < n && (std::isdigit(static_cast<unsigned char>(text[i])) || text[i] == '$'))
                    word += text[i++];
                return;
            }
            while (i < n && std::isdigit(static_cast<unsigned char>(text[i])))
                ++i;
        };
        skipNumber();
        if (i < n && text[i] == '.') {
            ++i;
            skipNumber();
        }
        while (i < n && std::string_view("hlLqjzt").find(text[i]) != std::string_view::npos)
            word += text[i++];
        char kind = '?';
        if (i < n) {
            switch (text[i]) {
            case 'd': case 'i': kind = 'd'; break;
            case 'u': case 'o': case 'x': case 'X': kind = 'u'; break;
            case 'f': case 'F': case 'e': case 'E': case 'g': case 'G': case 'a': case 'A': kind = 'f'; break;
            case 'c': case 's': case 'p': case 'n': case 'm': kind = text[i]; break;
            case 'C': word += 'l'; kind = 'c'; break;
            case 'S': word += 'l'; kind = 's'; break;
            default: break;
            }
            if (kind != '?')
                ++i;
        }
        word += kind;
        conversions.push_back(word);
    }
    return conversions;
}

// The bytes of the UTF-8 character that starts with lead (1 for a stray byte).
size_t Utf8SequenceLength(char lead)
{
    const unsigned char byte = static_cast<unsigned char>(lead);
    if (byte >= 0xF0 && byte <= 0xF7)
        return 4;
    if (byte >= 0xE0)
        return byte <= 0xEF ? 3 : 1;
    if (byte >= 0xC0)
        return 2;
    return 1;
}

bool IsBracketLetter(const std::string& held)
{
    return held == "f" || held == "n" || held == "s" || held == "t";
}

} // namespace

CLang::CLang() : m_Table(kTextCount), m_EnglishTexts(kTextCount)
{
    CreateLock("CLang::m_pcs");
    LoadLang(kEnglishFileCode);
    // Announced once the English texts are in: nobody can have read an earlier
    // text of a table that did not exist, so the first load tells no observer.
    GetObserverNotification().SetLanguageSubject(this);
}

CLang::~CLang() { GetObserverNotification().SetLanguageSubject(nullptr); }

const std::string& CLang::GetText(uint32_t id) const
{
    if (id >= kTextCount) {
        ReportAssert(kModule, __LINE__);
        return kEmptyWString;
    }
    return m_Table[id].text;
}

const std::string& CLang::GetEnglishText(uint32_t id) const
{
    if (id >= kTextCount) {
        ReportAssert(kModule, __LINE__);
        return kEmptyString;
    }
    return m_EnglishTexts[id];
}

std::string CLang::GetTextOr(uint32_t id, const char* builtIn) const
{
    if (id < kTextCount && !m_Table[id].text.empty())
        return m_Table[id].text;
    return builtIn;
}

const std::string& CLang::GetTextA(uint32_t id) const
{
    if (id >= kTextCount) {
        ReportAssert(kModule, __LINE__);
        return kEmptyString;
    }
    return m_Table[id].text;
}

const LangEntry& CLang::GetEntry(uint32_t id) const { return id < kTextCount ? m_Table[id] : kEmptyEntry; }

const std::string& CLang::GetTextMultiline(std::string& out, uint32_t id) const
{
    out = GetTextA(id);
    std::replace(out.begin(), out.end(), '\\', '\n');
    return out;
}

const std::string& CLang::GetTextWithCrLf(std::string& out) const
{
    out.clear();
    for (const char c : GetTextA(kCrLfTextId)) {
        if (c == '\\')
            out += "\r\n";
        else
            out += c;
    }
    return out;
}

const std::string& CLang::GetTextTitle(std::string& out, uint32_t id) const
{
    const std::string& text = GetTextA(id);
    out = text.substr(0, text.find('\\'));
    return out;
}

const std::string& CLang::GetTextDetail(std::string& out, uint32_t id) const
{
    const std::string& text = GetTextA(id);
    const size_t slash = text.find('\\');
    out = slash == std::string::npos ? text : text.substr(slash + 1);
    const size_t accelerator = out.find('&');
    if (accelerator != std::string::npos)
        out.erase(accelerator, 1);
    return out;
}

std::string CLang::ReplacePlaceholders(const std::string& line)
{
    std::string out;
    size_t i = 0;
    while (i < line.size()) {
        if (line[i] != '[') {
            out += line[i++];
            continue;
        }
        const size_t close = line.find(']', i + 1);
        if (close == std::string::npos) {
            out.append(line, i, std::string::npos);
            LogUnparsedLine(line);
            break;
        }
        const std::string name = line.substr(i + 1, close - i - 1);
        std::string text;
        if (PlaceholderText(name, text))
            out += text;
        else
            out += "[" + name + "]";
        i = close + 1;
    }
    return out;
}

std::string CLang::ConvertBrackets(const std::string& line)
{
    std::string out;
    bool open = false;
    bool lastClosedConverted = false;
    std::string held; // the first character of the open bracket, a whole UTF-8 sequence
    for (const char c : line) {
        const bool continuation = (static_cast<unsigned char>(c) & 0xC0) == 0x80;
        if (c == '[') {
            open = true;
            held.clear();
            continue;
        }
        if (!open) {
            if (c != ']')
                out += c;
            continue;
        }
        if (c == ']') {
            open = false;
            lastClosedConverted = IsBracketLetter(held);
            if (held == "f")
                out += "%.2f";
            else if (held == "n")
                out += "%u";
            else if (held == "s")
                out += ' ';
            else if (held == "t")
                out += "%s";
            held.clear();
            continue;
        }
        // A held-back letter that is dropped must not leave half a character behind.
        if (held.empty() || (continuation && held.size() < Utf8SequenceLength(held[0])))
            held += c;
        else
            out += c;
    }
    if (open && !lastClosedConverted)
        LogUnparsedLine(line);
    return out;
}

bool CLang::ReadLanguageFile(const std::string& path)
{
    std::error_code error;
    if (m_Table.empty() || !std::filesystem::exists(path, error))
        ReportAssert(kModule, __LINE__); // still tried: the check only flags it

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
    const unsigned readError = static_cast<unsigned>(errno);
    std::fclose(file);
    if (!read) {
        // Half a file would mix languages; keep the table (and its title) as it was.
        DIAG_LOG(DF_FILES, DL_ERROR, 0, "File Error - failed to read file %s, gle: %u", path.c_str(), readError);
        return false;
    }

    size_t pos = 0;
    if (bytes.compare(0, kByteOrderMark.size(), kByteOrderMark) == 0) {
        pos = kByteOrderMark.size();
    } else {
        // Skipping three bytes blindly would eat the start of the title; read it whole.
        DIAG_LOG(DF_FILES, DL_ERROR, 0, "Language file %s has no byte-order mark", path.c_str());
    }

    // The file read for English is the reference that every other language's
    // format texts must agree with, so that a translation can never make a log
    // call read arguments it was not given.
    const bool english = platform::FileNamesEqualIgnoringCase(m_strCurrentLanguageCode, kEnglishFileCode);
    const bool showUntranslated = Settings().isHighestUserLevel != nullptr && Settings().isHighestUserLevel();

    std::string line;
    m_strTitle.clear();
    if (NextLine(bytes, pos, line))
        m_strTitle = ReplacePlaceholders(line);
    uint32_t id = 0;
    uint32_t invalidLines = 0;
    for (; id < kTextCount && NextLine(bytes, pos, line); ++id) {
        if (line.empty()) {
            if (showUntranslated)
                m_Table[id].text = kUntranslatedText;
            continue;
        }
        std::string text = ConvertBrackets(ReplacePlaceholders(line));
        if (text.find('\0') != std::string::npos || !utf8::is_valid(text.begin(), text.end())) {
            ++invalidLines; // not UTF-8 text: the id keeps what it had
            continue;
        }
        if (english) {
            m_EnglishTexts[id] = text;
        } else if (ConversionsOf(text) != ConversionsOf(m_EnglishTexts[id])) {
            DIAG_LOG(DF_FILES, DL_WARNING, 0,
                     "Language text %u of %s does not take the arguments of the English text, English kept: %s",
                     id, path.c_str(), text.c_str());
            text = m_EnglishTexts[id];
        }
        m_Table[id].text = std::move(text);
    }
    // The end of the file counts as one more empty line.
    if (id < kTextCount && showUntranslated)
        m_Table[id].text = kUntranslatedText;
    if (invalidLines != 0)
        DIAG_LOG(DF_FILES, DL_ERROR, 0, "Language file %s: %u lines that are not UTF-8 text were left out",
                 path.c_str(), invalidLines);

    NotifyObservers(ONT_LanguageChanged, 0, nullptr);
    return true;
}

void CLang::ReadLanguageHeader(const std::string& path)
{
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        DIAG_LOG(DF_INFO, DL_ERROR, 0, "File Error - failed to open file %s, gle: %u", path.c_str(),
                 static_cast<unsigned>(errno));
        return;
    }
    DIAG_LOG(DF_FILES, DL_DETAIL, 0, "\x1b" "33mfopen %s successful\n", path.c_str());
    std::string bytes;
    const bool read = ReadWholeFile(file, bytes);
    std::fclose(file);
    if (!read)
        bytes.clear();
    size_t pos = bytes.compare(0, kByteOrderMark.size(), kByteOrderMark) == 0 ? kByteOrderMark.size() : 0;
    std::string title;
    std::string name;
    std::string code;
    if (!NextLine(bytes, pos, title) || !NextLine(bytes, pos, name) || !NextLine(bytes, pos, code)) {
        ReportAssert(kModule, __LINE__);
        return;
    }
    m_CodeToTitle[code] = title;
    m_NameToCode[name] = code;
    m_CodeToName[code] = name;
}

const std::string& CLang::GetLanguageFolder()
{
    static const std::string folder = [] {
        std::error_code error;
        if (platform::IsDebuggerAttached() && std::filesystem::is_directory(kDevelopmentFolder, error))
            return std::string(kDevelopmentFolder);
        std::string alternative;
        ReadUserText(kLanguageFilesPathEntry, alternative);
        if (!alternative.empty()) {
            if (CanOpenForReading(LanguageFilePath(alternative, kEnglishFileCode)))
                return alternative;
            DIAG_LOG(DF_INFO, DL_ERROR, 0,
                     "The alternative language file location doesn't have a valid english language file which is "
                     "always required by Tessary!^The default file location will be used instead");
        }
        const std::string resources = platform::GetResourceFolder();
        return resources.empty() ? std::string() : resources + kLanguagesFolder;
    }();
    return folder;
}

void CLang::ScanLanguageFiles()
{
    const std::string& folder = GetLanguageFolder();
    std::vector<std::string> languages;
    std::vector<std::string> pictures;
    FindFiles(folder, languages, true, "lng");
    FindFiles(folder, pictures, true, "png");
    auto baseNames = [](std::vector<std::string>& names) {
        for (std::string& name : names)
            name.erase(std::min(name.find('.'), name.size()));
        std::sort(names.begin(), names.end());
    };
    m_InstalledLanguages.clear();
    if (languages.empty() || pictures.empty())
        return;
    baseNames(languages);
    baseNames(pictures);
    // A picture named in other letter cases lies beside the same file as far as
    // the file system the names were made for is concerned.
    for (const std::string& name : languages) {
        const bool pictured = std::any_of(pictures.begin(), pictures.end(), [&](const std::string& picture) {
            return platform::FileNamesEqualIgnoringCase(name, picture);
        });
        if (pictured && (m_InstalledLanguages.empty() || m_InstalledLanguages.back() != name))
            m_InstalledLanguages.push_back(name);
    }
    if (m_InstalledLanguages.empty())
        ReportAssert(kModule, __LINE__);
    for (uint32_t k = 0; k < m_InstalledLanguages.size(); ++k) {
        ReadLanguageHeader(LanguageFilePath(folder, m_InstalledLanguages[k]));
        AddLanguage(m_BaseId + k, m_InstalledLanguages[k]);
    }
}

void CLang::AddLanguage(uint32_t id, const std::string& code)
{
    m_IdToCode[id] = code;
    const std::string& name = GetLanguageNameByCode(code);
    if (name.empty()) {
        ReportAssert(kModule, __LINE__);
        return;
    }
    m_IdToName[id] = name;
}

const std::string& CLang::GetLanguageName(uint32_t id) const
{
    const auto found = m_IdToName.find(id);
    return found == m_IdToName.end() ? kEmptyWString : found->second;
}

const std::string& CLang::GetLanguageCode(uint32_t id) const
{
    const auto found = m_IdToCode.find(id);
    return found == m_IdToCode.end() ? kEmptyWString : found->second;
}

const std::string& CLang::GetLanguageNameByCode(const std::string& code) const
{
    const auto found = m_CodeToName.find(code);
    return found == m_CodeToName.end() ? kEmptyWString : found->second;
}

uint32_t CLang::GetCurrentLanguageId() const
{
    for (const auto& [id, name] : m_IdToName) {
        if (name == m_strCurrentLanguageName)
            return id;
    }
    return 0;
}

void CLang::SelectLanguage(uint32_t id)
{
    SetCurrentLanguageName(GetLanguageName(id));
    SetCurrentLanguageCode(GetLanguageCode(id));
    if (Settings().writeUserText != nullptr)
        Settings().writeUserText(kLanguageEntry, m_strCurrentLanguageCode);
}

void CLang::SetCurrentLanguageCode(const std::string& code)
{
    if (code.size() != 2) {
        ReportAssert(kModule, __LINE__);
        return;
    }
    m_strCurrentLanguageCode = code;
}

void CLang::InitLanguage()
{
    std::string code = kEnglishFileCode;
    bool chosen = false;
    std::string storedText;
    if (ReadUserText(kLanguageEntry, storedText)) {
        const std::string stored = ToLower(storedText);
        if (stored.size() == 2) {
            code = stored;
            chosen = true;
        }
    }
    ScanLanguageFiles();
    if (!chosen) {
        std::string locale;
        if (!platform::GetSystemLocaleName(locale) || locale.size() < 2) {
            // No system error code here: the locale comes from the environment.
            DIAG_LOG(DF_INFO, DL_ERROR, 0, "InitLanguage - GetSystemDefaultLocaleName failed with error: %u", 0u);
        } else {
            DIAG_LOG(DF_INFO, DL_DETAIL, 0, "InitLanguage - GetSystemDefaultLocaleName %s", locale.c_str());
            code = ToLower(locale.substr(0, 2));
        }
    }
    m_strCurrentLanguageCode = code;
    const std::string& name = GetLanguageNameByCode(code);
    if (!name.empty())
        m_strCurrentLanguageName = name;
    const std::string& folder = GetLanguageFolder();
    std::error_code error;
    if (folder.empty() || !std::filesystem::is_directory(folder, error)) {
        DIAG_LOG(DF_INFO, DL_ERROR, 0, "InitLanguage - couldn't load the language file as the path does not exist");
        return;
    }
    LoadLanguageFromFolder(folder);
}

bool CLang::LoadLanguageFromFolder(const std::string& folder)
{
    return ReadLanguageFile(LanguageFilePath(folder, m_strCurrentLanguageCode));
}

void CLang::LoadLang(const std::string& code)
{
    // A code is a file's base name: one that names a path could reach outside the folder.
    if (code.empty() || !IsValidFileName(code) || code.find("..") != std::string::npos) {
        DIAG_LOG(DF_INFO, DL_ERROR, 0, "LoadLang Language name invalid");
        return;
    }
    m_strCurrentLanguageCode = code;
    const std::string& folder = GetLanguageFolder();
    std::string path = LanguageFilePath(folder, code);
    if (!CanOpenForReading(path)) {
        DIAG_LOG(DF_INFO, DL_ERROR, 0, "LoadLang Language file name: %s does not exist, loading English language!",
                 path.c_str());
        path = LanguageFilePath(folder, kEnglishFileCode);
    }
    ReadLanguageFile(path);
}

void CLang::DumpTable() const
{
    DIAG_LOG(DF_FILES, DL_DETAIL, 0, "******************Lang*********************");
    for (uint32_t id = 0; id < kTextCount; ++id)
        DIAG_LOG(DF_FILES, DL_DETAIL, 0, "[%lu] - %s, ", static_cast<unsigned long>(id), m_Table[id].text.c_str());
    DIAG_LOG(DF_FILES, DL_DETAIL, 0, "******************Lang*********************");
}

void SetLangSettings(const LangSettings& settings)
{
    g_Settings.Set(settings);
}

CLang& GetLang()
{
    static CLang lang;
    return lang;
}
