#include "foundation/Win32File.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <limits>

#include "foundation/Diagnostics.h"
#include "foundation/FolderHelpers.h"
#include "foundation/tables/PerFileStrings.h"
#include "platform/ErrorText.h"
#include "platform/FileNameMatch.h"

namespace {

constexpr const char* kModule = "Win32File.cpp";

// The program names its files with the case it chose when it wrote them, while
// the Windows file system it was written for ignores case: find the file as it
// is on disk.
std::string OnDiskPath(const std::string& path) { return platform::ResolvePathCase(path); }

// Windows refuses to open a folder as a file; so do we (fopen would take it for reading).
std::FILE* OpenStream(const std::string& path, const std::string& mode, int& error)
{
    // "e": the stream is not handed to programs that the application starts.
    std::string cMode = mode;
    if (cMode.find('e') == std::string::npos)
        cMode.insert(std::min(cMode.find(','), cMode.size()), 1, 'e');
    errno = 0;
    std::FILE* stream = std::fopen(OnDiskPath(path).c_str(), cMode.c_str());
    error = errno;
    if (stream == nullptr)
        return nullptr;
    struct stat info {};
    if (fstat(fileno(stream), &info) == 0 && S_ISDIR(info.st_mode)) {
        std::fclose(stream);
        error = EISDIR;
        return nullptr;
    }
    return stream;
}

} // namespace

CWin32File::CWin32File(const std::string& fullPath) : m_strFullPath(fullPath) { SplitFullPath(); }

CWin32File::CWin32File(const std::string& fullPath, const std::string& openMode)
    : m_strFullPath(fullPath), m_strOpenMode(openMode)
{
    SplitFullPath();
}

CWin32File::CWin32File(const std::string& pathWithoutExtension, const std::string& extension,
                       const std::string& openMode)
    : m_strFullPath(pathWithoutExtension + "." + extension), m_strPathWithoutExtension(pathWithoutExtension),
      m_strExtension(extension), m_strOpenMode(openMode)
{
    std::string ignoredExtension;
    SplitPath(m_strFullPath, m_strDirectory, m_strBaseName, ignoredExtension, false, false);
}

CWin32File::CWin32File(const CWin32File& other)
    : m_strFullPath(other.m_strFullPath), m_strPathWithoutExtension(other.m_strPathWithoutExtension),
      m_strDirectory(other.m_strDirectory), m_strBaseName(other.m_strBaseName),
      m_strExtension(other.m_strExtension), m_strOpenMode(other.m_strOpenMode)
{
}

CWin32File& CWin32File::operator=(const CWin32File& other)
{
    if (this == &other)
        return *this;
    // Two objects must never own the same stream.
    if (m_pFile != nullptr)
        Close();
    m_strFullPath = other.m_strFullPath;
    m_strPathWithoutExtension = other.m_strPathWithoutExtension;
    m_strDirectory = other.m_strDirectory;
    m_strBaseName = other.m_strBaseName;
    m_strExtension = other.m_strExtension;
    m_strOpenMode = other.m_strOpenMode;
    return *this;
}

CWin32File::~CWin32File()
{
    if (m_pFile != nullptr)
        Close();
}

void CWin32File::SplitFullPath()
{
    // A bare name without a folder leaves the parts empty; the full path still names it.
    if (SplitPath(m_strFullPath, m_strDirectory, m_strBaseName, m_strExtension, false, false))
        RebuildPathWithoutExtension();
}

void CWin32File::RebuildFullPath()
{
    m_strFullPath = m_strDirectory + kPathSeparator + m_strBaseName + "." + m_strExtension;
}

void CWin32File::RebuildPathWithoutExtension()
{
    m_strPathWithoutExtension = m_strDirectory + kPathSeparator + m_strBaseName;
}

bool CWin32File::Open(const std::string& mode)
{
    if (m_pFile != nullptr)
        return true;
    int error = 0;
    m_pFile = OpenStream(m_strFullPath, mode.empty() ? m_strOpenMode : mode, error);
    if (m_pFile == nullptr)
        DIAG_LOG(DF_FILES, DL_ERROR, 0, "CWin32File::Open failure, errno: %u\n", static_cast<unsigned>(error));
    return m_pFile != nullptr;
}

bool CWin32File::Close()
{
    if (m_pFile == nullptr)
        return false;
    const int result = std::fclose(m_pFile);
    m_pFile = nullptr;
    if (result != 0) {
        DIAG_LOG(DF_FILES, DL_DETAIL, 0, "~CWin32FileMngr - The file stream was not closed\n");
        return false;
    }
    return true;
}

