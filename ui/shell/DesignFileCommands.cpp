/*
 * Replaces, loads and writes the design behind either of two roots, the application root and the
 * upload root. New and Open share one path: ask about unsaved changes, close the old root, create
 * one in the same role and hand it to the panes. The file manager holds a single current path and
 * dialog kind for both roots, so these are set before a save, while the root state keeps each
 * root's own path. After a save that worked, the path, the changed mark and the recent list are
 * updated together. A partly read design is remembered by root and path, which turns its plain
 * Save into a dialog.
 */
#include "ui/shell/DesignFileCommands.h"

#include <filesystem>

#include "devices/HistoryBaseDE.h"
#include "foundation/CmdLine.h"
#include "foundation/Diagnostics.h"
#include "foundation/FolderHelpers.h"
#include "foundation/Lang.h"
#include "foundation/StringUtils.h"
#include "foundation/UserDialogs.h"
#include "model/ApplicationState.h"
#include "settings/MachineProfile.h"
#include "system/SysXRoot.h"
#include "system/Win32FileMngr.h"
#include "system/XDomain.h"
#include "ui/shell/ShellInterfaces.h"
#include "ui/shell/SysXFileMngr.h"

namespace {
constexpr const char* kModule = "CTMainFrameFileSupport";

const std::string& Text(uint32_t id)
{
    return GetLang().GetText(id);
}

// Gives what follows the last dot, without the dot: "hall.tessary" gives "tessary". A path with no
// dot gives an empty kind, which OpenFileByExtension turns down.
std::string Kind(const std::string& path)
{
    const size_t dot = path.find_last_of('.');
    return dot == std::string::npos ? std::string() : path.substr(dot + 1);
}

void OpenInFileBrowser(const std::string& folder, const std::string& description)
{
    CCmdLine::OpenFolder(folder, description);
}

// The opener lives in a function-local static, so SetFolderOpener and CleanUpCacheBackups share
// one instance, which starts out as the real browser.
CDesignFileCommands::FolderOpener& FolderOpenerSlot()
{
    static CDesignFileCommands::FolderOpener opener = OpenInFileBrowser;
    return opener;
}

bool FileExists(const std::string& path)
{
    // With an error code a failed lookup counts as false instead of throwing. A folder is not a
    // regular file and counts as missing too.
    std::error_code error;
    return !path.empty() && std::filesystem::is_regular_file(path, error);
}

// The text with its "%u" and "%s" filled in turn from the values; any other
// "%" stays, so the language file cannot make it read what is not there.
std::string Filled(const std::string& format, const std::vector<std::string>& values)
{
    std::string out;
    size_t next = 0;
    for (size_t i = 0; i < format.size(); ++i) {
        // A marker is replaced only while values are left. With the values 12 and 4096, "record
        // %u, byte %u" becomes "record 12, byte 4096", and a third "%u" would stay as it stands.
        // Inserted values are not scanned again, so a "%" inside one is copied as text.
        if (format[i] == '%' && i + 1 < format.size() && (format[i + 1] == 'u' || format[i + 1] == 's') &&
            next < values.size()) {
            out += values[next++];
            ++i;
            continue;
        }
        out += format[i];
    }
    return out;
}

// Whether anything of the design could have been read before the problem.
bool PartlyRead(const DesignFileProblem& problem)
{
    // The kinds not listed, such as a missing header or a version that is too old or too new, give
    // false, and TakeFailedLoad then leaves the root untitled.
    switch (problem.kind) {
    case DesignFileProblem::CutOff:
    case DesignFileProblem::TooLong:
    case DesignFileProblem::DoesNotExpand:
    case DesignFileProblem::DoesNotParse:
    case DesignFileProblem::ReadError:
    case DesignFileProblem::LegacyRecords:
        return true;
    default:
        return false;
    }
}
} // namespace

CDesignFileCommands::CDesignFileCommands(CFrameRoots& roots, IRootModel& model, IFramePanes& panes,
                                         IDesignRootState& state, CSysXFileMngr& manager,
                                         IRecentFileStore& recentFiles)
    : m_Roots(roots), m_Model(model), m_Panes(panes), m_State(state), m_Manager(manager), m_RecentStore(recentFiles),
      m_Recent(recentFiles.LoadRecentFiles())
{
    // Of six stored paths the first four stay. Those are the newest, because AddToRecentFiles puts
    // new ones at the front.
    if (m_Recent.size() > kRecentFileCount)
        m_Recent.resize(kRecentFileCount);
}

