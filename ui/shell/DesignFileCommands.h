#pragma once
// The frame's design-file commands without the window system: New, Open (from
// the command line, the dialog or a drop), Save and Save As on either root,
// the recent-file list, the frame title text and the backup clean-up question.
// Results: 0 done, 1 nothing done, 2 cancelled.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "ui/shell/FrameRoots.h"

class CSysXFileMngr;
class CXNode;
class IFramePanes;
class IRecentFileStore;

// What the commands need of a root beyond the frame's root handling.
class IDesignRootState {
public:
    virtual ~IDesignRootState() = default;
    virtual bool HasUnsavedChanges(CSysXRoot* root) = 0;
    virtual void ClearUnsavedChanges(CSysXRoot* root) = 0;
    virtual void MarkUnsavedChanges(CSysXRoot* root) = 0;
    virtual bool IsLive(CSysXRoot* root) = 0;
    virtual std::string GetFilePath(CSysXRoot* root) = 0;
    virtual void SetFilePath(CSysXRoot* root, const std::string& path) = 0;
    // The root as the node that is written to a design file.
    virtual CXNode* AsNode(CSysXRoot* root) = 0;
};

class CDesignFileCommands {
public:
    static constexpr int kRecentFileCount = 4;
    static constexpr uint32_t kFirstRecentFileCommand = 57616;
    static constexpr uint32_t kBackupCleanUpThreshold = 200;

    CDesignFileCommands(CFrameRoots& roots, IRootModel& model, IFramePanes& panes, IDesignRootState& state,
                        CSysXFileMngr& manager, IRecentFileStore& recentFiles);

    uint32_t FileNew(CSysXRoot* root);
    // Runs the open dialog and opens what was chosen.
    uint32_t FileOpen(CSysXRoot* root);
    // By the path's kind: design files open, a saved history log is imported,
    // anything else is not touched (1).
    uint32_t OpenFileByExtension(const std::string& path, CSysXRoot* root);
    // A saved history log (".bin") shown in the application root's history,
    // its messages replayed into the root as the held keys say; then the
    // root's history pane is shown and the root finishes loading. Nothing in
    // the stand-alone mode. 0 imported, 1 nothing done.
    uint32_t ImportHistoryLog(const std::string& path);
    // Application-state option bit set while a history log is imported.
    static constexpr uint32_t kOptionImportingHistoryLog = 0x200;
    uint32_t OpenDesignFile(const std::string& path, CSysXRoot* root);
    // A design file that did not load whole, opened into the root by the
    // command line or by OpenDesignFile: the user is told what is wrong with
    // it. What was read before the damage stays as a changed design of that
    // file, of which a copy goes to the Backups folder beside it, and it is
    // saved only under a name the user picks (the file's own included), never
    // over the file by a plain Save. A file of which nothing could be read
    // leaves a new, untitled design.
    void TakeFailedLoad(CSysXRoot* root, const std::string& path, const DesignFileProblem& problem);
    // What the user is told of the problem: the reason.
    static std::string LoadProblemText(const DesignFileProblem& problem);
    // The questions' texts (the language table holds none for them).
    static constexpr const char* kDamagedCaption = "Damaged Design File";
    static constexpr const char* kDamagedInstruction =
        "The design file could not be read to its end. Only the part of the design before the damage has been loaded.";
    static constexpr const char* kDamagedConsequence =
        "The design is marked as changed; the file itself has not been changed. Save asks for a file name, so that "
        "the file is replaced only if you choose it.";
    static constexpr const char* kDamagedCopyKept =
        "A copy of the damaged file has been kept in the Backups folder beside it.";
    static constexpr const char* kNotOpenedCaption = "Design File Not Opened";
    static constexpr const char* kNotOpenedInstruction =
        "The design file could not be opened. A new design is shown instead.";
    // Whether the root holds what was read of a damaged file and has not been
    // saved since.
    bool IsDamagedDesign(CSysXRoot* root);
    // One dropped file; other counts and a live system are ignored (1).
    uint32_t DropFiles(const std::vector<std::string>& paths);
    uint32_t SaveDesign(CSysXRoot* root, bool saveAs);
    int AskToSaveChanges(CSysXRoot* root);

    int FindRecentFile(const std::string& path) const;
    void AddToRecentFiles(const std::string& path);
    bool OpenRecentFile(uint32_t commandId);
    const std::vector<std::string>& RecentFiles() const { return m_Recent; }
    // How the File menu names a recent file: relative to the current folder
    // when it lies below it, and at most 50 characters, the file name kept whole.
    static std::string RecentFileDisplayName(const std::string& path, const std::string& currentFolder);
    static constexpr size_t kRecentFileNameLength = 50;

    // The frame title: the application root's name, then (unless omitFile)
    // "base.ext" with "*" for unsaved changes or "(" text 819 ")" without a
    // path, then the product name; " - " between the non-empty parts.
    std::string FrameTitle(bool omitFile);
    static std::string FrameTitleText(const std::string& rootName, bool hasRoot, bool omitFile,
                                      const std::string& path, bool changed, const std::string& productName,
                                      bool elevated);

    // One design file per router of the root in a folder the picker gives
    // (empty: none chosen): the routers' own data (Yes), or each with the
    // workgroup logic (No). 0 written, 1 nothing done or a file failed, 2 cancelled.
    uint32_t SaveRouterFiles(CSysXRoot* root, const std::function<std::string()>& pickFolder);
    // A router's name as a file name in that folder: never a path of its own.
    static std::string RouterFileName(const std::string& routerName);

    // Above the threshold of files in the backups folder the user is asked to
    // clean up; true when the answer was to open the folder.
    static bool CleanUpCacheBackups(const std::string& backupsFolder);
    // How a folder is shown in the file browser (tests keep the browser
    // closed); an empty one restores the browser.
    using FolderOpener = std::function<void(const std::string& folder, const std::string& description)>;
    static void SetFolderOpener(FolderOpener opener);

    // How the frame shows its title again once the application root or its
    // file has changed; the commands call it before they tell the user
    // anything about the file they opened.
    void SetTitleUpdater(std::function<void()> updater) { m_TitleUpdater = std::move(updater); }

private:
    void UpdateTitle()
    {
        if (m_TitleUpdater)
            m_TitleUpdater();
    }
    CSysXRoot* OtherRoot(CSysXRoot* root);
    void CloseRoot(CSysXRoot* root, bool upload);
    void HandOver(CSysXRoot* root, bool upload);
    uint32_t ReportFailedSave(CSysXRoot* root);
    // Saves the root to its file, or through the dialog when it must not
    // simply replace its file.
    uint32_t SaveToItsFile(CSysXRoot* root);

    CFrameRoots& m_Roots;
    IRootModel& m_Model;
    IFramePanes& m_Panes;
    IDesignRootState& m_State;
    CSysXFileMngr& m_Manager;
    IRecentFileStore& m_RecentStore;
    std::vector<std::string> m_Recent;
    // The root that holds a damaged file's design, and that file.
    CSysXRoot* m_pDamagedRoot = nullptr;
    std::string m_DamagedPath;
    std::function<void()> m_TitleUpdater;
};
