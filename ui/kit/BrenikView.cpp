/*
 * Builds a view's toolbar on request, fills it with buttons and finds them again by the command id
 * kept in each action's data. CreateToolbar has to come first: before it, adding or finding a
 * button is reported and gives null, while laying out quietly does nothing. Adding a button and
 * changing its text both end in ShowButtonFace, which fits the button's style and size to the
 * picture and caption it has by then.
 */
#include "ui/kit/BrenikView.h"

#include <QAction>
#include <QToolBar>
#include <QToolButton>

#include <algorithm>

#include "foundation/Diagnostics.h"
#include "foundation/Lang.h"
#include "ui/kit/ButtonFace.h"

namespace {
constexpr const char* kModule = "BrenikView";
} // namespace

CBrenikView::CBrenikView(QWidget* parent) : QWidget(parent) {}

CBrenikView::~CBrenikView()
{
    // The toolbar goes before the view it belongs to.
    delete m_pToolbar;
    // Deleting the toolbar has already taken it off this widget's child list, so the QWidget
    // destructor does not delete it again.
    m_pToolbar = nullptr;
}

bool CBrenikView::CreateToolbar()
{
    // A second call keeps the toolbar with its buttons and still answers true.
    if (m_pToolbar != nullptr)
        return true;
    m_pToolbar = new QToolBar(this);
    m_pToolbar->setObjectName(QStringLiteral("ViewToolbar"));
    m_pToolbar->setFocusPolicy(Qt::TabFocus);
    m_pToolbar->setIconSize(QSize(kIconSize, kIconSize));
    m_pToolbar->setMovable(false);
    m_pToolbar->setFloatable(false);
    // A child made after its parent became visible stays hidden until it is shown explicitly.
    m_pToolbar->show();
    return true;
}

QAction* CBrenikView::AddToolbarButton(const ToolbarButton& button)
{
    if (m_pToolbar == nullptr) {
        ReportAssert(kModule, __LINE__);
        return nullptr;
    }
    // A group that begins on an empty toolbar gets no separator, so none stands at the front.
    if (button.beginGroup && !m_pToolbar->actions().isEmpty())
        m_pToolbar->addSeparator();
    // The text starts empty, so a button without a picture stays blank until SetToolbarControlText
    // gives it a caption.
    QAction* control = m_pToolbar->addAction(ToolbarButtonIcon(button), QString());
    control->setData(button.commandId);
    ShowButtonFace(*control);
    return control;
}

void CBrenikView::ShowButtonFace(QAction& control)
{
    auto* tool = qobject_cast<QToolButton*>(m_pToolbar->widgetForAction(&control));
    if (tool == nullptr)
        return;
    switch (ButtonFace::Choose(!control.icon().isNull(), control.text().toStdString())) {
    case ButtonFace::Kind::Text:
        // As wide as its caption, as high as the picture buttons.
        tool->setToolButtonStyle(Qt::ToolButtonTextOnly);
        // Both limits are set anew because the button may have been fixed to the square size
        // before, which would cut its caption off.
        tool->setMinimumSize(kButtonSize, kButtonSize);
        tool->setMaximumSize(QWIDGETSIZE_MAX, kButtonSize);
        break;
    case ButtonFace::Kind::Picture:
    case ButtonFace::Kind::Blank:
        tool->setToolButtonStyle(Qt::ToolButtonIconOnly);
        tool->setFixedSize(kButtonSize, kButtonSize);
        break;
    }
}

QAction* CBrenikView::FindToolbarControl(int32_t commandId) const
{
    if (m_pToolbar == nullptr) {
        ReportAssert(kModule, __LINE__);
        return nullptr;
    }
    // Data that was never set reads as 0, so without the isValid test such an action would match
    // command id 0.
    for (QAction* action : m_pToolbar->actions())
        if (!action->isSeparator() && action->data().isValid() && action->data().toInt() == commandId)
            return action;
    return nullptr;
}

void CBrenikView::LayoutToolbar(int clientWidth)
{
    if (m_pToolbar == nullptr)
        return;
    const int width = std::max(0, clientWidth);
    const int height = m_pToolbar->sizeHint().height();
    m_pToolbar->setGeometry(0, 0, width, height);
    update();
    m_ToolbarRect = QRect(0, 0, width, height);
}

void CBrenikView::SetToolbarControlText(int32_t commandId, uint32_t textId)
{
    QAction* control = FindToolbarControl(commandId);
    if (control == nullptr)
        return;
    const std::string& text = GetLang().GetText(textId);
    control->setToolTip(QString::fromStdString(text));
    // A button without its picture shows the caption instead.
    control->setText(QString::fromStdString(ButtonFace::CaptionOf(text)));
    ShowButtonFace(*control);
}
