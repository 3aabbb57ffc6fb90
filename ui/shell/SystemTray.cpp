#include "ui/shell/SystemTray.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QStyle>
#include <QWidget>

#include "foundation/Lang.h"

namespace {
constexpr uint32_t kAboutTextId = 944;
constexpr uint32_t kRestoreTextId = 1828;
constexpr uint32_t kExitTextId = 773;

// The first count characters of UTF-8 text, never cutting one in two.
std::string FirstCharacters(const std::string& text, size_t count)
{
    size_t characters = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const bool starts = (static_cast<unsigned char>(text[i]) & 0xC0) != 0x80;
        if (starts && characters++ == count)
            return text.substr(0, i);
    }
    return text;
}

QIcon ApplicationIcon()
{
    const QIcon icon = QApplication::windowIcon();
    return icon.isNull() ? QApplication::style()->standardIcon(QStyle::SP_ComputerIcon) : icon;
}
} // namespace

CSystemTray::CSystemTray(QWidget* target, CommandSender sendCommand)
    : m_pTarget(target), m_SendCommand(std::move(sendCommand))
{
}

CSystemTray::~CSystemTray()
{
    delete m_pIcon.data();
    delete m_pMenu.data();
}

void CSystemTray::SetTooltipText(const std::string& text)
{
    m_Tooltip = FirstCharacters(text, kMaxTooltipChars);
    if (m_pIcon)
        m_pIcon->setToolTip(QString::fromStdString(m_Tooltip));
}

void CSystemTray::MinimiseToTray(bool /*animate: the caption animation is the Windows shell's*/, bool wasMaximised)
{
    if (m_pTarget == nullptr || m_bInTray)
        return;
    m_bInTray = true;
    m_bWasMaximised = wasMaximised;
    AddIcon();
    // Off the task bar only when the icon is there to bring it back.
    if (IsIconVisible())
        m_pTarget->hide();
    else
        m_pTarget->showMinimized();
}

void CSystemTray::MaximiseFromTray()
{
    if (m_pTarget == nullptr)
        return;
    m_bInTray = false;
    RemoveIcon();
    if (m_bWasMaximised)
        m_pTarget->showMaximized();
    else
        m_pTarget->showNormal();
}

bool CSystemTray::AddIcon()
{
    if (m_bIconAdded)
        return false;
    m_pMenu = new QMenu();
    for (const MenuEntry& entry : MenuEntries()) {
        QAction* action = m_pMenu->addAction(QString::fromStdString(entry.text));
        const int32_t command = entry.commandId;
        QObject::connect(action, &QAction::triggered, m_pMenu.data(), [this, command] { Send(command); });
        if (m_pMenu->defaultAction() == nullptr)
            m_pMenu->setDefaultAction(action);
    }
    if (QSystemTrayIcon::isSystemTrayAvailable()) {
        m_pIcon = new QSystemTrayIcon(ApplicationIcon());
        m_pIcon->setToolTip(QString::fromStdString(m_Tooltip));
        m_pIcon->setContextMenu(m_pMenu.data());
        QObject::connect(m_pIcon.data(), &QSystemTrayIcon::activated, m_pIcon.data(),
                         [this](QSystemTrayIcon::ActivationReason reason) { OnTrayNotification(reason); });
        m_pIcon->show();
    }
    m_bIconAdded = true;
    return true;
}

bool CSystemTray::RemoveIcon()
{
    if (!m_bIconAdded)
        return false;
    if (m_pIcon) {
        m_pIcon->hide();
        m_pIcon->disconnect();
        m_pIcon->deleteLater();
        m_pIcon = nullptr;
    }
    if (m_pMenu) {
        for (QAction* action : m_pMenu->actions())
            action->disconnect(m_pMenu.data());
        m_pMenu->hide();
        m_pMenu->deleteLater();
        m_pMenu = nullptr;
    }
    m_bIconAdded = false;
    return true;
}

bool CSystemTray::IsIconVisible() const { return m_pIcon != nullptr && m_pIcon->isVisible(); }

bool CSystemTray::OnTrayNotification(QSystemTrayIcon::ActivationReason reason)
{
    if (m_pTarget == nullptr)
        return false;
    if (reason == QSystemTrayIcon::DoubleClick)
        Send(kRestoreCommand);
    return true;
}

std::vector<CSystemTray::MenuEntry> CSystemTray::MenuEntries()
{
    std::string exitCaption;
    return {{GetLang().GetText(kAboutTextId), kAboutCommand},
            {GetLang().GetText(kRestoreTextId), kRestoreCommand},
            {GetLang().GetTextTitle(exitCaption, kExitTextId), kExitCommand}};
}

void CSystemTray::Send(int32_t commandId) const
{
    if (m_SendCommand)
        m_SendCommand(commandId);
}