CSysXRoot* CDesignFileCommands::OtherRoot(CSysXRoot* root)
{
    return root == m_Model.GetUploadRoot() ? m_Model.GetAppRoot() : m_Model.GetUploadRoot();
}

// Callers decide on upload before this call and use only the newly created root after it.
void CDesignFileCommands::CloseRoot(CSysXRoot* root, bool upload)
{
    if (upload)
        m_Roots.DeleteRootNode(root);
    else
        m_Roots.CloseSystem();
}

// Only the application root changes the title, because FrameTitle takes the name and the changed
// mark from that root alone.
void CDesignFileCommands::HandOver(CSysXRoot* root, bool upload)
{
    if (upload) {
        m_Panes.SetRootInUploadTree(root);
    } else {
        m_Roots.SetRootInPanes(root);
        UpdateTitle();
    }
}

// The question about unsaved changes comes before anything is closed, so a Cancel leaves the root
// and the panes as they were.
uint32_t CDesignFileCommands::FileNew(CSysXRoot* root)
{
    if (root == nullptr) {
        ReportAssert(kModule, __LINE__);
        return 1;
    }
    m_Manager.SetDialogKind(4);
    const int saved = AskToSaveChanges(root);
    if (saved == 0) {
        // Zero also comes back when there was nothing to save or the user answered No. The file
        // being left is listed in those cases too; an empty path is ignored.
        AddToRecentFiles(m_Manager.GetFullPath());
    } else if (saved == 2) {
        return 2;
    } else if (saved == 1) {
        // The save failed, so going on would lose the changes. Any answer but Yes returns 2 while
        // the old root is still open.
        const std::string text = Text(820) + "\n\n" + Text(821);
        if (GetUserDialogs().Ask(text, Text(822), DialogIcon::Question, DB_YesNo, DA_No) != DA_Yes)
            return 2;
    }
    // The title is built from the manager's path, so this has to be empty before HandOver
    // refreshes the title.
    m_Manager.SetFullPath(std::string());
    const bool upload = root == m_Model.GetUploadRoot();
    CloseRoot(root, upload);
    CSysXRoot* created = m_Roots.CreateRoot(upload, false, std::string(), true);
    if (created != nullptr)
        m_State.SetFilePath(created, std::string());
    // This runs with null too when no root could be created, so the panes are handed null in place
    // of the closed root.
    HandOver(created, upload);
    return 0;
}

uint32_t CDesignFileCommands::FileOpen(CSysXRoot* root)
{
    m_Manager.SetDialogKind(1);
    std::string path;
    const uint32_t result = m_Manager.ShowFileDialog(path);
    if (result != 0)
        return result;
    return OpenFileByExtension(path, root);
}

uint32_t CDesignFileCommands::OpenFileByExtension(const std::string& path, CSysXRoot* root)
{
    const std::string kind = Kind(path);
    if (kind == "tessary" || kind == "tessaryCDB" || kind == "tok")
        return OpenDesignFile(path, root);
    if (kind == "bin")
        return ImportHistoryLog(path);
    return 1;
}

uint32_t CDesignFileCommands::ImportHistoryLog(const std::string& path)
{
    if (m_Model.IsStandAlone())
        return 1;
    CSysXRoot* root = m_Model.GetAppRoot();
    // One test covers a missing root, a root without a history log and a log of another class,
    // since casting a null pointer gives null.
    auto* log = root != nullptr ? dynamic_cast<CHistoryBaseDE*>(root->FindHistoryLog()) : nullptr;
    if (log == nullptr) {
        ReportAssert(kModule, __LINE__);
        return 1;
    }
    CApplicationState& state = GetApplicationState();
    // The bit is on only around ShowLogFile, so code reached from there can see that an import is
    // running. It is off again before the pane is shown and the load is finished.
    state.SetOptionBitsTo(kOptionImportingHistoryLog, true);
    log->ShowLogFile(path, root);
    state.SetOptionBitsTo(kOptionImportingHistoryLog, false);
    m_Panes.ShowNodeHistoryPane(root);
    root->LoadFinished();
    return 0;
}

