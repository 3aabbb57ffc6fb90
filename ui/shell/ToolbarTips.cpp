/*
 * Replaces Qt's tool tip for toolbar buttons with text from a supplied function, by filtering
 * their ToolTip events; an empty text hides the tip.
 */
#include "ui/shell/ToolbarTips.h"

#include <QAction>
#include <QHelpEvent>
#include <QToolButton>
#include <QToolTip>

#include <utility>

#include "ui/shell/CommandRegistry.h"

CToolbarTips::CToolbarTips(TipOf tipOf, QObject* parent) : QObject(parent), m_TipOf(std::move(tipOf))
{
}

bool CToolbarTips::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::ToolTip)
        return QObject::eventFilter(watched, event);
    auto* button = qobject_cast<QToolButton*>(watched);
    const QAction* action = button != nullptr ? button->defaultAction() : nullptr;
    if (action == nullptr || !m_TipOf)
        return QObject::eventFilter(watched, event);
    const std::string tip = m_TipOf(CCommandRegistry::CommandIdOf(*action), action->toolTip().toStdString());
    if (tip.empty())
        QToolTip::hideText();
    else
        QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(), QString::fromStdString(tip), button);
    // The event ends here, even with an empty tip; passed on, it would let the button show its own
    // text.
    return true;
}
