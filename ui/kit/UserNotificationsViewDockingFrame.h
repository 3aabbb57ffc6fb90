#pragma once
// The notifications pane's window: the view below a toolbar that refreshes
// it, clears or opens a stored notifications file, filters the rows by
// severity and handled state and opens the notification options.
#include <cstdint>

#include "foundation/Observer.h"
#include "settings/UserNotification.h"
#include "ui/kit/BrenikFrameWnd.h"

class CUserNotificationsView;

class CUserNotificationsViewDockingFrame : public CBrenikFrameWnd, public CObserver {
public:
    static constexpr int kDefaultPaneId = 51473;
    static constexpr const char* kToolbarName = "Notifications View Toolbar";
    static constexpr uint32_t kTitleText = 2841;
    enum Command : int32_t {
        kRefresh = 51949,
        kClearLoaded = 51950,
        kOpenStored = 51951,
        kOptions = 51952,
    };
    static constexpr uint32_t kOpenTitleText = 2862;
    static constexpr uint32_t kOpenFilterText = 2863;
    static constexpr int kOptionsNotificationMode = 1;

    explicit CUserNotificationsViewDockingFrame(CUserNotification& store = GetUserNotifications(),
                                                QWidget* parent = nullptr);
    ~CUserNotificationsViewDockingFrame() override;

    CUserNotificationsView* GetView() const { return m_pView; }
    void SetPaneId(int paneId) { m_PaneId = paneId; }
    int PaneId() const { return m_PaneId; }

    // A toolbar command.
    void OnCommand(int32_t commandId);
    // Every button enabled; the filter buttons checked while their rows show.
    void UpdateCommands();

    void OnLanguageChange() override;
    void ObserverNotify(uint32_t low, uint32_t high, void* payload) override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void OpenStoredFile();

    CUserNotification& m_Store;
    CUserNotificationsView* m_pView = nullptr;
    int m_PaneId = kDefaultPaneId;
};