// A null root skips the questions and the closing, and the file goes into a new application root.
// The result is 0 only for a whole load: a design read in part stays open, yet 1 is returned.
uint32_t CDesignFileCommands::OpenDesignFile(const std::string& path, CSysXRoot* root)
{
    if (path.empty())
        return 1;
    const bool upload = root != nullptr && root == m_Model.GetUploadRoot();
    if (root != nullptr && (!m_State.IsLive(root) || upload)) {
        // One file is never open in both roots at once.
        CSysXRoot* other = OtherRoot(root);
        if (other != nullptr && m_State.GetFilePath(other) == path) {
            GetUserDialogs().Ask(Text(830), Text(829), DialogIcon::Warning, DB_OK, DA_OK);
            return 2;
        }
        // A failed save (1) stops the opening just as Cancel (2) does, so the old design is still
        // there when its changes could not be written.
        const int saved = AskToSaveChanges(root);
        if (saved != 0)
            return static_cast<uint32_t>(saved);
    }
    if (root != nullptr)
        CloseRoot(root, upload);
    CSysXRoot* created = m_Roots.CreateRoot(upload, false, std::string(), false);
    // This has to follow AskToSaveChanges, which points the manager at the old design's file when
    // it saves, and to precede HandOver, whose title shows this path.
    m_Manager.SetFullPath(path);
    uint32_t loaded = 1;
    DesignFileProblem problem;
    if (created != nullptr) {
        m_State.SetFilePath(created, path);
        loaded = m_Model.LoadDesignFile(created, path, problem);
    }
    // The new root is in the panes before a failed load is reported, so the user reads the message
    // with the design it speaks of in view.
    HandOver(created, upload);
    if (created == nullptr || loaded != 0) {
        // A file that did not load is not reported as opened.
        DIAG_LOG(DF_UI, DL_WARNING, 0, "The design file could not be loaded: %s", path.c_str());
        if (created != nullptr)
            TakeFailedLoad(created, path, problem);
        return 1;
    }
    AddToRecentFiles(path);
    return 0;
}

uint32_t CDesignFileCommands::DropFiles(const std::vector<std::string>& paths)
{
    if (paths.size() != 1) {
        ReportAssert(kModule, __LINE__);
        return 1;
    }
    // A known extension is only the first filter: OpenFileByExtension still turns down a kind it
    // has no branch for.
    if (m_Model.IsLocalNodeLive() ||
        !CWin32FileMngr::HasKnownExtension(m_Manager.GetFileDialogSettings().extensions, paths.front()))
        return 1;
    return OpenFileByExtension(paths.front(), m_Model.GetAppRoot());
}

std::string CDesignFileCommands::LoadProblemText(const DesignFileProblem& problem)
{
    // The language table has no texts for these (all its numbers have their
    // meaning): the program's own wording.
    const std::vector<std::string> where{std::to_string(problem.record), std::to_string(problem.offset)};
    // The record number fills the first marker and the offset the second: CutOff with record 12
    // and offset 4096 reads "The file ends inside record 12, at byte 4096: it has been cut short."
    switch (problem.kind) {
    case DesignFileProblem::CutOff:
        return Filled("The file ends inside record %u, at byte %u: it has been cut short.", where);
    case DesignFileProblem::TooLong:
        return Filled("Record %u, at byte %u, claims more bytes than a record can hold.", where);
    case DesignFileProblem::DoesNotExpand:
        return Filled("Record %u, at byte %u, does not expand into a record.", where);
    case DesignFileProblem::DoesNotParse:
        return Filled("Record %u, at byte %u, is not a valid record.", where);
    case DesignFileProblem::ReadError:
        return Filled("The file could not be read to its end: reading stopped at record %u, byte %u.", where);
    case DesignFileProblem::LegacyRecords:
        return "The records of this version 4.2x design stop before the end of the file.";
    case DesignFileProblem::NoHeader:
        return "The file is too short to be a design file.";
    case DesignFileProblem::TooOld:
        return Filled("The file was written by version %s, which is older than this program can read.",
                      {problem.version});
    case DesignFileProblem::Incompatible:
        return Filled("The file was written by version %s, which is newer than this program can read.",
                      {problem.version});
    // Both kinds fall through to the general sentence. They are named because a switch without a
    // default label lets a compiler warn about a new kind that has no text.
    case DesignFileProblem::NoFile:
    case DesignFileProblem::None:
        break;
    }
    return "The file could not be read.";
}

