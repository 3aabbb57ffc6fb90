#include "ui/kit/DlgAbout.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>
#include <QPushButton>

#include "model/ApplicationState.h"
#include "ui/kit/AppMainWindow.h"
#include "ui/kit/MyHyperLink.h"

namespace {

// Sample data: the maker's web address (a documentation domain).
constexpr const char* kMakerWebAddress = "https://www.example.com/";

} // namespace

CDlgAbout::CDlgAbout(QWidget* parent, const std::string& picturePath)
    : QDialog(parent), m_state(__DATE__, __TIME__)
{
    setWindowTitle(QString::fromStdString(DlgAboutState::Caption()));
    setAutoFillBackground(true);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
    setFixedSize(420, 460);

    m_picture = new QLabel(this);
    m_picture->setGeometry(10, 10, 200, 360);
    QPixmap picture;
    if (!picturePath.empty() && picture.load(QString::fromStdString(picturePath)))
        m_picture->setPixmap(picture.scaled(m_picture->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));

    m_link = new CMyHyperLink(this);
    m_link->setGeometry(215, 10, 195, 16);
    m_link->setAlignment(Qt::AlignRight);
    m_link->SetUrl(kMakerWebAddress);
    m_link->SetLinkText(kMakerWebAddress);
    m_link->SetLinkColour(0x00FF0000); // blue, as a COLORREF
    m_link->EnableTooltip(true);
    m_link->SetTooltipText(kMakerWebAddress);
    m_link->raise();

    m_text = new QLabel(this);
    m_text->setGeometry(215, 34, 195, 340);
    m_text->setAlignment(Qt::AlignRight | Qt::AlignTop);
    m_text->setWordWrap(true);

    m_ok = new QPushButton(tr("OK"), this);
    m_ok->setGeometry(330, 420, 80, 28);
    m_ok->setAutoDefault(false);
    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);

    m_state.SetBeep([] { QApplication::beep(); });
    ShowText();
}

void CDlgAbout::ShowText()
{
    m_text->setText(QString::fromStdString(m_state.Text(GetApplicationState().GetUserMode())));
}

void CDlgAbout::RunGesture(AboutGesture gesture)
{
    m_state.Handle(gesture, GetApplicationState(), GetAppMainWindow());
    ShowText();
}

void CDlgAbout::keyPressEvent(QKeyEvent* event)
{
    event->accept();
    if (event->key() == Qt::Key_F1) {
        GetAppMainWindow().ShowHelpTopic(DlgAboutState::kHelpTopic);
        RunGesture(AboutGesture::OtherKey);
        return;
    }
    const Qt::KeyboardModifiers held = event->modifiers();
    const char letter = event->key() >= Qt::Key_A && event->key() <= Qt::Key_Z ? static_cast<char>(event->key()) : 0;
    RunGesture(DlgAboutState::KeyGesture(letter, (held & Qt::ControlModifier) != 0, (held & Qt::ShiftModifier) != 0));
}

void CDlgAbout::mouseDoubleClickEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    const Qt::KeyboardModifiers held = event->modifiers();
    if (event->button() != Qt::LeftButton && event->button() != Qt::RightButton)
        return;
    const auto gesture = DlgAboutState::MouseGesture(at.x(), at.y(), event->button() == Qt::LeftButton,
                                                     (held & Qt::ControlModifier) != 0,
                                                     (held & Qt::ShiftModifier) != 0);
    if (gesture)
        RunGesture(*gesture);
}
