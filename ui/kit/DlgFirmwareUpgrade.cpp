#include "ui/kit/DlgFirmwareUpgrade.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>

#include "foundation/IPv4.h"
#include "foundation/Lang.h"
#include "settings/ProfileKeys.h"
#include "settings/UserProfile.h"
#include "ui/kit/AppMainWindow.h"

namespace {

constexpr const char* kFileKey = "Firmware Filename";

QString Text(uint32_t id)
{
    return QString::fromStdString(GetLang().GetText(id));
}

} // namespace

CDlgFirmwareUpgrade::CDlgFirmwareUpgrade(const std::vector<CXNode*>& routers, QWidget* parent,
                                         CDlgFirmwareUpgradeModel::SendRecord send)
    : QDialog(parent), m_model(routers, std::move(send))
{
    setObjectName(QStringLiteral("firmwareUpgrade"));
    setWindowTitle(Text(1893));
    auto* layout = new QGridLayout(this);
    layout->addWidget(new QLabel(Text(3390), this), 0, 0, 1, 3);
    layout->addWidget(new QLabel(Text(3373), this), 1, 0);
    m_pFile = new QLineEdit(this);
    m_pFile->setObjectName(QStringLiteral("firmwareFile"));
    m_pFile->setReadOnly(true);
    layout->addWidget(m_pFile, 1, 1);
    m_pBrowse = new QPushButton(Text(3374), this);
    m_pBrowse->setObjectName(QStringLiteral("browse"));
    layout->addWidget(m_pBrowse, 1, 2);
    m_pFileCheck = new QLabel(this);
    m_pFileCheck->setObjectName(QStringLiteral("fileCheck"));
    m_pFileCheck->setWordWrap(true);
    layout->addWidget(m_pFileCheck, 2, 0, 1, 3);
    m_pRouters = new QTreeWidget(this);
    m_pRouters->setObjectName(QStringLiteral("routers"));
    m_pRouters->setRootIsDecorated(false);
    m_pRouters->setHeaderLabels({Text(1564), Text(1269), Text(436)});
    for (const CDlgFirmwareUpgradeModel::Row& row : m_model.Rows()) {
        auto* item = new QTreeWidgetItem(m_pRouters);
        const std::string address = IPv4Text(IPv4(NetU32(row.address)));
        item->setText(0, QString::fromStdString(row.name.empty() ? address : row.name + " (" + address + ")"));
        item->setText(1, QString::fromStdString(row.version));
    }
    m_pRouters->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    layout->addWidget(m_pRouters, 3, 0, 1, 3);
    m_pProgress = new QProgressBar(this);
    m_pProgress->setObjectName(QStringLiteral("progress"));
    m_pProgress->setRange(0, static_cast<int>(m_model.Rows().size()));
    m_pProgress->setValue(0);
    layout->addWidget(m_pProgress, 4, 0, 1, 3);
    m_pSummary = new QLabel(this);
    m_pSummary->setObjectName(QStringLiteral("summary"));
    layout->addWidget(m_pSummary, 5, 0, 1, 3);
    auto* buttons = new QHBoxLayout;
    m_pStart = new QPushButton(Text(3375), this);
    m_pStart->setObjectName(QStringLiteral("start"));
    m_pCancel = new QPushButton(Text(1247), this);
    m_pCancel->setObjectName(QStringLiteral("cancel"));
    m_pClose = new QPushButton(Text(692), this);
    m_pClose->setObjectName(QStringLiteral("close"));
    buttons->addStretch();
    buttons->addWidget(m_pStart);
    buttons->addWidget(m_pCancel);
    buttons->addWidget(m_pClose);
    layout->addLayout(buttons, 6, 0, 1, 3);
    m_pPoll = new QTimer(this);
    m_pPoll->setInterval(100);
    connect(m_pPoll, &QTimer::timeout, this, [this] { Refresh(); });
    connect(m_pBrowse, &QPushButton::clicked, this, [this] { Browse(); });
    connect(m_pStart, &QPushButton::clicked, this, [this] { Start(); });
    connect(m_pCancel, &QPushButton::clicked, this, [this] { m_model.Cancel(); });
    connect(m_pClose, &QPushButton::clicked, this, [this] { reject(); });

    // The file of the last upgrade is offered again.
    const std::string last = GetUserProfile().GetString(kFileKey, ProfileKeyDefaultText(ProfileId::kUser, kFileKey));
    m_pFile->setText(QString::fromStdString(last));
    if (!last.empty())
        ShowFileCheck(m_model.SetFile(last));
    Refresh();
    resize(620, 360);
}

