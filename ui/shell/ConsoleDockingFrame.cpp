#include "ui/shell/ConsoleDockingFrame.h"

#include <QFocusEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QVBoxLayout>

#include "diagnostics/DiagnosticReader.h"
#include "foundation/Lang.h"
#include "ui/shell/PaneTable.h"

CConsoleDockingFrame::CConsoleDockingFrame(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Console Frame"));
    // A click into the pane gives it the focus, and with it the selection.
    setFocusPolicy(Qt::StrongFocus);
    auto* layout = new QVBoxLayout(this);
    const int titleText = PaneTable::TitleTextOf(kPaneId);
    m_pTitle = new QLabel(titleText >= 0 ? QString::fromStdString(GetLang().GetText(static_cast<uint32_t>(titleText)))
                                         : QString(),
                          this);
    m_pTitle->setAlignment(Qt::AlignCenter);
    layout->addWidget(m_pTitle);
}

CConsoleDockingFrame::~CConsoleDockingFrame() = default;

std::vector<CXNode*> CConsoleDockingFrame::GetSelection()
{
    return {&GetDiagnosticReader()};
}

void CConsoleDockingFrame::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    // Turned to from the keyboard; the window coming back to the front or a
    // closed pop-up is no turn to the pane, and a click is the press's.
    switch (event->reason()) {
    case Qt::TabFocusReason:
    case Qt::BacktabFocusReason:
    case Qt::ShortcutFocusReason:
        Activated();
        break;
    default:
        break;
    }
}

void CConsoleDockingFrame::mousePressEvent(QMouseEvent* event)
{
    QWidget::mousePressEvent(event);
    Activated();
}

void CConsoleDockingFrame::Activated()
{
    if (m_Activated)
        m_Activated(*this);
}
