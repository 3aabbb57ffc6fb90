#include "ui/shell/SplashWnd.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QProgressBar>
#include <QScreen>

#include <algorithm>
#include <climits>

#include "foundation/Diagnostics.h"
#include "foundation/Lang.h"
#include "ui/shell/SplashProgress.h"

namespace {
constexpr const char* kModule = "SplashWnd";

CSplashWnd* g_pSplash = nullptr;

int BarRange(uint32_t steps) { return static_cast<int>(std::min<uint32_t>(steps, INT_MAX)); }

bool IsHidingButton(Qt::MouseButton button)
{
    return button == Qt::LeftButton || button == Qt::RightButton || button == Qt::MiddleButton;
}
} // namespace

CSplashWnd* CSplashWnd::Instance() { return g_pSplash; }

CSplashWnd* CSplashWnd::Create(const std::string& bitmapPath, QWidget* parent)
{
    QImage image;
    if (bitmapPath.empty() || !image.load(QString::fromStdString(bitmapPath)) || image.isNull())
        return nullptr;
    return new CSplashWnd(image, parent);
}

CSplashWnd::CSplashWnd(const QImage& image, QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint), m_Image(image)
{
    setCursor(Qt::ArrowCursor);
    setWindowTitle(QString::fromStdString(GetLang().GetText(CSplashProgress::kTitleTextId)));
    m_Font = QApplication::font("QMenu");
    m_Font.setWeight(QFont::Light);

    m_pBar = new QProgressBar(this);
    m_pBar->setTextVisible(false);
    m_pBar->setRange(0, BarRange(GetSplashProgress().Range()));
    m_pBar->setValue(0);

    setFixedSize(m_Image.width() + kExtraWidth, m_Image.height() + kExtraHeight);
    const QScreen* screen = parent != nullptr && parent->screen() != nullptr ? parent->screen()
                                                                             : QGuiApplication::primaryScreen();
    if (screen != nullptr) {
        QRect area = rect();
        area.moveCenter(screen->availableGeometry().center());
        move(area.topLeft());
    }

    m_HideTimer.setSingleShot(true);
    m_HideTimer.setInterval(kHideDelayMs);
    QObject::connect(&m_HideTimer, &QTimer::timeout, this, [this] { HideSplash(); });
    m_HideTimer.start();
    // Every key and click of the application passes the splash first.
    qApp->installEventFilter(this);
}

CSplashWnd::~CSplashWnd()
{
    if (g_pSplash == this)
        g_pSplash = nullptr; // taken away with its parent while still up
    else if (g_pSplash != nullptr)
        ReportAssert(kModule, __LINE__);
}

void CSplashWnd::HideSplash()
{
    if (g_pSplash == this)
        g_pSplash = nullptr;
    qApp->removeEventFilter(this);
    m_HideTimer.stop();
    hide();
    if (QWidget* main = parentWidget())
        main->update();
    deleteLater();
}

void CSplashWnd::SetRange(uint32_t steps)
{
    m_pBar->setRange(0, BarRange(steps));
}

void CSplashWnd::StepProgress()
{
    m_pBar->setValue(m_pBar->value() + 1);
}

bool CSplashWnd::PreTranslateAppMessage(QEvent* event)
{
    if (g_pSplash != this)
        return false;
    switch (event->type()) {
    case QEvent::ShortcutOverride:
        // Claimed, so that no shortcut acts on the key; the key press itself follows.
        event->accept();
        return true;
    case QEvent::KeyPress:
        break;
    case QEvent::MouseButtonPress:
    case QEvent::NonClientAreaMouseButtonPress:
        if (!IsHidingButton(static_cast<QMouseEvent*>(event)->button()))
            return false;
        break;
    default:
        return false;
    }
    HideSplash();
    return true;
}

bool CSplashWnd::eventFilter(QObject* watched, QEvent* event)
{
    if (PreTranslateAppMessage(event))
        return true;
    return QWidget::eventFilter(watched, event);
}

void CSplashWnd::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    painter.setPen(Qt::black);
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
    painter.drawImage(1, 1, m_Image);
    const int width = m_Image.width();
    const int height = m_Image.height();
    const QRect textArea(QPoint(5, height + 7), QPoint(width - 5, height + 37));
    QString text = QString::fromStdString(CSplashProgress::InfoText(CSplashProgress::ProgramVersionLine()));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    painter.setFont(m_Font);
    painter.drawText(textArea, Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, text);
}

void CSplashWnd::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    m_pBar->setGeometry(6, height() - 10, width() - 12, 6);
}

void SetSplashFile(const std::string& path, bool enabled) { GetSplashProgress().SetSplashFile(path, enabled); }

void SetSplashRange(uint32_t steps)
{
    GetSplashProgress().SetSplashRange(steps);
    if (CSplashWnd* splash = CSplashWnd::Instance())
        splash->SetRange(steps);
}

void ShowSplashScreen(QWidget* parent)
{
    CSplashProgress& progress = GetSplashProgress();
    if (!progress.IsEnabled() || CSplashWnd::Instance() != nullptr)
        return;
    CSplashWnd* splash = CSplashWnd::Create(progress.SplashFile(), parent);
    if (splash == nullptr) {
        DIAG_LOG(DF_UI, DL_INFO, 0, "CSplashWnd::ShowSplashScreen - no splash picture \"%s\"",
                 progress.SplashFile().c_str());
        return;
    }
    g_pSplash = splash;
    progress.StartCounting();
    splash->show();
    splash->update();
}

void StepSplash()
{
    CSplashWnd* splash = CSplashWnd::Instance();
    if (splash == nullptr)
        return;
    splash->StepProgress();
    CSplashProgress& progress = GetSplashProgress();
    progress.CountStep();
    splash->setWindowTitle(QString::fromStdString(progress.WindowText()));
}
