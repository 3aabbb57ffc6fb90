#pragma once
// The frame of the router file-transfer pane: the router file tree and its
// "File Transfer Toolbar". Download fetches the selected router files (Ctrl:
// every region of every router; Shift: makes the flashable files), Refresh
// lists the routers again. While the pane shows, routers that discovery finds
// or loses come and go every second.
#include <QTimer>

#include <cstdint>
#include <vector>

#include "ui/kit/BrenikFrameWnd.h"
#include "ui/trees/XTreeFiles.h"

class CFileTreeDockingFrame : public CBrenikFrameWnd {
    Q_OBJECT
public:
    static constexpr int32_t kPaneId = 51476;
    static constexpr const char* kToolbarName = "File Transfer Toolbar";
    static constexpr int32_t kDownloadCommand = 51725;
    static constexpr int32_t kRefreshCommand = 51726;
    static constexpr int kSyncMs = 1000;

    explicit CFileTreeDockingFrame(QWidget* parent = nullptr);
    ~CFileTreeDockingFrame() override;

    CXTreeFiles& Tree() { return *m_pTree; }
    // Runs a toolbar command as its button does, with the keys held.
    void RunCommand(int32_t commandId, Qt::KeyboardModifiers keys);
    void OnLanguageChange() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    struct ToolbarRow {
        int32_t commandId;
        int image;
        uint32_t textId;
    };
    static const std::vector<ToolbarRow>& ToolbarRows();
    void OnToolbarAction(QAction* action);

    CXTreeFiles* m_pTree = nullptr;
    QTimer m_SyncTimer;
    // The keys held when a toolbar button was last pressed: the command reads
    // them, not the keys held when it runs.
    Qt::KeyboardModifiers m_PressKeys;
    bool m_bPressed = false;
};
