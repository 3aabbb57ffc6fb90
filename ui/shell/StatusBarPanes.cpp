#include "ui/shell/StatusBarPanes.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QStatusBar>
#include <QThread>

#include <algorithm>
#include <cstdint>

#include "foundation/Diagnostics.h"
#include "foundation/Lang.h"
#include "settings/ProgressInfo.h"

namespace {
constexpr const char* kModule = "CmdHandler";
constexpr DiagnosticsFeatureWord kProgressFeature = DF_UI | 0x1000000;
} // namespace

CStatusBarPanes::CStatusBarPanes(QStatusBar& bar) : m_StatusBar(bar)
{
    const QFontMetrics metrics(bar.font());
    const int captionWidth = metrics.horizontalAdvance(QString::fromStdString(GetLang().GetText(1496))) + 60;
    const std::pair<int, int> panes[] = {{161, captionWidth}, {162, 100}, {163, 270}, {164, 60},
                                         {165, 55},           {166, 55},  {167, 55}};
    for (const auto& [id, width] : panes) {
        if (id == StatusBarIndicators::kBarPane) {
            m_BarSlot = new QWidget(&bar);
            m_BarSlot->setFixedWidth(width);
            auto* layout = new QHBoxLayout(m_BarSlot);
            layout->setContentsMargins(0, 0, 0, 0);
            bar.addPermanentWidget(m_BarSlot);
            continue;
        }
        auto* label = new QLabel(&bar);
        label->setObjectName(QStringLiteral("StatusPane%1").arg(id));
        label->setFixedWidth(width);
        bar.addPermanentWidget(label);
        m_Panes[id] = label;
    }
    m_FinishPause = [] { QThread::msleep(1000); };
}

void CStatusBarPanes::SetPaneText(int paneId, const std::string& text)
{
    const auto it = m_Panes.find(paneId);
    if (it == m_Panes.end()) {
        ReportAssert(kModule, __LINE__);
        return;
    }
    it->second->setText(QString::fromStdString(text));
    m_StatusBar.repaint();
}

std::string CStatusBarPanes::PaneText(int paneId) const
{
    const auto it = m_Panes.find(paneId);
    return it == m_Panes.end() ? std::string() : it->second->text().toStdString();
}

void CStatusBarPanes::AddProgressToStatusBarPane(const std::string& caption)
{
    DIAG_LOG(kProgressFeature, DL_DETAIL, 0, "CCmdHandler::AddProgressToStatusBarPane()");
    if (m_Bar) {
        DIAG_LOG(kProgressFeature, DL_ERROR, 0, "CCmdHandler::AddProgressToStatusBarPane() already exists");
        return;
    }
    SetPaneText(StatusBarIndicators::kCaptionPane, StatusBarIndicators::BarCaption(caption));
    auto* progress = new QProgressBar(m_BarSlot);
    progress->setTextVisible(false);
    progress->setRange(0, 0);
    m_BarSlot->layout()->addWidget(progress);
    m_Bar = progress;
    progress->show();
    progress->repaint();
    m_StatusBar.repaint();
}

void CStatusBarPanes::RemoveProgressFromStatusBar(CProgressInfo& record)
{
    DIAG_LOG(kProgressFeature, DL_INFO, 0, "CCmdHandler::RemoveProgressFromStatusBar()");
    delete m_Bar.data();
    SetPaneText(StatusBarIndicators::kCaptionPane, {});
    record.Reset();
}

void CStatusBarPanes::SetProgressPos(int position)
{
    if (m_Bar)
        m_Bar->setValue(position);
}

void CStatusBarPanes::SetProgressRange(int n)
{
    if (m_Bar)
        m_Bar->setRange(0, static_cast<int16_t>(n));
}

void CStatusBarPanes::StepProgress()
{
    if (m_Bar)
        m_Bar->setValue(m_Bar->value() + 1);
}

void CStatusBarPanes::ServiceProgressInfo(CProgressInfo& record, bool ctrlAndShift, uint32_t userMode,
                                          const Watchdog& watchdog)
{
    const ProgressState state = record.GetState();
    DIAG_LOG(kProgressFeature, DL_WARNING, 0, "CCmdHandler::ServiceProgressInfo() State: %s",
             kProgressStateNames[state]);
    const StatusBarIndicators::ProgressFigures figures = StatusBarIndicators::FiguresOf(record);
    switch (state) {
    case PS_Start:
        DIAG_LOG(kProgressFeature, DL_INFO, 0, "CCmdHandler::ServiceProgressInfo() PS_Start - ProgressLimit: %u\n",
                 figures.limit);
        break;
    case PS_LimitChanged:
        DIAG_LOG(kProgressFeature, DL_DETAIL, 0,
                 "CCmdHandler::ServiceProgressInfo() PS_LimitChanged - ProgressValue: %u, ProgressLimit: %u\n",
                 figures.value, figures.limit);
        break;
    case PS_Increment:
        DIAG_LOG(kProgressFeature, DL_DETAIL, 0,
                 "CCmdHandler::ServiceProgressInfo() PS_Increment - ProgressValue: %u, ProgressLimit: %u\n",
                 figures.value, figures.limit);
        break;
    case PS_Finish:
        DIAG_LOG(kProgressFeature, DL_INFO, 0,
                 "CCmdHandler::ServiceProgressInfo() PS_Finish - ProgressValue: %u, ProgressLimit: %u\n",
                 figures.value, figures.limit);
        break;
    case PS_Idle:
        break;
    }
    const StatusBarIndicators::ProgressStep step =
        StatusBarIndicators::StepFor(state, figures.value, figures.limit);
    if (step.startWatchdog && watchdog.start)
        watchdog.start();
    if (step.stopWatchdog && watchdog.stop)
        watchdog.stop();
    if (step.showBar && !m_Bar)
        AddProgressToStatusBarPane(figures.typeCaption);
    if (step.showBar && !m_Bar)
        ReportAssert(kModule, __LINE__);
    // The bar takes the full 32-bit limit; QProgressBar holds an int.
    const int limit = static_cast<int>(std::min<uint32_t>(figures.limit, INT32_MAX));
    if (m_Bar && step.setRange && m_Bar->maximum() != limit)
        m_Bar->setRange(0, limit);
    if (m_Bar && step.setPosition)
        m_Bar->setValue(static_cast<int>(std::min<uint32_t>(step.position, INT32_MAX)));
    // A worker may finish the record while this step runs: the finish stays.
    if (step.nextIncrement)
        record.ChangeState(state, PS_Increment);
    if (step.caption)
        SetPaneText(StatusBarIndicators::kCaptionPane,
                    StatusBarIndicators::ProgressCaption(figures, ctrlAndShift, userMode));
    if (m_Bar)
        m_Bar->repaint();
    m_StatusBar.repaint();
    if (step.finishPause && m_FinishPause)
        m_FinishPause();
    if (step.removeBar)
        RemoveProgressFromStatusBar(record);
}

void CStatusBarPanes::UpdateModeIndicators(const StatusBarIndicators::ModeTexts& texts)
{
    if (texts.address)
        SetPaneText(StatusBarIndicators::kAddressPane, *texts.address);
    SetPaneText(StatusBarIndicators::kOptionPane, texts.option);
    SetPaneText(StatusBarIndicators::kConnectionPane, texts.connection);
    if (texts.applicationMode)
        SetPaneText(StatusBarIndicators::kApplicationModePane, *texts.applicationMode);
    SetPaneText(StatusBarIndicators::kOperationPane, texts.operation);
}
