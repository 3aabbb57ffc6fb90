/*
 * Loads a design file into a node tree and saves a tree back to disk. StartThread opens the file,
 * ReadFileParts checks its header, and LoadRecords hands the accepted records to the root as
 * messages; an older file is read into a legacy tree and converted instead. Save checks the path
 * and passes on to Write, which fills a replacement file beside the target and renames it into
 * place. Loading and saving share the stream m_pFile, so StartThread and Write close one that is
 * still open before they begin.
 */
#include "system/Win32FileMngr.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "foundation/CSLockGuard.h"
#include "foundation/Diagnostics.h"
#include "foundation/ExLock.h"
#include "foundation/FolderHelpers.h"
#include "foundation/Lang.h"
#include "foundation/StringUtils.h"
#include "foundation/TimeState.h"
#include "foundation/UserDialogs.h"
#include "model/ApplicationState.h"
#include "model/SysXMessageNames.h"
#include "model/SysXMessageWrapper.h"
#include "model/SysXMsgCoding.h"
#include "foundation/tables/VersionConstants.h"
#include "model/XNode.h"
#include "platform/ErrorText.h"
#include "platform/FileNameMatch.h"
#include "system/42xSysXMessageWrapper.h"
#include "system/42xSysXRoot.h"
#include "system/SysXRoot.h"
#include "system/XDomain.h"