CDlgFirmwareUpgrade::~CDlgFirmwareUpgrade()
{
    m_model.Cancel();
    if (m_worker.joinable())
        m_worker.join();
}

void CDlgFirmwareUpgrade::ShowFileCheck(CDlgFirmwareUpgradeModel::FileCheck check)
{
    const uint32_t id = CDlgFirmwareUpgradeModel::FileCheckTextId(check);
    m_pFileCheck->setText(id == 0 ? QString() : Text(id));
}

void CDlgFirmwareUpgrade::Browse()
{
    if (IsRunning())
        return;
    std::string path = m_pFile->text().toStdString();
    if (GetAppMainWindow().ShowOpenFileDialog(GetLang().GetText(3376), "bin", GetLang().GetText(3377), path) != 0 ||
        path.empty())
        return;
    m_pFile->setText(QString::fromStdString(path));
    const CDlgFirmwareUpgradeModel::FileCheck check = m_model.SetFile(path);
    ShowFileCheck(check);
    if (check == CDlgFirmwareUpgradeModel::FileCheck::Ok)
        GetUserProfile().SetString(kFileKey, path);
    Refresh();
}

void CDlgFirmwareUpgrade::Start()
{
    if (!m_model.CanStart() || IsRunning())
        return;
    // Checked again: the file may have changed since it was chosen.
    const CDlgFirmwareUpgradeModel::FileCheck check = m_model.SetFile(m_model.File());
    ShowFileCheck(check);
    if (check != CDlgFirmwareUpgradeModel::FileCheck::Ok) {
        Refresh();
        return;
    }
    m_bFinished = false;
    m_worker = std::thread([this] {
        while (m_model.UpgradeNextRouter()) {
        }
        m_bFinished = true;
    });
    m_pPoll->start();
    Refresh();
}

void CDlgFirmwareUpgrade::reject()
{
    if (IsRunning()) {
        m_model.Cancel();
        m_worker.join();
        m_pPoll->stop();
    }
    QDialog::reject();
}

void CDlgFirmwareUpgrade::Refresh()
{
    using State = CDlgFirmwareUpgradeModel::State;
    if (m_bFinished && m_worker.joinable()) {
        m_worker.join();
        m_pPoll->stop();
    }
    const std::vector<CDlgFirmwareUpgradeModel::Row> rows = m_model.Rows();
    int finished = 0;
    for (size_t i = 0; i < rows.size(); ++i) {
        if (QTreeWidgetItem* item = m_pRouters->topLevelItem(static_cast<int>(i)))
            item->setText(2, Text(rows[i].textId));
        finished += rows[i].state == State::Waiting || rows[i].state == State::Sending ? 0 : 1;
    }
    m_pProgress->setValue(finished);
    QString summary = Text(3389);
    summary.replace(QStringLiteral("%1"), QString::number(m_model.CountIn(State::Done)));
    summary.replace(QStringLiteral("%2"), QString::number(rows.size()));
    m_pSummary->setText(summary);
    const bool running = IsRunning();
    m_pBrowse->setEnabled(m_model.CanStart() || (!running && finished == 0));
    m_pStart->setEnabled(m_model.CanStart() && !running && !rows.empty());
    m_pCancel->setEnabled(running && !m_model.IsCancelled());
    m_pClose->setEnabled(!running);
}
