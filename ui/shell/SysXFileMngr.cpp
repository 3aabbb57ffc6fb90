#include "ui/shell/SysXFileMngr.h"

#include <algorithm>
#include <sys/stat.h>

#include "foundation/Diagnostics.h"
#include "foundation/FolderHelpers.h"
#include "foundation/Lang.h"
#include "foundation/UserDialogs.h"
#include "model/ApplicationState.h"
#include "model/XNode.h"
#include "settings/UserProfile.h"

CSysXFileMngr::CSysXFileMngr(IFileDialog& dialog, const FileDialogSettings& settings) : m_Dialog(dialog)
{
    FileDialogSettings& own = GetFileDialogSettings();
    own.extensions = settings.extensions;
    own.openTitle = settings.openTitle;
    own.saveTitle = settings.saveTitle;
    own.openFilter = settings.openFilter;
    own.saveFilter = settings.saveFilter;
    own.mode = 1;
    own.flags = kDefaultDialogFlags;
}

FileDialogSettings& CSysXFileMngr::PrepareFileDialogSettings()
{
    FileDialogSettings& settings = GetFileDialogSettings();
    settings.initialFolder = GetDirectory();
    if (GetDialogKind() == 1)
        settings.mode = 1;
    else if (GetDialogKind() == 2 || GetDialogKind() == 4)
        settings.mode = 0;
    return settings;
}

std::string CSysXFileMngr::WithDefaultExtension(const std::string& path, const FileDialogSettings& settings)
{
    const size_t slash = path.find_last_of('/');
    const size_t dot = path.find_last_of('.');
    const bool hasDot = dot != std::string::npos && (slash == std::string::npos || dot > slash);
    if (hasDot || settings.extensions.empty() || settings.extensions.front() == "*")
        return path;
    return path + "." + settings.extensions.front();
}

uint32_t CSysXFileMngr::ShowFileDialog(std::string& path)
{
    FileDialogSettings& settings = PrepareFileDialogSettings();
    settings.flags |= kEnableSizingFlag;
    for (;;) {
        std::string chosen;
        const uint32_t result = m_Dialog.Show(settings, chosen);
        // The proposed name serves one dialog only.
        settings.fileName.clear();
        if (result == 2)
            return 2;
        if (result == 1) {
            DIAG_LOG(DF_FILES, DL_ERROR, 0, "CFileDialogThread::ShowFileDialog - Error: %u", 1u);
            return 1;
        }
        if (result != 0)
            continue;
        const std::string accepted = WithDefaultExtension(chosen, settings);
        if (HasKnownExtension(settings.extensions, accepted)) {
            path = accepted;
            return 0;
        }
        const DialogAnswer answer = GetUserDialogs().Ask(GetLang().GetText(kWrongExtensionTextId),
                                                         GetLang().GetText(kWrongExtensionTitleTextId),
                                                         DialogIcon::Error, DB_OKCancel, DA_Cancel);
        if (answer != DA_OK)
            return 2;
    }
}

uint32_t CSysXFileMngr::Save(CXNode* node)
{
    if (node == nullptr)
        return 0;
    // A file that is there under an unlisted extension is not overwritten; the
    // user is told and asked for another name, so that nothing unwritten counts as saved.
    struct stat info {};
    if (!GetFullPath().empty() && stat(GetFullPath().c_str(), &info) == 0 &&
        !HasKnownExtension(GetFileDialogSettings().extensions, GetFullPath())) {
        CheckExtension();
        return SaveWithDialog(node, std::string());
    }
    if (!GetFullPath().empty() && stat(GetFullPath().c_str(), &info) == 0 &&
        (info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) {
        GetUserDialogs().Ask(GetLang().GetText(843), GetLang().GetText(841), DialogIcon::Warning, DB_OK, DA_OK);
        return SaveWithDialog(node, std::string());
    }
    const uint32_t result = CWin32FileMngr::Save(node);
    if (result == 0)
        GetApplicationState().SetOptionBitsTo(kOptionLegacyConverted, false);
    return result;
}

uint32_t CSysXFileMngr::SaveWithDialog(CXNode* node, const std::string& proposedName)
{
    FileDialogSettings& settings = GetFileDialogSettings();
    settings.mode = 0;
    settings.fileName = node != nullptr ? node->GetName(0) : proposedName;
    SetDialogKind(2);
    std::string path;
    const uint32_t result = ShowFileDialog(path);
    if (result != 0)
        return result;
    SetFullPath(path);
    return Save(node);
}

std::string CSysXFileMngr::BackupTimeText(const std::tm& localTime)
{
    char text[101] = {};
    std::strftime(text, sizeof text, " - %Y.%m.%d %X", &localTime);
    std::string out = text;
    std::replace(out.begin(), out.end(), ':', '.');
    return out;
}

uint32_t CSysXFileMngr::SaveBackupCopy(CXNode* node, const std::string& suffix)
{
    if (node == nullptr)
        return 1;
    // The system's name becomes a folder and a file name: it must stay one component.
    const std::string name = OnePathComponent(node->GetName(0), "System");
    const std::string folder = GetUserProfile().GetRepositoryPath(name) + "/Backups/";
    if (!CreateDirectoryPath(folder))
        DIAG_LOG(DF_FILES, DL_ERROR, 0, "SaveBackupCopy: the folder %s could not be made", folder.c_str());
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    SetFullPath(folder + name + BackupTimeText(local) + suffix + ".tessary");
    return SaveToFile(node);
}
