#include "ui/kit/DlgGoto.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "foundation/Lang.h"
#include "model/XNode.h"
#include "ui/kit/AppMainWindow.h"
#include "ui/kit/DlgGotoRules.h"

namespace {

QString Text(uint32_t id) { return QString::fromStdString(GetLang().GetText(id)); }

void Show(const std::optional<GotoBox>& box)
{
    if (box)
        GetAppMainWindow().ShowMessageBox(box->title, box->instruction, box->text, box->style);
}

} // namespace

CDlgGoto::CDlgGoto(QWidget* parent) : QDialog(parent, Qt::Tool)
{
    setModal(false);
    auto* layout = new QVBoxLayout(this);

    m_pChannelBox = new QGroupBox(this);
    auto* channel = new QGridLayout(m_pChannelBox);
    m_pChannelHint = new QLabel(m_pChannelBox);
    m_pChannelHint->setWordWrap(true);
    channel->addWidget(m_pChannelHint, 0, 0, 1, 3);
    m_pChannelLabel = new QLabel(m_pChannelBox);
    m_pChannel = new QLineEdit(m_pChannelBox);
    m_pChannelGo = new QPushButton(m_pChannelBox);
    channel->addWidget(m_pChannelLabel, 1, 0);
    channel->addWidget(m_pChannel, 1, 1);
    channel->addWidget(m_pChannelGo, 1, 2);
    layout->addWidget(m_pChannelBox);

    m_pSceneBox = new QGroupBox(this);
    auto* scene = new QGridLayout(m_pSceneBox);
    m_pSceneHint = new QLabel(m_pSceneBox);
    m_pSceneHint->setWordWrap(true);
    scene->addWidget(m_pSceneHint, 0, 0, 1, 3);
    m_pSceneLabel = new QLabel(m_pSceneBox);
    m_pScene = new QLineEdit(m_pSceneBox);
    m_pSceneGo = new QPushButton(m_pSceneBox);
    scene->addWidget(m_pSceneLabel, 1, 0);
    scene->addWidget(m_pScene, 1, 1);
    scene->addWidget(m_pSceneGo, 1, 2);
    m_pRouting = new QCheckBox(m_pSceneBox);
    m_pConstantLight = new QCheckBox(m_pSceneBox);
    scene->addWidget(m_pRouting, 2, 0, 1, 3);
    scene->addWidget(m_pConstantLight, 3, 0, 1, 3);
    layout->addWidget(m_pSceneBox);

    m_pClose = new QPushButton(this);
    m_pClose->setAutoDefault(false);
    layout->addWidget(m_pClose, 0, Qt::AlignRight);

    // Enter runs the finder of the box being edited.
    connect(m_pChannel, &QLineEdit::textEdited, this, [this] {
        m_pSceneGo->setDefault(false);
        m_pChannelGo->setDefault(true);
    });
    connect(m_pScene, &QLineEdit::textEdited, this, [this] {
        m_pChannelGo->setDefault(false);
        m_pSceneGo->setDefault(true);
    });
    connect(m_pChannelGo, &QPushButton::clicked, this, &CDlgGoto::OnGoToChannel);
    connect(m_pSceneGo, &QPushButton::clicked, this, &CDlgGoto::OnGoToScene);
    // Closing only hides the window.
    connect(m_pClose, &QPushButton::clicked, this, &QDialog::hide);
    ApplyTexts();
}

void CDlgGoto::ApplyTexts()
{
    setWindowTitle(Text(2557));
    m_pChannelGo->setText(Text(2558));
    m_pSceneGo->setText(Text(2558));
    m_pRouting->setText(Text(2559));
    m_pClose->setText(Text(1236));
    m_pChannelLabel->setText(Text(1646));
    m_pChannelHint->setText(Text(2564));
    m_pSceneBox->setTitle(Text(2562));
    m_pChannelBox->setTitle(Text(2563));
    m_pSceneHint->setText(Text(2561));
    m_pSceneLabel->setText(Text(317));
    m_pConstantLight->setText(Text(2565));
}

void CDlgGoto::SetChannelAddress(const std::string& text) { m_pChannel->setText(QString::fromStdString(text)); }

void CDlgGoto::ShowAndRaise()
{
    ApplyTexts();
    show();
    raise();
    activateWindow();
}

void CDlgGoto::OnGoToChannel()
{
    Show(DlgGotoRules::GoToChannel(m_pChannel->text().toStdString(), CXNode::GetAppRoot(), GetAppMainWindow()));
}

void CDlgGoto::OnGoToScene()
{
    // Without a loaded system there are no groups: every descriptor is a format error.
    Show(DlgGotoRules::GoToScene(m_pScene->text().toStdString(), DlgGotoRules::LocalGroups(CXNode::GetAppRoot()),
                                 m_pRouting->isChecked(), m_pConstantLight->isChecked(), GetAppMainWindow()));
}

void CDlgGoto::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F1) {
        GetAppMainWindow().ShowHelpTopic(DlgGotoRules::kHelpTopic);
        return;
    }
    QDialog::keyPressEvent(event);
}