// PartlyRead chooses between two outcomes: an untitled root with no link to the file, or a changed
// design that keeps the path and is registered as damaged. Both update the title before the dialog
// opens.
void CDesignFileCommands::TakeFailedLoad(CSysXRoot* root, const std::string& path, const DesignFileProblem& problem)
{
    if (root == nullptr)
        return;
    DIAG_LOG(DF_UI, DL_WARNING, 0, "The design file %s did not load whole: %s", path.c_str(),
             LoadProblemText(problem).c_str());
    const bool upload = root == m_Model.GetUploadRoot();
    if (!PartlyRead(problem)) {
        // Nothing of it was read: a new design, which no Save may put over that file.
        m_State.SetFilePath(root, std::string());
        if (!upload)
            m_Manager.SetFullPath(std::string());
        UpdateTitle();
        GetUserDialogs().Ask(std::string(kNotOpenedInstruction) + "\n\n" + LoadProblemText(problem) + "\n\n" + path,
                             kNotOpenedCaption, DialogIcon::Warning, DB_OK, DA_OK);
        return;
    }
    // What the damage would cut off is kept before anything can be saved.
    const std::filesystem::path file(path);
    // The backup call takes the folder, the base name and the extension apart, the last without
    // its dot: "/d/hall.tessary" is passed as "/d", "hall" and "tessary".
    std::string extension = file.extension().string();
    if (!extension.empty())
        extension.erase(0, 1);
    // A failed copy does not stop anything; it only leaves the sentence about the copy out of the
    // message.
    const bool copied = CWin32FileMngr::MoveCurrentCDBFileToTheBackupFolder(file.parent_path().string(),
                                                                           file.stem().string(), extension);
    m_State.SetFilePath(root, path);
    // Without this mark SaveDesign would return early on a plain Save, and New or Open would close
    // the design without asking.
    m_State.MarkUnsavedChanges(root);
    m_pDamagedRoot = root;
    m_DamagedPath = path;
    std::string text = std::string(kDamagedInstruction) + "\n\n" + LoadProblemText(problem) + "\n\n" + path +
                       "\n\n" + kDamagedConsequence;
    if (copied)
        text += std::string("\n\n") + kDamagedCopyKept;
    // While the user reads this the title names the damaged file, marked changed.
    UpdateTitle();
    GetUserDialogs().Ask(text, kDamagedCaption, DialogIcon::Warning, DB_OK, DA_OK);
}

bool CDesignFileCommands::IsDamagedDesign(CSysXRoot* root)
{
    // The path has to match as well as the root: once the root has been given another path, a
    // plain Save writes directly again.
    return root != nullptr && root == m_pDamagedRoot && m_State.GetFilePath(root) == m_DamagedPath;
}

uint32_t CDesignFileCommands::SaveToItsFile(CSysXRoot* root)
{
    if (!IsDamagedDesign(root))
        return m_Manager.SaveToFile(m_State.AsNode(root));
    // The dialog names the damaged file's folder and the design's name; the
    // file itself is replaced only when the user picks it there.
    return m_Manager.SaveWithDialog(m_State.AsNode(root), std::string());
}

