#include "ui/kit/DlgAbout.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "model/ApplicationState.h"
#include "ui/kit/AppMainWindow.h"
#include "ui/kit/DialogFrame.h"
#include "ui/kit/MyHyperLink.h"

namespace {

// Sample data: the maker's web address (a documentation domain).
constexpr const char* kMakerWebAddress = "https://www.example.com/";

// The program's build date as "Mmm dd yyyy": the compiler pads a day below 10
// with a space.
std::string BuildDate()
{
    std::string date = __DATE__;
    if (date.size() > 4 && date[4] == ' ')
        date[4] = '0';
    return date;
}

} // namespace

CDlgAbout::CDlgAbout(QWidget* parent, const std::string& picturePath)
    : QDialog(parent), m_state(BuildDate(), __TIME__)
{
    // A box of the program's small-dialog frame: a title and a close button.
    CDialogFrame::Apply(*this);
    setWindowTitle(QString::fromStdString(DlgAboutState::Caption()));
    setAutoFillBackground(true);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);

    m_picture = new QLabel(this);
    QPixmap picture;
    if (!picturePath.empty() && picture.load(QString::fromStdString(picturePath)))
        m_picture->setPixmap(picture.scaled(QSize(200, 360), Qt::KeepAspectRatio, Qt::SmoothTransformation));
    // Without a picture the box is as large as its texts.
    m_picture->setVisible(!picture.isNull());

    m_link = new CMyHyperLink(this);
    m_link->setAlignment(Qt::AlignRight);
    m_link->SetUrl(kMakerWebAddress);
    m_link->SetLinkText(kMakerWebAddress);
    m_link->SetLinkColour(0x00FF0000); // blue, as a COLORREF
    m_link->EnableTooltip(true);
    m_link->SetTooltipText(kMakerWebAddress);
    m_link->raise();

    m_text = new QLabel(this);
    m_text->setAlignment(Qt::AlignRight | Qt::AlignTop);

    m_ok = new QPushButton(tr("OK"), this);
    m_ok->setAutoDefault(false);
    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);

    auto* column = new QVBoxLayout;
    column->addWidget(m_link);
    column->addSpacing(8);
    column->addWidget(m_text);
    column->addStretch(1);
    column->addWidget(m_ok, 0, Qt::AlignRight);
    auto* layout = new QHBoxLayout(this);
    // The corner of the mouse gesture stays free of controls.
    layout->setContentsMargins(DlgAboutState::kCornerSize, DlgAboutState::kCornerSize / 2, 12, 12);
    layout->addWidget(m_picture, 0, Qt::AlignTop);
    layout->addLayout(column, 1);

    m_state.SetBeep([] { QApplication::beep(); });
    ShowText();
}

void CDlgAbout::ShowText()
{
    m_text->setText(QString::fromStdString(m_state.Text(GetApplicationState().GetUserMode())));
    // A longer level text widens the box; it is never resized by hand.
    CDialogFrame::FixToContent(*this);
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
