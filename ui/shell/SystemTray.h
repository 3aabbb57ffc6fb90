#pragma once
// The main frame in the notification area: an icon with a tooltip and a small
// menu, from which the frame comes back. The state is kept whether or not the
// desktop has a notification area; without one the frame is minimised to the
// task bar instead of being hidden, so that it can still be brought back.
#include <QPointer>
#include <QSystemTrayIcon>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class QMenu;
class QWidget;

class CSystemTray {
public:
    static constexpr size_t kMaxTooltipChars = 100;
    static constexpr int32_t kAboutCommand = 51534;
    static constexpr int32_t kRestoreCommand = 51806;
    static constexpr int32_t kExitCommand = 51807;

    // Sends a command to the main frame.
    using CommandSender = std::function<void(int32_t commandId)>;

    struct MenuEntry {
        std::string text;
        int32_t commandId = 0;
    };

    CSystemTray(QWidget* target, CommandSender sendCommand);
    ~CSystemTray();
    CSystemTray(const CSystemTray&) = delete;
    CSystemTray& operator=(const CSystemTray&) = delete;

    // Kept to its first 100 characters.
    void SetTooltipText(const std::string& text);
    const std::string& TooltipText() const { return m_Tooltip; }

    // Nothing without a target or when it is in the notification area already.
    void MinimiseToTray(bool animate, bool wasMaximised);
    // The target shown again, maximised when it had been.
    void MaximiseFromTray();
    // False when the icon is there already.
    bool AddIcon();
    // False when there was no icon.
    bool RemoveIcon();

    bool IsInTray() const { return m_bInTray; }
    bool IsIconAdded() const { return m_bIconAdded; }
    // Whether the desktop shows the icon (not so without a notification area).
    bool IsIconVisible() const;

    // A double click restores the frame; false without a target.
    bool OnTrayNotification(QSystemTrayIcon::ActivationReason reason);
    // The items of the icon's menu, the first the default.
    static std::vector<MenuEntry> MenuEntries();
    // Made with the icon; null while there is none.
    QMenu* ContextMenu() const { return m_pMenu.data(); }

private:
    void Send(int32_t commandId) const;

    QPointer<QWidget> m_pTarget;
    CommandSender m_SendCommand;
    std::string m_Tooltip;
    bool m_bWasMaximised = false;
    bool m_bInTray = false;
    bool m_bIconAdded = false;
    // Deleted later when the icon goes: the menu's own command may take it away.
    QPointer<QMenu> m_pMenu;
    QPointer<QSystemTrayIcon> m_pIcon;
};