// Tells the caller whether it may go on. 0 means there was nothing to save, the save worked or the
// user answered No; 2 means Cancel; anything else is the result of the save itself.
int CDesignFileCommands::AskToSaveChanges(CSysXRoot* root)
{
    if (root == nullptr || !m_State.HasUnsavedChanges(root))
        return 0;
    const bool upload = root == m_Model.GetUploadRoot();
    const std::string path = m_State.GetFilePath(root);
    std::string text;
    std::string title;
    if (m_State.IsLive(root)) {
        title = Text(837);
        text = Text(838);
        if (!path.empty())
            text += "\n\n" + Text(839) + "\n\n" + path;
    } else {
        title = Text(833);
        text = Text(upload ? 2577 : 834) + "\n\n";
        if (!path.empty())
            text += Text(835) + "\n\n" + path + "\n\n";
        text += Text(836);
    }
    const DialogAnswer answer = GetUserDialogs().Ask(text, title, DialogIcon::Information, DB_YesNoCancel, DA_Cancel);
    if (answer == DA_Cancel)
        return 2;
    // The caller goes on as after a finished save, and the changes are lost once it closes the
    // root.
    if (answer == DA_No)
        return 0;
    m_Manager.SetDialogKind(2);
    // The manager serves both roots, so it is pointed at this root's file before the save. For an
    // untitled design the path is empty.
    m_Manager.SetFullPath(path);
    const uint32_t result = SaveToItsFile(root);
    if (result == 0) {
        if (root == m_pDamagedRoot)
            m_pDamagedRoot = nullptr;
        // The path is read back from the manager because the dialog may have led to another file
        // than the one set above.
        m_State.SetFilePath(root, m_Manager.GetFullPath());
        m_State.ClearUnsavedChanges(root);
        AddToRecentFiles(m_Manager.GetFullPath());
    }
    return static_cast<int>(result);
}

// Offers one more try through the dialog. If that fails too, SaveDesign returns the result without
// asking again.
uint32_t CDesignFileCommands::ReportFailedSave(CSysXRoot* root)
{
    // The changes stay marked; the user may pick another file.
    const std::string text = Text(820) + "\n\n" + Text(842);
    if (GetUserDialogs().Ask(text, Text(822), DialogIcon::Error, DB_YesNo, DA_No) != DA_Yes)
        return 1;
    return m_Manager.SaveWithDialog(m_State.AsNode(root), std::string());
}

uint32_t CDesignFileCommands::SaveDesign(CSysXRoot* root, bool saveAs)
{
    if (root == nullptr)
        return 1;
    m_Manager.SetDialogKind(2);
    m_Manager.SetFullPath(m_State.GetFilePath(root));
    // A plain Save goes through the dialog, just as Save As does, while the kOptionLegacyConverted
    // bit is set.
    const bool direct = !saveAs && !GetApplicationState().HasOptionBits(kOptionLegacyConverted);
    // An unchanged design is not written again by a direct save. Through the dialog it still can
    // be, for instance to store it under another name.
    if (direct && !m_State.HasUnsavedChanges(root))
        return 1;
    uint32_t result =
        direct ? SaveToItsFile(root) : m_Manager.SaveWithDialog(m_State.AsNode(root), std::string());
    // Only a failed save gets the second question; a cancelled dialog gives 2 and is returned
    // below.
    if (result == 1)
        result = ReportFailedSave(root);
    if (result != 0)
        return result;
    if (root == m_pDamagedRoot)
        m_pDamagedRoot = nullptr;
    // The file has to be written by now, because AddToRecentFiles ignores a path with no file
    // behind it.
    AddToRecentFiles(m_Manager.GetFullPath());
    m_State.SetFilePath(root, m_Manager.GetFullPath());
    m_State.ClearUnsavedChanges(root);
    return 0;
}

// Paths are compared as exact text, so AddToRecentFiles brings a path to its absolute, normal form
// before it looks here.
int CDesignFileCommands::FindRecentFile(const std::string& path) const
{
    for (size_t i = 0; i < m_Recent.size(); ++i)
        if (m_Recent[i] == path)
            return static_cast<int>(i);
    return -1;
}

void CDesignFileCommands::AddToRecentFiles(const std::string& given)
{
    if (!FileExists(given))
        return;
    // A path relative to the folder the program started in would name another
    // file, or none, after the next start.
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(given, error);
    // Normalising works on the text alone: "/d/a/../x.tok" becomes "/d/x.tok", so both spellings
    // share one entry. If no absolute path can be formed, the given text is used.
    const std::string path = error ? given : absolute.lexically_normal().string();
    // The list holds at most four entries, newest first. With A, B, C, D, adding C moves it to the
    // front: C, A, B, D. Adding E instead removes D at index 3 and gives E, A, B, C.
    const int index = FindRecentFile(path);
    if (index >= 0)
        m_Recent.erase(m_Recent.begin() + index);
    else if (m_Recent.size() >= kRecentFileCount)
        m_Recent.erase(m_Recent.begin() + (kRecentFileCount - 1));
    m_Recent.insert(m_Recent.begin(), path);
    m_RecentStore.SaveRecentFiles(m_Recent);
}

