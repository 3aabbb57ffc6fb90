/*
 * Hosts the chart container in a Qt widget and binds the view model to it. Colour picker calls are
 * forwarded to the model, which answers through the host overrides; these repaint the widget or
 * pass the request to the pane, if one is set. The container must outlive the model, which works
 * on it by reference.
 */
#include "ui/charts/LightOverTimeView.h"

#include <QEvent>
#include <QVBoxLayout>

#include "model/ApplicationState.h"
#include "ui/charts/LightOverTimeDockingFrame.h"
#include "ui/charts/LoTChartContainer.h"

CLightOverTimeView::CLightOverTimeView(QWidget* parent)
    : QWidget(parent), m_pContainer(new CLoTChartContainer(this))
{
    setObjectName(QStringLiteral("LoT view"));
    m_pContainer->setObjectName(QStringLiteral("LoT chart"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_pContainer);
    m_pModel = std::make_unique<CLightOverTimeViewModel>(*m_pContainer, this);
    m_pContainer->SetChangeNotification([this](uint32_t, int32_t) { update(); });
    LoTPickerTargets::Register(this);
    setFocusPolicy(Qt::StrongFocus);
    setFocusProxy(m_pContainer);
    m_pContainer->installEventFilter(this);
}

CLightOverTimeView::~CLightOverTimeView()
{
    // Unregistered while the model still exists, so that no picker finds a view whose forwarding
    // calls have no model behind them.
    LoTPickerTargets::Unregister(this);
    // The model leaves the container before the container goes with the children.
    m_pModel.reset();
}

int CLightOverTimeView::GetCurrentPoint(std::vector<ColourValue>& colours, uint16_t& level)
{
    return m_pModel->GetCurrentPoint(colours, level);
}

void CLightOverTimeView::SetCurrentPointLevel(double level) { m_pModel->SetCurrentPointLevel(level); }

void CLightOverTimeView::SetCurrentPointColour(const ColourValue& colour) { m_pModel->SetCurrentPointColour(colour); }

// The flag is inverted on the way: the model asks whether only the intensity changed.
void CLightOverTimeView::OnChartPointChanged(bool full) { m_pModel->OnChartPointChanged(!full); }

void CLightOverTimeView::SelectChartPoint(int index) { m_pModel->SelectChartPoint(index); }

void CLightOverTimeView::SetChartCurrentPointColour(const ColourValue& colour)
{
    // This edit bypasses the model's own colour setter, so the pending mark has to be set here.
    m_pContainer->SetCurrentPointColour(colour, true);
    m_pModel->SetPending(true);
}

CSubject* CLightOverTimeView::GetPickerSubject() { return m_pModel->GetPickerSubject(); }

QSize CLightOverTimeView::sizeHint() const
{
    return {800, 320};
}

QSize CLightOverTimeView::minimumSizeHint() const
{
    return {320, 180};
}

bool CLightOverTimeView::eventFilter(QObject* watched, QEvent* event)
{
    // The event is only observed: the base filter returns false, so the container still gets its
    // focus event.
    if (watched == m_pContainer && event->type() == QEvent::FocusIn && m_pFrame != nullptr)
        m_pFrame->OnViewFocus();
    return QWidget::eventFilter(watched, event);
}

void CLightOverTimeView::RepaintNow()
{
    m_pContainer->repaint();
    repaint();
}

void CLightOverTimeView::UpdatePaneCaption()
{
    if (m_pFrame != nullptr)
        m_pFrame->UpdatePaneCaption();
}

void CLightOverTimeView::FrameLanguageChange()
{
    if (m_pFrame != nullptr)
        m_pFrame->OnLanguageChange();
}

uint32_t CLightOverTimeView::PickerRef() { return LoTPickerTargets::RefOf(this); }
