#include "devices/LogDE.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <limits>
#include <system_error>

#include "foundation/CSLockGuard.h"
#include "foundation/Diagnostics.h"
#include "foundation/ExLock.h"
#include "foundation/FolderHelpers.h"
#include "foundation/Lang.h"
#include "foundation/TextEncoding.h"
#include "foundation/UserDialogs.h"
#include "foundation/tables/PerFileStrings.h"
#include "settings/UserProfile.h"

namespace {

constexpr const char* kModule = "LogDE";
constexpr const char* kLogTitle = "History Log";
// Language texts of the mode names and of the messages to the user.
constexpr uint32_t kModeOffText = 2502;
constexpr uint32_t kModeMemoryText = 2400;
constexpr uint32_t kModeFileText = 2398;
constexpr uint32_t kLowSpaceText = 2391;
constexpr uint32_t kLowSpaceDetailText = 2393;
constexpr uint32_t kFolderFailedText = 2395;
// How many later names a new session file tries when one is taken on disk.
constexpr int kNameAttempts = 100;

bool FileSystemFreeSpace(const std::string& folder, uint64_t& available, int& error)
{
    std::error_code code;
    const std::filesystem::space_info info = std::filesystem::space(folder, code);
    if (code) {
        error = code.value();
        return false;
    }
    available = info.available;
    error = 0;
    return true;
}

std::atomic<CLogDE::FreeSpaceQuery> g_freeSpaceQuery{nullptr};

// The language text with the path in place of its "%s" (or after it).
std::string WithPath(const std::string& text, const std::string& path)
{
    std::string out = text;
    const size_t at = out.find("%s");
    if (at != std::string::npos)
        out.replace(at, 2, path);
    else
        out += (out.empty() ? "" : " ") + path;
    return out;
}

uint32_t PointerWord(const void* pointer)
{
    return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(pointer));
}

} // namespace

// ---- Construction ---------------------------------------------------------------------

CLogDE::CLogDE(const std::string& name, uint32_t bufferBytes, uint16_t entryLimit)
    : CHistoryBaseDE(name, bufferBytes, entryLimit), m_Template(std::string(), kLogFileExtension, "w")
{
    const uint32_t limit = GetUserProfile().GetUInt(kMaxLogFilesKey, kDefaultMaxLogFiles);
    m_MaxLogFiles = static_cast<uint16_t>(std::min<uint32_t>(limit, std::numeric_limits<uint16_t>::max()));
}

CLogDE::~CLogDE()
{
    DeleteFileObjects();
}

void CLogDE::SetFreeSpaceQuery(FreeSpaceQuery query)
{
    g_freeSpaceQuery.store(query);
}

// ---- Mode ---------------------------------------------------------------------------------

void CLogDE::StoreMode(uint32_t mode)
{
    m_Mode = mode;
    NotifyObservers(kHistoryChanged, 0);
}

void CLogDE::SetLogging(uint32_t mode)
{
    StoreMode(mode);
}

void CLogDE::FallBackToMemory()
{
    StoreMode(kLogMemory);
}

std::string CLogDE::GetLogFileName() const
{
    uint32_t text = 0;
    switch (m_Mode) {
    case kLogOff:
        text = kModeOffText;
        break;
    case kLogMemory:
        text = kModeMemoryText;
        break;
    case kLogToFile:
        text = kModeFileText;
        break;
    default:
        return std::string();
    }
    return ", " + GetLang().GetText(text);
}

std::string CLogDE::GetLogTitle() const
{
    return kLogTitle;
}

std::string CLogDE::MakeLogFolder() const
{
    CUserProfile& profile = GetUserProfile();
    std::string repository = profile.GetString(kRepositoryPathKey, profile.GetDefaultRepositoryPath().c_str());
    while (repository.size() > 1 && repository.back() == '/')
        repository.pop_back();
    if (repository.empty())
        return std::string();
    // Node names and titles come from designs and routers: each stays one
    // component below the repository folder.
    return repository + kPathSeparator + OnePathComponent(GetName(0), "History") + kPathSeparator +
           OnePathComponent(GetLogTitle(), kLogTitle);
}

void CLogDE::SetLogFolder(uint32_t mode)
{
    OpenLogFile(false, true);
    const std::string folder = MakeLogFolder();
    if (folder.empty())
        DIAG_LOG(DF_FILES, DL_ERROR, 0, "CLogDE::SetLogFolder - no repository folder for %s", GetName(0).c_str());
    else
        SetFilePath(folder);
    if (mode == kLogToFile && !folder.empty())
        CreateDirectoryPath(folder);
    SetLogging(mode);
    if (mode != kLogOff)
        OpenLogFile(true, true);
}

void CLogDE::SetFilePath(const std::string& folder)
{
    if (folder.empty()) {
        ReportAssert(kModule, __LINE__);
        return;
    }
    std::error_code code;
    if (m_Mode == kLogToFile && !std::filesystem::is_directory(folder, code) && !CreateDirectoryPath(folder)) {
        FallBackToMemory();
        GetUserDialogs().Ask(WithPath(GetLang().GetText(kFolderFailedText), folder), std::string(), DialogIcon::None,
                             DB_OK, DA_OK);
        return;
    }
    m_Template.SetDirectory(folder);
}