namespace {

constexpr const char* kModule = "Win32FileMngr.cpp";
constexpr const char* kLockHint = "CWin32FileMngr::LoadRecords";

// Falls back to the bare number when the platform has no text, so a log line reads "error 13"
// instead of showing nothing.
std::string ErrorText(int error)
{
    std::string text;
    if (!platform::GetErrorText(error, text))
        FormatString(text, "error %d", error);
    return text;
}

// Windows keeps a read-only attribute that even an administrator's program
// obeys; the nearest thing here is a file nobody may write to.
bool IsReadOnly(const std::string& path, const struct stat& info)
{
    // Two separate tests: the mode bits catch a file without write permission for anyone even when
    // the program runs as root, for whom access() would succeed; access() catches a file that only
    // others may write, or a read-only file system.
    return (info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 || access(path.c_str(), W_OK) != 0;
}

bool FolderExists(const std::string& folder)
{
    struct stat info {};
    return !folder.empty() && stat(platform::ResolvePathCase(folder).c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// The file a save replaces: the name as it is on disk, and through a symbolic
// link the file it names, so the link stays a link.
std::string SaveTarget(const std::string& path)
{
    std::string target = platform::ResolvePathCase(path);
    std::error_code error;
    // When the link cannot be resolved, for instance because the file it names is missing, the
    // error is set and the path of the link itself stays the target.
    if (std::filesystem::is_symlink(target, error)) {
        const std::filesystem::path resolved = std::filesystem::canonical(target, error);
        if (!error)
            target = resolved.string();
    }
    return target;
}

// The replacement a save writes is named after the machine and the process
// that write it, ".tessary-save-<host>-<pid>-<n>", so that one whose save was
// cut short (the process killed) can be told from one that is being written.
// Earlier names had no host: ".tessary-save-<pid>-<n>".
constexpr const char* kReplacementPrefix = ".tessary-save-";

// Asked once per process and then kept, so the names CreateReplacement makes and the names
// LocalSaverOf compares agree for as long as the program runs. It is empty when the system gives
// no name.
const std::string& HostName()
{
    static const std::string host = [] {
        // One byte less than the buffer is offered, so the zero-filled last byte ends the text
        // even when a long name is cut without a terminator.
        char name[256] = {};
        return gethostname(name, sizeof name - 1) == 0 ? std::string(name) : std::string();
    }();
    return host;
}

// Empty text counts as no number, so a name that ends in a hyphen is not taken for a replacement.
bool AllDigits(const std::string& text)
{
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The process id of a replacement's name when the save ran on this machine; 0
// for any other name, or for a save of another machine (which nobody here can
// tell to have ended).
pid_t LocalSaverOf(const std::string& name)
{
    if (name.rfind(kReplacementPrefix, 0) != 0)
        return 0;
    std::string rest = name.substr(std::strlen(kReplacementPrefix));
    // The name is taken apart from the right, because a host name may hold hyphens itself.
    // ".tessary-save-lab-pc-4321-7" leaves "lab-pc-4321-7"; the counter "7" is cut off, then
    // "4321" is the process id and "lab-pc" the host.
    const size_t counterAt = rest.rfind('-');
    if (counterAt == std::string::npos || !AllDigits(rest.substr(counterAt + 1)))
        return 0;
    rest.resize(counterAt);
    const size_t pidAt = rest.rfind('-');
    // Without a second hyphen the name has the earlier form: ".tessary-save-4321-7" leaves just
    // "4321", which is accepted with no host to compare.
    const std::string pid = pidAt == std::string::npos ? rest : rest.substr(pidAt + 1);
    if (pidAt != std::string::npos && rest.substr(0, pidAt) != HostName())
        return 0;
    // Nine digits at most keep the value, up to 999999999, within a 32-bit process id and keep
    // std::stol from throwing on a number too large.
    if (!AllDigits(pid) || pid.size() > 9)
        return 0;
    return static_cast<pid_t>(std::stol(pid));
}

bool ProcessRuns(pid_t pid)
{
    // Signal 0 delivers nothing and only asks whether the process exists. EPERM means that it
    // exists but belongs to another user, so it counts as running. The caller must rule out 0 and
    // negative ids, which kill() takes as process groups.
    return kill(pid, 0) == 0 || errno == EPERM;
}

// Removes the replacements in the target's folder that saves of this machine
// left behind when their process died before the rename. A replacement of a
// running process - a save in progress - is left alone.
void RemoveStaleReplacements(const std::string& target)
{
    // A bare file name has no parent path; its folder is the current one, which the iterator needs
    // spelled out.
    std::filesystem::path folder = std::filesystem::path(target).parent_path();
    if (folder.empty())
        folder = ".";
    std::error_code error;
    std::filesystem::directory_iterator entries(folder, error);
    // Errors end the loop quietly: the tidying is a side task, and a folder that cannot be listed
    // must not stop the load or save that asked for it.
    for (; !error && entries != std::filesystem::directory_iterator(); entries.increment(error)) {
        const std::string name = entries->path().filename().string();
        const pid_t pid = LocalSaverOf(name);
        if (pid <= 0 || ProcessRuns(pid))
            continue;
        struct stat info {};
        const std::string path = entries->path().string();
        // lstat() does not follow links, so a link or folder that merely bears such a name is left
        // alone; only a regular file is removed.
        if (lstat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
            continue;
        if (unlink(path.c_str()) == 0)
            DIAG_LOG(DF_FILES, DL_INFO, 0, "Removed '%s', left behind by a save that did not finish", path.c_str());
    }
}

// A new, empty file beside the target for the replacement: open for reading and
// writing, not handed to programs that the application starts. -1 on failure.
int CreateReplacement(const std::string& target, std::string& replacementPath)
{
    // Shared by all saves of the process and counted up atomically, so two saves running at once
    // get different names.
    static std::atomic<uint32_t> counter{0};
    // The replacement has to lie in the target's own folder: rename() works only within one file
    // system, and there it swaps the files in a single step.
    const std::filesystem::path folder = std::filesystem::path(target).parent_path();
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string name;
        FormatString(name, "%s%s-%u-%u", kReplacementPrefix, HostName().c_str(), static_cast<unsigned>(getpid()),
                     static_cast<unsigned>(counter.fetch_add(1)));
        replacementPath = (folder / name).string();
        // O_EXCL makes the call fail if the name is taken, so an existing file is never opened or
        // emptied. Only that failure (EEXIST) moves on to the next counter value; any other error
        // returns at once, with errno left for the caller's log line.
        const int fd = open(replacementPath.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

// Makes a rename in the folder last across a power cut; a folder that cannot
// be synced still holds the renamed file.
void SyncFolder(const std::string& target)
{
    const std::string folder = std::filesystem::path(target).parent_path().string();
    const int fd = open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    // The result is not looked at, since the rename has already taken place and there is nothing
    // to undo.
    fsync(fd);
    close(fd);
}

// Every address level of the message names one node: no range, no broadcast.
bool AddressesOneNode(const CXMsg& msg)
{
    // Counting starts at level 1, so a chain word count of 3 has levels 1 and 2 checked. With a
    // count of 1 or less nothing is checked and the answer is true.
    for (uint16_t level = 1; level < msg.GetChainWordCount(); ++level) {
        uint32_t start = 0;
        uint32_t end = 0;
        if (!msg.GetAddress(level, start, end) || start != end)
            return false;
    }
    return true;
}

// A record's position as the log lines show it.
unsigned Offset(long long offset) { return static_cast<unsigned>(offset); }

} // namespace

CWin32FileMngr::CWin32FileMngr() : CWin32FileMngr(std::string()) {}

CWin32FileMngr::CWin32FileMngr(const std::string& fullPath) : CWin32FileMngr(fullPath, std::string()) {}

// The other constructors end here. The program version is taken from the application's constant;
// WriteHeader stamps it into saved files and ReadFileParts measures loaded ones against it.
CWin32FileMngr::CWin32FileMngr(const std::string& fullPath, const std::string& openMode)
    : CWin32File(fullPath, openMode), m_DefaultName(GetLang().GetText(kDefaultNameTextId)),
      m_ProgramVersion(AppVersion::FromStored(kApplicationVersion))
{
}

CWin32FileMngr::~CWin32FileMngr() = default;

// ---- Virtual operations ---------------------------------------------------------------

uint32_t CWin32FileMngr::UnsupportedFileOperation()
{
    ReportAssert(kModule, __LINE__);
    return 1;
}

// Returns 0 for success and 1 for failure. A null node and a refused extension also give 0, so 0
// alone does not prove that a file was written.
uint32_t CWin32FileMngr::Save(CXNode* node)
{
    if (node == nullptr)
        return 0;
    // The folder is tested first, because a missing folder would also give ENOENT below and be
    // mistaken for a new file name.
    if (m_strFullPath.empty() || !FolderExists(m_strDirectory))
        return SaveFallback(node);

    const std::string onDisk = platform::ResolvePathCase(m_strFullPath);
    struct stat info {};
    if (stat(onDisk.c_str(), &info) == 0) {
        if (IsReadOnly(onDisk, info)) {
            ReportAssert(kModule, __LINE__);
            DIAG_LOG(DF_FILES, DL_WARNING, 0, "The file '%s' that has been selected for saving is read only.",
                     m_strFullPath.c_str());
            return SaveFallback(node);
        }
        // The user has been told when the extension is refused; nothing is written then.
        if (!CheckExtension())
            return 0;
        return Write(node, false) ? 0 : 1;
    }
    // Reached only when stat() failed, with errno still from that call. ENOENT means the name is
    // free and the file can be created; any other error, such as a folder that may not be
    // searched, goes to the fallback.
    if (errno == ENOENT)
        return Write(node, false) ? 0 : 1;
    return SaveFallback(node);
}

uint32_t CWin32FileMngr::SaveFallback(CXNode* /*node*/)
{
    ReportAssert(kModule, __LINE__);
    return 1;
}

uint32_t CWin32FileMngr::ShowFileDialog(std::string& /*path*/)
{
    ReportAssert(kModule, __LINE__);
    return 1;
}

// ---- Loading ------------------------------------------------------------------------------

DesignFileVersion CWin32FileMngr::ClassifyFileVersion(uint32_t fileVersion, uint32_t programVersion)
{
    // The limits themselves are inclusive: a file of exactly kOldestReadableVersion is readable,
    // and one of exactly kOldestDirectVersion is loaded without conversion.
    if (fileVersion < kOldestReadableVersion)
        return DesignFileVersion::TooOld;
    // Only the bits under the mask are compared, so a file from a newer program is still accepted
    // when it differs from this one in the remaining bits alone.
    if ((fileVersion & kMajorMinorMask) > (programVersion & kMajorMinorMask))
        return DesignFileVersion::Incompatible;
    if (fileVersion < kOldestDirectVersion)
        return DesignFileVersion::Legacy;
    return DesignFileVersion::Current;
}

DesignFileVersion CWin32FileMngr::ClassifyFileVersion(uint32_t fileVersion)
{
    return ClassifyFileVersion(fileVersion, AppVersion::FromStored(kApplicationVersion).Get());
}

// Does the whole load on the calling thread and returns when it is over: 0 when loaded, 1 for a
// null root or a failed load, 2 when no path is set. With keepOpen a loaded file stays open,
// positioned at its end.
uint32_t CWin32FileMngr::StartThread(CSysXRoot* root, bool keepOpen)
{
    if (root == nullptr) {
        ReportAssert(kModule, __LINE__);
        return 1;
    }
    if (m_pFile != nullptr)
        Close();
    if (m_strFullPath.empty())
        return 2;

    // What a save of this design left behind when it was cut short goes now.
    RemoveStaleReplacements(SaveTarget(m_strFullPath));
    DIAG_LOG(DF_FILES, DL_WARNING, 0, "\x1b" "31mOpening file...");
    // Reset before opening, so that a problem of an earlier load is not reported for this one.
    m_LoadProblem = DesignFileProblem();
    Open(keepOpen ? "r+b" : "rb");
    // No early return here: ReadFileParts gives up on the null stream and leaves this problem in
    // place, and the closing steps below still run.
    if (m_pFile == nullptr)
        m_LoadProblem.kind = DesignFileProblem::NoFile;
    CApplicationState& state = GetApplicationState();
    state.SetOptionBitsTo(kOptionLoadingDesign, true);

    DIAG_LOG(DF_FILES, DL_WARNING, 0, "\x1b" "31mReading file parts...");
    const bool loaded = ReadFileParts(root);
    // Positioned at the end so that what is written next follows the loaded records. After a
    // failed load the file is closed even if keepOpen was asked for.
    if (keepOpen && loaded)
        SeekToEnd();
    else if (m_pFile != nullptr)
        Close();

    // Called after a failed load too, since part of the records may already be in the tree. The
    // loading option is still set during this call and cleared after it.
    root->LoadFinished();
    state.SetOptionBitsTo(kOptionLoadingDesign, false);
    // The routing tables follow the entries just loaded, and so do the
    // warnings: an entry on a redirect circle shows as disabled at once.
    if (CXDomain* local = root->GetLocalDomain()) {
        const CSysXRoot::DiagnosticsServices& services = CSysXRoot::GetDiagnosticsServices();
        CXParent* routings = local->GetRoutingsContainer();
        // The hooks may be unset, in which case the step is left out. The routing data is rebuilt
        // before the warnings are updated.
        if (routings != nullptr && services.rebuildRoutingData != nullptr)
            services.rebuildRoutingData(routings);
        const CSysXRoot::DesignServices& design = CSysXRoot::GetDesignServices();
        if (routings != nullptr && design.updateEventWarnings != nullptr)
            design.updateEventWarnings(routings);
    }

    DIAG_LOG(DF_FILES, DL_WARNING, 0, "\x1b" "31mReading file parts %s", loaded ? "OK" : "Fail");
    return loaded ? 0 : 1;
}

// The file starts with two words, the version and the time stamp, and the records follow directly.
// Reading them in this order leaves the stream at the first record for whichever loader comes
// next.
bool CWin32FileMngr::ReadFileParts(CSysXRoot* root)
{
    if (m_pFile == nullptr || root == nullptr)
        return false;

    uint32_t version = 0;
    if (!Read(&version, sizeof version)) {
        DIAG_LOG(DF_FILES, DL_ERROR, 0, "ReadFileParts - No Version Word");
        m_LoadProblem.kind = DesignFileProblem::NoHeader;
        return false;
    }
    m_FileVersion = AppVersion(version);
    // Noted before any check, so that a refused file can be reported together with its version.
    m_LoadProblem.version = m_FileVersion.ToString();
    const DesignFileVersion kind = ClassifyFileVersion(version, m_ProgramVersion.Get());
    if (kind == DesignFileVersion::TooOld) {
        DIAG_LOG(DF_FILES, DL_ERROR, 0, "ReadFileParts - version %s is too old to be read",
                 m_FileVersion.ToString().c_str());
        m_LoadProblem.kind = DesignFileProblem::TooOld;
        return false;
    }
    if (!Read(&m_TimeStamp, sizeof m_TimeStamp)) {
        DIAG_LOG(DF_FILES, DL_WARNING, 0, "ReadFileParts - No Time Stamp");
        m_LoadProblem.kind = DesignFileProblem::NoHeader;
        return false;
    }
    DIAG_LOG(DF_FILES, DL_WARNING, 0, "\x1b" "31mDesign file saved with version: %s",
             m_FileVersion.ToString().c_str());
    // Tested after the time stamp has been read and the version logged, so the log names the
    // version of the file that is refused.
    if (kind == DesignFileVersion::Incompatible) {
        DIAG_LOG(DF_FILES, DL_ERROR, 0, "ReadFileParts - Incompatible Versions");
        m_LoadProblem.kind = DesignFileProblem::Incompatible;
        return false;
    }
    if (kind == DesignFileVersion::Legacy) {
        DIAG_LOG(DF_FILES, DL_WARNING, 0, "\x1b" "31mLegacy file detected! Performing conversion...");
        // The legacy tree lives only within this block. ConvertFromV4 must therefore finish with
        // it before the return destroys it.
        C42xSysXRoot legacy;
        legacy.CreateLocalDomain(k42xLocalDomainId, k42xLocalDomainType);
        DIAG_LOG(DF_FILES, DL_WARNING, 0, "\x1b" "31mLoading legacy data...");
        // What was read before a damaged record is still converted.
        const bool read = ReadLegacyRecords(m_pFile, legacy);
        // The loading flag covers just the conversion, as the records were read into the legacy
        // tree and not into this root.
        root->SetFlag(kRootLoadingFlag, true);
        DIAG_LOG(DF_FILES, DL_WARNING, 0, "\x1b" "31mConverting to Tessary v5...");
        root->ConvertFromV4(&legacy);
        root->SetFlag(kRootLoadingFlag, false);
        GetApplicationState().SetOptionBitsTo(kOptionLegacyConverted, true);
        if (!read)
            m_LoadProblem.kind = DesignFileProblem::LegacyRecords;
        // False after a damaged record, although the root by then holds what was converted.
        return read;
    }

    root->SetFlag(kRootLoadingFlag, true);
    const bool loaded = LoadRecords(root);
    root->SetFlag(kRootLoadingFlag, false);
    return loaded;
}

// Returns false in every case, so that LoadRecords can note the problem and leave in one
// statement.
bool CWin32FileMngr::Stopped(DesignFileProblem::Kind kind, unsigned record, long long offset)
{
    m_LoadProblem.kind = kind;
    m_LoadProblem.record = record;
    m_LoadProblem.offset = Offset(offset);
    return false;
}

bool CWin32FileMngr::LoadRecords(CSysXRoot* root)
{
    if (m_pFile == nullptr || root == nullptr) {
        ReportAssert(kModule, __LINE__);
        return false;
    }
    // Two buffers, because a compressed record is expanded from one into the other. Both are
    // reused for each record.
    SysXMsgBuffer stored{};
    SysXMsgBuffer expanded{};
    auto* storedBytes = reinterpret_cast<uint8_t*>(stored.data());
    // Kept by hand from here on by adding each record's length, and used only for log lines and
    // the problem report.
    long long offset = std::ftell(m_pFile);
    for (unsigned index = 0;; ++index) {
        uint32_t header = 0;
        // Cleared so that the text logged for a read error cannot stem from some earlier call.
        errno = 0;
        const size_t got = std::fread(&header, 1, sizeof header, m_pFile);
        // No bytes and no error is a file that ends exactly between two records, the normal end.
        // One to three bytes are a header cut short.
        if (got == 0 && !std::ferror(m_pFile))
            break;
        if (got < sizeof header) {
            DIAG_LOG(DF_FILES, DL_ERROR, 0,
                     "LoadRecords - the file ends inside the header of record %u at offset %u (%s); loading stops",
                     index, Offset(offset), std::ferror(m_pFile) ? ErrorText(errno).c_str() : "end of file");
            return Stopped(std::ferror(m_pFile) ? DesignFileProblem::ReadError : DesignFileProblem::CutOff, index,
                           offset);
        }
        const uint32_t length = header & SYSX_HDR_LENGTH;
        // A zero word therefore ends the load successfully, and whatever follows it is not read.
        if (length < SYSXMSGSIZE_MIN)
            break; // ends the file as far as reading goes
        // Has to come before the read below, which would otherwise write past the end of the
        // buffer.
        if (length > SYSXMSGSIZE_MAX) {
            DIAG_LOG(DF_FILES, DL_ERROR, 0,
                     "LoadRecords - record %u at offset %u claims %u bytes, more than a record holds; loading stops",
                     index, Offset(offset), length);
            return Stopped(DesignFileProblem::TooLong, index, offset);
        }

        // Cleared, so that no word of the record before shows through a shorter one.
        stored.fill(0);
        stored[0] = header;
        if (length > SYSXMSGSIZE_MIN) {
            // The length counts the header, which is already in the buffer, so only the bytes
            // after it are read. A record of the minimum length has none.
            const size_t rest = length - SYSXMSGSIZE_MIN;
            const size_t read = std::fread(storedBytes + SYSXMSGSIZE_MIN, 1, rest, m_pFile);
            if (read < rest) {
                DIAG_LOG(DF_FILES, DL_ERROR, 0,
                         "LoadRecords - the file ends inside record %u at offset %u (%u of %u bytes, %s); loading stops",
                         index, Offset(offset), static_cast<unsigned>(read + SYSXMSGSIZE_MIN), length,
                         std::ferror(m_pFile) ? ErrorText(errno).c_str() : "end of file");
                return Stopped(std::ferror(m_pFile) ? DesignFileProblem::ReadError : DesignFileProblem::CutOff,
                               index, offset);
            }
        }

        SysXMsg* words = stored.data();
        if (header & SYSX_HDR_COMPRESSED) {
            expanded.fill(0);
            // From here on words points to the expanded record or to the stored one, so the code
            // below need not know which it was. A null result means that the expansion failed.
            words = SysXMsgExpand(stored.data(), expanded.data(), false);
            if (words == nullptr) {
                DIAG_LOG(DF_FILES, DL_ERROR, 0,
                         "LoadRecords - record %u at offset %u does not expand within %u bytes; loading stops", index,
                         Offset(offset), static_cast<unsigned>(SYSXMSGSIZE_MAX));
                return Stopped(DesignFileProblem::DoesNotExpand, index, offset);
            }
        }
        CXMsg msg;
        if (!msg.ChangeTree(words, false)) {
            DIAG_LOG(DF_FILES, DL_ERROR, 0, "LoadRecords - record %u at offset %u does not parse; loading stops",
                     index, Offset(offset));
            return Stopped(DesignFileProblem::DoesNotParse, index, offset);
        }
        // A design file holds the nodes' records and their variable-length
        // fields' records. Any other message would act on the design as it is
        // read (a node's record without fields deletes the node, a logic
        // container's thread with it, under the locks that thread needs to end).
        const uint16_t command = msg.OperationCommandOrNone();
        if (!((command == SysXUIBrowseFile && msg.GetParameter() != 0) || command == SysXBrowseFileVarLenField)) {
            DIAG_LOG(DF_FILES, DL_ERROR, 0,
                     "LoadRecords - record %u at offset %u is no node's record (command %u, parameter 0x%04x); skipped",
                     index, Offset(offset), static_cast<unsigned>(command), static_cast<unsigned>(msg.GetParameter()));
            // A skipped record is passed over by its length in the file, and the load can still
            // succeed. Only a record that cannot be read, expanded or parsed stops it.
            offset += length;
            continue;
        }
        // Each record is one node's: one for many would write its fields into each of them.
        if (!AddressesOneNode(msg)) {
            DIAG_LOG(DF_FILES, DL_ERROR, 0, "LoadRecords - record %u at offset %u addresses more than one node; skipped",
                     index, Offset(offset));
            offset += length;
            continue;
        }
        {
            // The global lock is taken before the root's. Both are held for one record at a time
            // and let go before the next read, so other threads can get in between records and no
            // lock is held while waiting for the disk.
            CCSLockGuard system(&CXNode::GetGlobalLock(), kLockHint);
            CCSLockGuard node(root->GetLock(), kLockHint);
            // Set before the message is handed over, so that the root receives it as an internal
            // one of local origin.
            msg.SetDestinations(Send_Internal);
            msg.SetLocallyOriginated(true);
            // The root's SendInternal with logging on.
            root->SendInternal(msg);
        }
        // Adds the length in the file, not that of the expanded record, as the offset follows the
        // file.
        offset += length;
    }
    return true;
}

// ---- Saving -----------------------------------------------------------------------------------

bool CWin32FileMngr::Write(CXNode* node, bool keepOpen)
{
    if (m_pFile != nullptr)
        Close();
    // Checked before anything is opened: the file on disk must not suffer for it.
    if (node == nullptr || m_strFullPath.empty()) {
        ReportAssert(kModule, __LINE__);
        return false;
    }
    // The link is resolved once, and the checks, the replacement's folder and the rename all use
    // the result.
    const std::string target = SaveTarget(m_strFullPath);
    struct stat old {};
    const bool exists = stat(target.c_str(), &old) == 0;
    // A rename would replace a file that cannot be opened for writing.
    if (exists && IsReadOnly(target, old)) {
        ReportAssert(kModule, __LINE__);
        return false;
    }

    RemoveStaleReplacements(target);
    std::string replacement;
    const int fd = CreateReplacement(target, replacement);
    if (fd < 0) {
        DIAG_LOG(DF_FILES, DL_ERROR, 0, "Write - no file for the new contents of '%s' could be made (%s); not saved",
                 m_strFullPath.c_str(), ErrorText(errno).c_str());
        ReportAssert(kModule, __LINE__);
        return false;
    }
    // The replacement is a new file with default permissions, so those of the old file are copied
    // to it before the rename. A file saved for the first time keeps the defaults.
    if (exists)
        fchmod(fd, old.st_mode & 07777);
    m_pFile = fdopen(fd, keepOpen ? "w+b" : "wb");
    if (m_pFile == nullptr) {
        // errno is put aside first, because close() and unlink() may change it before it is
        // logged. The descriptor is closed by hand here since fdopen() takes it over only on
        // success.
        const int error = errno;
        close(fd);
        unlink(replacement.c_str());
        DIAG_LOG(DF_FILES, DL_ERROR, 0, "Write - '%s' not saved (%s)", m_strFullPath.c_str(),
                 ErrorText(error).c_str());
        ReportAssert(kModule, __LINE__);
        return false;
    }

    const char* failedStep = nullptr;
    int error = 0;
    // Each step runs only if the one before succeeded. The data is flushed from the stream and
    // synced to disk before the rename, so that a power cut cannot leave the target's name on a
    // file whose contents never arrived.
    if (!SaveNode(node)) {
        failedStep = "writing";
        error = errno;
    } else if (std::fflush(m_pFile) != 0) {
        failedStep = "flushing";
        error = errno;
    } else if (fsync(fileno(m_pFile)) != 0) {
        failedStep = "syncing";
        error = errno;
    } else if (std::rename(replacement.c_str(), target.c_str()) != 0) {
        failedStep = "renaming";
        error = errno;
    }
    if (failedStep != nullptr) {
        // Closes the descriptor too, which belongs to the stream by now. Until the rename succeeds
        // the old file has not been touched, so removing the replacement undoes the whole save.
        std::fclose(m_pFile);
        m_pFile = nullptr;
        unlink(replacement.c_str());
        DIAG_LOG(DF_FILES, DL_ERROR, 0, "Write - '%s' not saved: %s failed (%s); the file is left as it was",
                 m_strFullPath.c_str(), failedStep, ErrorText(error).c_str());
        return false;
    }
    SyncFolder(target);
    // The open stream follows the file through the rename, so it now writes to the target itself.
    if (keepOpen) {
        SeekToEnd();
        return true;
    }
    return Close();
}

bool CWin32FileMngr::SaveNode(CXNode* node)
{
    if (m_pFile == nullptr || node == nullptr) {
        ReportAssert(kModule, __LINE__);
        return false;
    }
    // Must come before the node is saved: it puts the header in front of the records and clears
    // m_bWriteFailed, which is read below.
    if (!WriteHeader())
        return false;
    node->Save(this);
    // The flag stays set once a write has failed, so a failure in the middle of the tree counts
    // even if later records were written.
    return !m_bWriteFailed;
}

bool CWin32FileMngr::WriteHeader()
{
    if (m_pFile == nullptr) {
        ReportAssert(kModule, __LINE__);
        return false;
    }
    m_bWriteFailed = false;
    // Taken anew for each save, so the stamp tells when the file was written.
    m_TimeStamp = MyTimeNow(false, true);
    const uint32_t header[2] = {m_ProgramVersion.Get(), m_TimeStamp};
    if (!WriteBytes(header, sizeof header))
        m_bWriteFailed = true;
    return !m_bWriteFailed;
}

bool CWin32FileMngr::WriteRecord(const SysXMsg* record)
{
    if (record == nullptr || m_pFile == nullptr) {
        ReportAssert(kModule, __LINE__);
        return false;
    }
    const size_t length = record[0] & SYSX_HDR_LENGTH;
    // A length beyond a record's would be read past the record's buffer.
    if (length < SYSXMSGSIZE_MIN || length > SYSXMSGSIZE_MAX) {
        ReportAssert(kModule, __LINE__);
        return false;
    }
    // The length taken from the record's own header includes that header, so the bytes written are
    // what LoadRecords reads back, with no separator or padding between records.
    if (!WriteBytes(record, length)) {
        m_bWriteFailed = true;
        return false;
    }
    return true;
}

// ---- Names --------------------------------------------------------------------------------------

bool CWin32FileMngr::HasKnownExtension(const std::vector<std::string>& extensions, const std::string& path)
{
    // The last dot counts: "plan.v2.cdb" has the extension "cdb". A name without a dot is refused
    // even when the list holds "*". The comparison is exact, including upper and lower case.
    const size_t dot = path.rfind('.');
    if (dot == std::string::npos)
        return false;
    const std::string extension = path.substr(dot + 1);
    return std::any_of(extensions.begin(), extensions.end(),
                       [&extension](const std::string& known) { return known == "*" || known == extension; });
}

bool CWin32FileMngr::CheckExtension()
{
    if (HasKnownExtension(m_FileDialogSettings.extensions, m_strFullPath))
        return true;
    // The answer is not used; the dialog only informs, and the extension is refused whichever
    // button is pressed.
    GetUserDialogs().Ask(GetLang().GetText(kUnknownExtensionTextId), std::string(), DialogIcon::None, DB_OKCancel,
                         DA_OK);
    return false;
}

// Copies the file and leaves the original where it is. False when there is no such file, when the
// folder cannot be made or when the copy fails.
bool CWin32FileMngr::MoveCurrentCDBFileToTheBackupFolder(const std::string& folder, const std::string& baseName,
                                                         const std::string& extension)
{
    const std::string source = platform::ResolvePathCase(folder + kPathSeparator + baseName + "." + extension);
    struct stat info {};
    if (stat(source.c_str(), &info) != 0)
        return false;

    std::tm local {};
    // The copy is stamped with the file's last change and not with the time of the backup, so
    // backing up an unchanged file again yields the same name.
    const std::time_t modified = info.st_mtime;
    localtime_r(&modified, &local);
    char stamp[100] = {};
    std::strftime(stamp, sizeof stamp, "- %Y.%m.%d %X", &local);
    std::string stampText = stamp;
    // The locale's time format usually has colons, which some file systems refuse in names:
    // 14:07:09 becomes 14.07.09.
    ReplaceChar(stampText, ':', '.');

    const std::string backups = folder + kPathSeparator + "Backups";
    if (!FolderExists(backups) && !CreateDirectoryPath(backups)) {
        DIAG_LOG(DF_FILES, DL_DETAIL, 0,
                 "MoveCurrentCDBFileToTheBackupFolder - could not create the backup directory, %s, gle: %u\n",
                 backups.c_str(), static_cast<unsigned>(errno));
        ReportAssert(kModule, __LINE__);
        return false;
    }
    const std::string copy = platform::ResolvePathCase(backups) + kPathSeparator + baseName + " " + stampText + "." +
                             extension;
    std::error_code error;
    // A copy of the same name is replaced, so repeated backups of an unchanged file do not pile up
    // or fail.
    std::filesystem::copy_file(source, copy, std::filesystem::copy_options::overwrite_existing, error);
    if (error) {
        DIAG_LOG(DF_FILES, DL_DETAIL, 0,
                 "MoveCurrentCDBFileToTheBackupFolder - could not create the backup directory, %s, gle: %u\n",
                 backups.c_str(), static_cast<unsigned>(error.value()));
        return false;
    }
    return true;
}