bool CDesignFileCommands::OpenRecentFile(uint32_t commandId)
{
    if (commandId < kFirstRecentFileCommand)
        return false;
    // The test above keeps this unsigned subtraction from wrapping. Command 57618 gives index 2,
    // the third entry, and is turned down when the list holds only two.
    const size_t index = commandId - kFirstRecentFileCommand;
    if (index >= m_Recent.size())
        return false;
    // This must be a copy: opening the file calls AddToRecentFiles, which moves the entries of the
    // list while the path is still in use.
    const std::string path = m_Recent[index];
    if (FileExists(path))
        return OpenDesignFile(path, m_Model.GetAppRoot()) == 0;
    std::string instruction = Text(831);
    // A text without the marker is shown as it is, since replacing at npos would throw. The 2
    // below is the length of "%s".
    const size_t placeholder = instruction.find("%s");
    if (placeholder != std::string::npos)
        instruction.replace(placeholder, 2, path);
    GetUserDialogs().Ask(instruction + "!", Text(832), DialogIcon::Error, DB_OK, DA_OK);
    // The missing file leaves both the list and the store, so it is not offered again at the next
    // start.
    m_Recent.erase(m_Recent.begin() + static_cast<long>(index));
    m_RecentStore.SaveRecentFiles(m_Recent);
    return false;
}

// Works only on its arguments and the language texts. Root "Site", path "/d/hall.tessary",
// changed, product "P" and not elevated give "Site - hall.tessary* - P"; with omitFile the result
// is "Site - P".
std::string CDesignFileCommands::FrameTitleText(const std::string& rootName, bool hasRoot, bool omitFile,
                                                const std::string& path, bool changed,
                                                const std::string& productName, bool elevated)
{
    std::vector<std::string> parts{rootName};
    if (!omitFile && hasRoot) {
        if (path.empty()) {
            // An edited untitled design is marked as a named one is.
            parts.push_back("(" + Text(819) + ")" + (changed ? "*" : ""));
        } else {
            const std::filesystem::path file(path);
            std::string extension = file.extension().string();
            if (!extension.empty())
                extension.erase(0, 1);
            parts.push_back(file.stem().string() + "." + extension + (changed ? "*" : ""));
        }
    }
    parts.push_back(productName);
    std::string title;
    for (const std::string& part : parts) {
        // Empty parts are skipped before a separator is added, so a root without a name leaves no
        // " - " at the front.
        if (part.empty())
            continue;
        if (!title.empty())
            title += " - ";
        title += part;
    }
    if (elevated)
        title += " - " + Text(1246);
    return title;
}

std::string CDesignFileCommands::FrameTitle(bool omitFile)
{
    CSysXRoot* app = m_Model.GetAppRoot();
    // The path comes from the manager but the changed mark from the root state, so both have to be
    // set before a title update.
    return FrameTitleText(m_Model.RootName(app), app != nullptr, omitFile, m_Manager.GetFullPath(),
                          app != nullptr && m_State.HasUnsavedChanges(app), GetMachineProfile().GetProductName(),
                          IsProcessElevated());
}

bool CDesignFileCommands::CleanUpCacheBackups(const std::string& backupsFolder)
{
    const uint32_t count = CountFiles(backupsFolder, "*");
    // The threshold itself is still accepted: 200 files return false without a question, 201 bring
    // it up.
    if (count <= kBackupCleanUpThreshold)
        return false;
    // The message and the opener get the folder above the backups: "/d/Backups" gives "/d". A path
    // without a slash is used whole.
    const size_t slash = backupsFolder.find_last_of('/');
    const std::string parent = slash == std::string::npos ? backupsFolder : backupsFolder.substr(0, slash);
    const std::string text = Text(801) + "\n\n" + std::to_string(count) + "\n\n" + Text(802) + "\n\n" + parent;
    const bool open =
        GetUserDialogs().Ask(Text(800) + "\n\n" + text, GetMachineProfile().GetProductName(), DialogIcon::Information,
                             DB_YesNo, DA_No) == DA_Yes;
    if (open)
        FolderOpenerSlot()(parent, "Cache Database Backup Clean Up");
    return open;
}