void CLogDE::SetFileBaseName(const std::string& name)
{
    std::string safe = name;
    ReplaceInvalidFileNameChars(safe.data(), safe.data() + safe.size(), '_');
    m_Template.SetBaseName(safe);
}

// ---- Session files -------------------------------------------------------------------------

bool CLogDE::OpenLogFile(bool open, bool reset)
{
    if (!open) {
        if (m_Mode > kLogMemoryAlt)
            ReportAssert(kModule, __LINE__);
        CloseLogFile();
        DeleteFileObjects();
        // Closing is no choice of a mode: the setting stays as the user left it.
        if (reset)
            StoreMode(kLogMemory);
        return true;
    }
    if (m_Mode == kLogMemory || m_Mode == kLogMemoryAlt)
        return true;
    if (m_Mode != kLogToFile) {
        ReportAssert(kModule, __LINE__);
        return true;
    }
    const std::string& folder = m_Template.GetDirectory();
    uint64_t available = 0;
    int error = 0;
    const FreeSpaceQuery query = g_freeSpaceQuery.load();
    if (folder.empty() || !(query != nullptr ? query : &FileSystemFreeSpace)(folder, available, error)) {
        DIAG_LOG(DF_INFO, DL_ERROR, 0,
                 "Unable to verify that there is enough disk space to carry out the logging request.\n\nEnsure that "
                 "the selected path is correct\n\nError: %u",
                 static_cast<uint32_t>(error));
        FallBackToMemory();
        return false;
    }
    if (available >= kMinFreeSpace) {
        CreateLogFile();
        return true;
    }
    const CLang& lang = GetLang();
    GetUserDialogs().Ask(lang.GetText(kLowSpaceText) + "\r" + lang.GetText(kLowSpaceDetailText), std::string(),
                         DialogIcon::Information, DB_OK, DA_OK);
    FallBackToMemory();
    return false;
}

void CLogDE::CreateLogFile()
{
    if (m_Files.size() >= m_MaxLogFiles) {
        DIAG_LOG(DF_INFO, DL_DETAIL, 0, "DeleteOldestLogFile - BufferSz:%u, VectorSz:%u\n",
                 static_cast<uint32_t>(m_MaxLogFiles), static_cast<uint32_t>(m_Files.size()));
        DeleteOldestLogFile();
    }
    CloseLogFile();
    m_Files.push_back(std::make_unique<CWin32File>(m_Template));
    m_pCurrentFile = m_Files.back().get();
    // A name already on disk (a file of an earlier run) is never truncated.
    std::error_code code;
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        m_pCurrentFile->SetBaseName(m_Template.GetBaseName() + MakeFileTimeText());
        if (!std::filesystem::exists(m_pCurrentFile->GetFullPath(), code))
            break;
    }
    if (m_pCurrentFile->Open("w")) {
        m_pCurrentFile->Write(GetLogText());
        m_pCurrentFile->Flush();
    } else {
        DIAG_LOG(DF_INFO, DL_ERROR, 0, "CLogDE::CreateLogFile failure\n");
    }
}

void CLogDE::DeleteOldestLogFile()
{
    if (m_Files.empty())
        return;
    CWin32File* oldest = m_Files.front().get();
    oldest->Close();
    DIAG_LOG(DF_INFO, DL_DETAIL, 0, "deleting log file %s ptr = 0x%8x\n", oldest->GetFullPath().c_str(),
             PointerWord(oldest));
    std::error_code code;
    std::filesystem::remove(oldest->GetFullPath(), code);
    if (oldest == m_pCurrentFile) {
        m_pCurrentFile = nullptr;
        m_bWritten = false;
    }
    m_Files.erase(m_Files.begin());
    if (!m_Files.empty())
        DIAG_LOG(DF_INFO, DL_DETAIL, 0, "next log file for deletion %s ptr = 0x%8x\n",
                 m_Files.front()->GetFullPath().c_str(), PointerWord(m_Files.front().get()));
}

void CLogDE::CloseLogFile()
{
    if (m_pCurrentFile == nullptr)
        return;
    if (m_pCurrentFile->IsOpen()) {
        m_pCurrentFile->SeekToCurrent();
        if (m_bWritten)
            m_pCurrentFile->Write(GetLogText());
        m_pCurrentFile->Close();
        if (!m_bWritten) {
            std::error_code code;
            if (!std::filesystem::remove(m_pCurrentFile->GetFullPath(), code) || code)
                DIAG_LOG(DF_INFO, DL_DETAIL, 0, "CloseLogFile - DeleteFile, gle: %u\n",
                         static_cast<uint32_t>(code.value()));
        }
    }
    m_bWritten = false;
    m_pCurrentFile = nullptr;
}

