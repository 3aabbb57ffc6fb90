#pragma once
// The shell's design-file manager: the design-file layer plus the user's part
// in it - the open and save dialogs, the check of the chosen name, and the save
// that asks for a path only when it must. The dialog itself is injected so that
// the decisions run without windows.
#include <cstdint>
#include <ctime>
#include <string>

#include "system/Win32FileMngr.h"

// Shows the open dialog (settings.mode 1) or the save dialog (0) and answers
// 0 with the chosen path, 1 when the dialog failed, 2 when the user cancelled.
class IFileDialog {
public:
    virtual ~IFileDialog() = default;
    virtual uint32_t Show(const FileDialogSettings& settings, std::string& path) = 0;
};

class CSysXFileMngr : public CWin32FileMngr {
public:
    // OFN_OVERWRITEPROMPT, OFN_HIDEREADONLY, OFN_EXTENSIONDIFFERENT,
    // OFN_PATHMUSTEXIST, OFN_CREATEPROMPT, OFN_LONGNAMES.
    static constexpr uint32_t kDefaultDialogFlags = 0x202C06;
    static constexpr uint32_t kEnableSizingFlag = 0x800000;
    static constexpr uint32_t kWrongExtensionTitleTextId = 827;
    static constexpr uint32_t kWrongExtensionTextId = 828;

    explicit CSysXFileMngr(IFileDialog& dialog) : m_Dialog(dialog) {}
    // Takes the extensions, titles and filters of the record; an open dialog
    // with the default flags.
    CSysXFileMngr(IFileDialog& dialog, const FileDialogSettings& settings);

    // The record with its folder set to the current file's and its mode from
    // the current operation (1 open; 2 and 4 save).
    FileDialogSettings& PrepareFileDialogSettings();

    // 0 with an accepted path: one with a listed extension, or one without a
    // "." in its name, which gets the default extension appended; 1 when the
    // dialog failed, 2 when the user cancelled.
    uint32_t ShowFileDialog(std::string& path) override;
    // 0 only when the node was written (or no node was given); otherwise the
    // dialog's answer, or 1 for a failed write.
    uint32_t Save(CXNode* node) override;
    uint32_t SaveFallback(CXNode* node) override { return SaveWithDialog(node, std::string()); }
    // Asks for the path, proposing the node's name (else proposedName), then saves there.
    uint32_t SaveWithDialog(CXNode* node, const std::string& proposedName);
    uint32_t SaveToFile(CXNode* node) { return Save(node); }
    // A dated copy of the node, "<name><time text><suffix>.tessary", in the
    // "Backups" folder of the node's repository folder (made when missing).
    uint32_t SaveBackupCopy(CXNode* node, const std::string& suffix);
    // " - %Y.%m.%d %X" of the time with every ":" turned into ".".
    static std::string BackupTimeText(const std::tm& localTime);

    // The path with the default extension appended when its last component
    // has no "."; other paths as they are.
    static std::string WithDefaultExtension(const std::string& path, const FileDialogSettings& settings);

private:
    IFileDialog& m_Dialog;
};
