/*
 * Puts a toolbar around the notifications view and turns its buttons into commands. One button
 * table drives the creation, the check marks and the tooltips, so they stay in step. OnCommand
 * sends filter commands to the view, which owns the filter, and handles the rest itself, followed
 * by UpdateCommands to bring the buttons back in line with the filter.
 */
#include "ui/kit/UserNotificationsViewDockingFrame.h"

#include <QAction>
#include <QToolBar>

#include <iterator>
#include <string>

#include "foundation/Lang.h"
#include "foundation/ObserverNotification.h"
#include "ui/kit/AppMainWindow.h"
#include "ui/kit/NotificationFilter.h"
#include "ui/kit/NotificationPictures.h"
#include "ui/kit/UserNotificationsView.h"

namespace {

struct Button {
    int32_t command;
    uint32_t icon;
    bool beginGroup;
    uint32_t tooltip;
};

// The order here is the order on the toolbar. The ids 51953 to 51957 are not in Command, so
// OnCommand acts on them only if NotificationFilter::BitOf knows them.
constexpr Button kButtons[] = {
    {51950, 6002, false, 2865}, {51949, 1315, false, 2864}, {51951, 5009, false, 2866},
    {51957, 5075, true, 2877},  {51953, 5071, false, 2881}, {51954, 5072, false, 2878},
    {51955, 5073, false, 2879}, {51956, 5074, false, 2880}, {51952, 5070, true, 2867},
};

} // namespace

CUserNotificationsViewDockingFrame::CUserNotificationsViewDockingFrame(CUserNotification& store, QWidget* parent)
    : CBrenikFrameWnd(0, parent), m_Store(store)
{
    // The view must exist before UpdateCommands runs below, as that reads the filter from it.
    m_pView = new CUserNotificationsView(store, this);
    setCentralWidget(m_pView);
    CreateToolbar(kToolbarName);
    for (const Button& button : kButtons) {
        const ToolbarButton picture{button.command, button.icon, NotificationPictures::kIconSize, button.beginGroup};
        QAction* action = AddToolbarButton(picture);
        if (action == nullptr)
            continue;
        // Fills in a picture only where the frame gave the button none.
        if (action->icon().isNull())
            action->setIcon(NotificationPictures::ToolbarIcon(picture));
        // The same BitOf test decides in OnCommand what counts as a filter command, so exactly
        // these buttons carry a check mark.
        action->setCheckable(NotificationFilter::BitOf(button.command) >= 0);
    }
    QObject::connect(Toolbar(), &QToolBar::actionTriggered, this, [this](QAction* action) {
        // An action without data has no command id and is ignored.
        if (action->data().isValid())
            OnCommand(action->data().toInt());
    });
    OnLanguageChange();
    UpdateCommands();
    GetObserverNotification().Register(this);
}

CUserNotificationsViewDockingFrame::~CUserNotificationsViewDockingFrame()
{
    GetObserverNotification().Unregister(this);
}

void CUserNotificationsViewDockingFrame::OnCommand(int32_t commandId)
{
    if (NotificationFilter::BitOf(commandId) >= 0) {
        m_pView->ToggleFilter(commandId);
    } else {
        switch (commandId) {
        case kClearLoaded:
            m_Store.ClearLoadedNotifications();
            // A full refresh is needed here, since an incremental one only appends live rows and
            // would leave the stored file's rows standing.
            m_pView->Refresh(true);
            break;
        case kRefresh:
            m_pView->Refresh(true);
            break;
        case kOpenStored:
            OpenStoredFile();
            break;
        case kOptions:
            GetAppMainWindow().ShowOptionsDialog(kOptionsNotificationMode);
            break;
        default:
            break;
        }
    }
    // Qt has already flipped a checkable button by the time the command arrives; this sets it to
    // what the filter really holds.
    UpdateCommands();
}

void CUserNotificationsViewDockingFrame::OpenStoredFile()
{
    const std::string filter = GetLang().GetText(kOpenFilterText) + " (*.json)|*.json|";
    std::string path;
    // Any result but 0 means no file was chosen, and the store and the rows stay as they are.
    if (GetAppMainWindow().ShowOpenFileDialog(GetLang().GetText(kOpenTitleText), "json", filter, path) != 0)
        return;
    m_Store.LoadFile(path);
    m_pView->Refresh(true);
}

void CUserNotificationsViewDockingFrame::UpdateCommands()
{
    const NotificationFilter& filter = m_pView->State().Filter();
    for (const Button& button : kButtons) {
        QAction* action = FindToolbarControl(button.command);
        if (action == nullptr)
            continue;
        action->setEnabled(true);
        // setChecked does not emit triggered, so this cannot start the command again.
        if (action->isCheckable())
            action->setChecked(filter.IsChecked(button.command));
    }
}

void CUserNotificationsViewDockingFrame::OnLanguageChange()
{
    for (const Button& button : kButtons)
        SetToolbarControlText(button.command, button.tooltip);
    GetAppMainWindow().SetPaneTitle(m_PaneId, GetLang().GetText(kTitleText));
}

void CUserNotificationsViewDockingFrame::ObserverNotify(uint32_t low, uint32_t high, void* payload)
{
    // With a payload the call may come from any thread, so no widget is touched; the codes wait
    // for the later call without one.
    if (payload != nullptr) {
        AddPendingCodes(low, high);
        return;
    }
    if ((low & ONT_LanguageChanged) != 0)
        OnLanguageChange();
    ClearPendingCodes(low, high);
}

void CUserNotificationsViewDockingFrame::showEvent(QShowEvent* event)
{
    CBrenikFrameWnd::showEvent(event);
    // The view read the filter word again as it was shown.
    UpdateCommands();
}