bool CWin32File::Read(void* buffer, size_t length)
{
    if (m_pFile == nullptr || buffer == nullptr || length == 0) {
        ReportAssert(kModule, __LINE__);
        return false;
    }
    errno = 0;
    const size_t got = std::fread(buffer, 1, length, m_pFile);
    if (got < length) {
        const int error = errno; // 0 at the end of the file
        std::string text;
        platform::GetErrorText(error, text);
        std::printf("CWin32File::Read: errno: %s\n", text.c_str());
        return false;
    }
    return true;
}

bool CWin32File::Write(const std::string& text)
{
    if (m_pFile == nullptr || text.empty()) {
        ReportAssert(kModule, __LINE__);
        return false;
    }
    return std::fwrite(text.data(), 1, text.size(), m_pFile) == text.size();
}

bool CWin32File::WriteBytes(const void* buffer, size_t length)
{
    if (m_pFile == nullptr || buffer == nullptr || length == 0) {
        ReportAssert(kModule, __LINE__);
        return false;
    }
    return std::fwrite(buffer, 1, length, m_pFile) == length;
}

bool CWin32File::Flush()
{
    if (m_pFile != nullptr && std::fflush(m_pFile) != 0) {
        DIAG_LOG(DF_FILES, DL_DETAIL, 0, "Flush - failure\n");
        return false;
    }
    return true;
}

void CWin32File::SeekToCurrent()
{
    if (m_pFile == nullptr || std::fseek(m_pFile, 0, SEEK_CUR) != 0)
        DIAG_LOG(DF_FILES, DL_DETAIL, 0, "SeekToBegin - failure\n");
}

void CWin32File::SeekToEnd()
{
    if (m_pFile == nullptr || std::fseek(m_pFile, 0, SEEK_END) != 0)
        DIAG_LOG(DF_FILES, DL_DETAIL, 0, "SeekToBegin - failure\n");
}

uint32_t CWin32File::GetSize() const
{
    struct stat info {};
    if (stat(OnDiskPath(m_strFullPath).c_str(), &info) != 0 || info.st_size < 0)
        return 0;
    // A 32-bit count must not wrap to a small size.
    constexpr uint64_t kLargest = std::numeric_limits<uint32_t>::max();
    const uint64_t size = static_cast<uint64_t>(info.st_size);
    return static_cast<uint32_t>(size > kLargest ? kLargest : size);
}

bool CWin32File::CloseIfExists(CWin32File* file)
{
    if (file == nullptr)
        return false;
    int error = 0;
    std::FILE* probe = OpenStream(file->m_strFullPath, "rb", error);
    if (probe == nullptr)
        return false;
    std::fclose(probe);
    return file->Close();
}

void CWin32File::SetFullPath(const std::string& path)
{
    if (path == m_strFullPath)
        return;
    m_strFullPath = path;
    if (path.empty())
        return;

    std::string directory;
    std::string baseName;
    std::string extension;
    if (!SplitPath(path, directory, baseName, extension, false, false)) {
        ReportAssert(kModule, __LINE__);
        // Keep the path as given: parts left from the old path would rebuild the old one.
        m_strDirectory.clear();
        m_strBaseName.clear();
        m_strExtension.clear();
        m_strPathWithoutExtension.clear();
        return;
    }
    m_strDirectory = directory;
    m_strBaseName = baseName;
    m_strExtension = extension; // cleared for a path without one, not kept from the old path
    RebuildPathWithoutExtension();
    if (extension.empty())
        ReportAssert(kModule, __LINE__);
    // With an extension the rebuilt full path is the path itself.
}

void CWin32File::SetDirectory(const std::string& directory)
{
    if (directory == m_strDirectory)
        return;
    m_strDirectory = directory;
    if (!directory.empty()) {
        RebuildFullPath();
        RebuildPathWithoutExtension();
    }
}

void CWin32File::SetBaseName(const std::string& name)
{
    if (name == m_strBaseName || !IsValidFileName(name))
        return;
    m_strBaseName = name;
    if (!name.empty()) {
        RebuildFullPath();
        RebuildPathWithoutExtension();
    }
}

void CWin32File::SetExtension(const std::string& extension)
{
    if (extension == m_strExtension)
        return;
    m_strExtension = extension;
    if (!extension.empty())
        RebuildFullPath();
}
