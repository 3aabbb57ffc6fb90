#include "ui/kit/BrenikFrameWnd.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QToolBar>

#include "foundation/Diagnostics.h"
#include "foundation/Lang.h"
#include "foundation/MnemonicText.h"

namespace {
constexpr const char* kModule = "BrenikFrameWnd";

Qt::ToolBarArea AreaOf(uint32_t barPosition)
{
    switch (barPosition) {
    case 1:
        return Qt::BottomToolBarArea;
    case 2:
        return Qt::LeftToolBarArea;
    case 3:
        return Qt::RightToolBarArea;
    default:
        return Qt::TopToolBarArea;
    }
}
} // namespace

CBrenikFrameWnd::CBrenikFrameWnd(uint32_t barPosition, QWidget* parent)
    : QMainWindow(parent), m_BarPosition(barPosition)
{
}

CBrenikFrameWnd::~CBrenikFrameWnd() = default;

bool CBrenikFrameWnd::CreateToolbar(const std::string& name)
{
    auto* toolbar = new QToolBar(QString::fromStdString(name), this);
    toolbar->setObjectName(QString::fromStdString(name));
    toolbar->setAllowedAreas(Qt::AllToolBarAreas);
    addToolBar(AreaOf(m_BarPosition), toolbar);
    m_pToolbar = toolbar;
    return true;
}

QAction* CBrenikFrameWnd::AddToolbarButton(const ToolbarButton& button)
{
    if (QAction* existing = FindToolbarControl(button.commandId))
        return existing;
    QAction* control = AddToolbarControl(kToolbarButtonControl, button.commandId, button.beginGroup);
    if (control != nullptr)
        control->setIcon(ToolbarButtonIcon(button));
    return control;
}

QAction* CBrenikFrameWnd::AddToolbarComboBox(int32_t commandId, bool beginGroup)
{
    return AddToolbarControl(kToolbarComboBoxControl, commandId, beginGroup);
}

QAction* CBrenikFrameWnd::AddToolbarLabel(int32_t commandId, bool beginGroup)
{
    return AddToolbarControl(kToolbarLabelControl, commandId, beginGroup);
}

QAction* CBrenikFrameWnd::AddToolbarControl(int32_t controlType, int32_t commandId, bool beginGroup)
{
    if (m_pToolbar == nullptr) {
        ReportAssert(kModule, __LINE__);
        return nullptr;
    }
    QWidget* widget = nullptr;
    switch (controlType) {
    case kToolbarButtonControl:
    case kToolbarCheckBoxControl:
        break;
    case kToolbarComboBoxControl:
        widget = new QComboBox(m_pToolbar);
        break;
    case kToolbarEditControl:
        widget = new QLineEdit(m_pToolbar);
        break;
    case kToolbarLabelControl:
        widget = new QLabel(m_pToolbar);
        break;
    default:
        ReportAssert(kModule, __LINE__);
        return nullptr;
    }
    if (beginGroup && !m_pToolbar->actions().isEmpty())
        m_pToolbar->addSeparator();
    QAction* control = widget != nullptr ? m_pToolbar->addWidget(widget) : m_pToolbar->addAction(QString());
    control->setData(commandId);
    control->setCheckable(controlType == kToolbarCheckBoxControl);
    return control;
}

QAction* CBrenikFrameWnd::FindToolbarControl(int32_t commandId) const
{
    if (m_pToolbar == nullptr)
        return nullptr;
    for (QAction* action : m_pToolbar->actions())
        if (!action->isSeparator() && action->data().isValid() && action->data().toInt() == commandId)
            return action;
    return nullptr;
}

bool CBrenikFrameWnd::RemoveToolbarControl(int32_t commandId)
{
    QAction* control = FindToolbarControl(commandId);
    if (control == nullptr)
        return false;
    m_pToolbar->removeAction(control);
    delete control;
    return true;
}

void CBrenikFrameWnd::SetToolbarControlText(int32_t commandId, uint32_t textId)
{
    QAction* control = FindToolbarControl(commandId);
    if (control == nullptr)
        return;
    std::string caption;
    const QString tip = QString::fromStdString(GetLang().GetTextTitle(caption, textId));
    control->setToolTip(tip);
    if (QWidget* widget = m_pToolbar->widgetForAction(control))
        widget->setToolTip(tip);
}

void CBrenikFrameWnd::SetToolbarControlTextAndCaption(int32_t commandId, uint32_t textId)
{
    SetToolbarControlText(commandId, textId);
    QAction* control = FindToolbarControl(commandId);
    if (control == nullptr || !control->icon().isNull())
        return;
    std::string caption;
    GetLang().GetTextTitle(caption, textId);
    control->setText(QString::fromStdString(WithoutMnemonic(caption)));
}