void CLogDE::DeleteFileObjects()
{
    m_pCurrentFile = nullptr;
    m_bWritten = false;
    m_Files.clear();
}

const CWin32File* CLogDE::GetSessionFile(size_t index) const
{
    return index < m_Files.size() ? m_Files[index].get() : nullptr;
}

uint32_t CLogDE::GetLogFileSize() const
{
    return m_pCurrentFile != nullptr ? m_pCurrentFile->GetSize() : 0;
}

void CLogDE::StopLogging()
{
    if (m_Mode != kLogOff)
        OpenLogFile(false, false);
    CloseLogFile();
    DeleteFileObjects();
}

void CLogDE::AbortLogging(int error)
{
    OpenLogFile(false, true);
    ReportLogFileError(error);
    DIAG_LOG(DF_INFO, DL_INFO, 0, "Logging has been aborted and all log files have been closed.");
}

void CLogDE::ReportLogFileError(int error) const
{
    // This platform's word for a volume that changed under an open file.
    if (error == ESTALE || error == ENODEV)
        DIAG_LOG(DF_INFO, DL_WARNING, 0,
                 "The volume for a file has been externally altered so that the opened log file is no longer valid.");
    else
        DIAG_LOG(DF_INFO, DL_ERROR, 0,
                 "A serious error has occurred whilst trying to access the log file.  The problem is that ???.  "
                 "Ensure that there is sufficient disk space on the specified volume and that a validpath has been "
                 "given for the log files.");
}

// ---- Lines ----------------------------------------------------------------------------------

std::string CLogDE::QuoteCell(const std::string& text)
{
    std::string out;
    AppendQuotedCell(out, text);
    return out;
}

void CLogDE::AppendQuotedCell(std::string& line, const std::string& text)
{
    // Most cells are plain ASCII: only others are checked and mended as UTF-8.
    std::string valid;
    const std::string* cell = &text;
    if (std::any_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; })) {
        valid = text;
        ReplaceInvalidUtf8(valid);
        cell = &valid;
    }
    line.reserve(line.size() + cell->size() + 2);
    line += '"';
    size_t at = 0;
    for (;;) {
        const size_t special = cell->find_first_of("\"\t\r\n", at);
        line.append(*cell, at, special == std::string::npos ? std::string::npos : special - at);
        if (special == std::string::npos)
            break;
        switch ((*cell)[special]) {
        case '"':
            line += "\"\"";
            break;
        case '\t':
            line += "\\t";
            break;
        case '\r':
            line += "\\r";
            break;
        default:
            line += "\\n";
            break;
        }
        at = special + 1;
    }
    line += '"';
}

std::string CLogDE::GetLogText() const
{
    // Every column has its heading, so that the fields of the header line
    // stand over the cells of the entry lines.
    std::string line;
    std::string header;
    const int32_t count = GetColumnCount();
    for (int32_t column = 0; column < count; ++column) {
        GetColumnHeader(header, column);
        if (column > 0)
            line += '\t';
        AppendQuotedCell(line, header);
    }
    line += '\n';
    return line;
}

void CLogDE::LogLastEntryToFile()
{
    CCSLockGuard guard(&HistoryLock(), "CLogDE::LogLastEntryToFile");
    const int32_t row = BeginLiveRows();
    if (row < 0) {
        EndLiveRows();
        ReportAssert(kModule, __LINE__);
        return;
    }
    std::string line;
    std::string cell;
    const int32_t count = GetColumnCount();
    for (int32_t column = 0; column < count; ++column) {
        uint32_t colour = 0;
        cell.clear();
        GetCellTextDEData(cell, &colour, column, row);
        if (column > 0)
            line += '\t';
        AppendQuotedCell(line, cell);
    }
    EndLiveRows();
    line += '\n';
    WriteToLogFile(line);
}

void CLogDE::WriteToLogFile(const std::string& line)
{
    if (m_pCurrentFile == nullptr) {
        ReportAssert(kModule, __LINE__);
        return;
    }
    // A closed stream is reported by the file object itself.
    const bool open = m_pCurrentFile->IsOpen();
    errno = 0;
    if (!m_pCurrentFile->Write(line) || !m_pCurrentFile->Flush()) {
        // A line that did not reach the disk is not counted as written.
        if (open)
            AbortLogging(errno);
        return;
    }
    m_bWritten = true;
}

void CLogDE::CheckLogFileSize()
{
    if (m_Mode != kLogToFile)
        return;
    if (m_pCurrentFile != nullptr && m_pCurrentFile->GetSize() >= kMaxLogFileSize)
        CreateLogFile();
    LogLastEntryToFile();
}

void CLogDE::MessageIn(const CXMsg& /*msg*/, uint32_t /*unused*/, uint32_t /*source*/)
{
    CheckLogFileSize();
}

bool CLogDE::AddLogEntry(const void* bytes, uint16_t length, uint32_t source)
{
    return AddEntry(bytes, length, source, 0);
}