std::string CDesignFileCommands::RecentFileDisplayName(const std::string& path, const std::string& currentFolder)
{
    namespace fs = std::filesystem;
    const fs::path file(path);
    std::string name = path;
    if (!currentFolder.empty() && file.is_absolute()) {
        // From the current folder "/d", "/d/a/x.tok" is shown as "a/x.tok". "/e/x.tok" would come
        // out as "../e/x.tok", so it keeps its full path.
        const fs::path relative = file.lexically_relative(currentFolder);
        if (!relative.empty() && *relative.begin() != "..")
            name = relative.string();
    }
    if (name.size() <= kRecentFileNameLength)
        return name;
    // The folders nearest the file, as many as fit after ".../".
    std::string tail = file.filename().string();
    // Walks up from the file and puts one folder at a time in front, until the next would not fit
    // or the top is reached, where the file name part is empty. The 4 is the length of ".../", so
    // a lengthened tail has at most 46 characters. A long file name alone may exceed the limit.
    for (fs::path folder = file.parent_path(); !folder.filename().empty(); folder = folder.parent_path()) {
        const std::string longer = folder.filename().string() + "/" + tail;
        if (longer.size() + 4 > kRecentFileNameLength)
            break;
        tail = longer;
    }
    return ".../" + tail;
}

void CDesignFileCommands::SetFolderOpener(FolderOpener opener)
{
    // Calling an empty std::function throws, so the slot is never left empty.
    FolderOpenerSlot() = opener ? std::move(opener) : FolderOpener(OpenInFileBrowser);
}

std::string CDesignFileCommands::RouterFileName(const std::string& routerName)
{
    // A name comes from the router (or the design): separators in it must not
    // lead the file out of the chosen folder.
    return OnePathComponent(routerName, "Router") + ".tessary";
}

// Writes the routers one after another. A failed one is logged and the rest are still written, but
// the result is then 1. A root without routers gives 0.
uint32_t CDesignFileCommands::SaveRouterFiles(CSysXRoot* root, const std::function<std::string()>& pickFolder)
{
    if (root == nullptr) {
        ReportAssert(kModule, __LINE__);
        return 1;
    }
    const DialogAnswer answer =
        GetUserDialogs().Ask("Save only the Router's data", "Save Router Files", DialogIcon::Question, DB_YesNoCancel,
                             DA_Yes);
    if (answer == DA_Cancel)
        return 2;
    if (answer != DA_Yes && answer != DA_No)
        ReportAssert(kModule, __LINE__);
    const bool routerDataOnly = answer == DA_Yes;
    // A missing picker counts as no folder chosen, and nothing is written.
    const std::string folder = pickFolder ? pickFolder() : std::string();
    if (folder.empty())
        return 1;

    std::vector<CXNode*> children;
    root->GetChildren(children);
    bool allWritten = true;
    for (CXNode* child : children) {
        // Children that are not routers give null here and are passed over.
        auto* router = dynamic_cast<CXDomain*>(child);
        if (router == nullptr)
            continue;
        const std::string path = (std::filesystem::path(folder) / RouterFileName(router->GetFullName())).string();
        router->SetFlag(CXNode::Design, true);
        CWin32FileMngr file(path);
        bool written = false;
        // Write is called without opening the file here. The other branch opens it itself, because
        // the containers have to follow the router into the same open file.
        if (routerDataOnly) {
            written = file.Write(router, false);
        } else if (file.Open("wb")) {
            written = file.SaveNode(router);
            // The workgroup's logic lives in the local node's containers.
            CXDomain& local = GetLocalNode();
            for (uint32_t id : {CXDomain::kRoutingsId, CXDomain::kSchedulerId, CXDomain::kConditionsId})
                if (CXNode* container = local.GetChild(id))
                    container->Save(&file);
            // The containers' Save calls return nothing that is looked at here, so their failures
            // have to be caught through the file's own state.
            written = written && file.WritesSucceeded();
            // Close stands first because && stops at a false left side: the other way round, a
            // failed write would skip this call.
            written = file.Close() && written;
        }
        if (!written) {
            DIAG_LOG(DF_UI, DL_ERROR, 0, "Save Router Files: %s was not written", path.c_str());
            allWritten = false;
        }
    }
    return allWritten ? 0 : 1;
}
