#include "ui/kit/DlgInsertNode.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>

#include "foundation/Lang.h"
#include "model/records/ProductInfo.h"
#include "ui/kit/AppMainWindow.h"

namespace {

QString Q(const std::string& text) { return QString::fromStdString(text); }

QLabel* LabelAt(QWidget* parent, const std::string& text, int x, int y, int width = 120)
{
    auto* label = new QLabel(Q(text), parent);
    label->setGeometry(x, y, width, 22);
    return label;
}

} // namespace

CDlgInsertNode::CDlgInsertNode(QWidget* parentWindow, CXParent& parentNode, const CProductInfo* product,
                               DlgInsertNodeState::LimitReader limits)
    : QDialog(parentWindow),
      m_parentNode(parentNode),
      m_state(InsertParentFacts::Read(parentNode, product != nullptr ? product->GetFamily() : -1), product,
              std::move(limits)),
      m_family(product != nullptr ? product->GetFamily() : -1)
{
    setWindowTitle(Q(m_state.Caption()));
    m_prompt = new QLabel(Q(m_state.Prompt()), this);
    m_prompt->setGeometry(15, 10, 500, 80);
    m_prompt->setWordWrap(true);
    m_counts = new QLabel(Q(m_state.CountsText()), this);
    m_counts->setGeometry(330, 100, 200, 70);
    m_counts->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    LabelAt(this, m_state.DescriptionLabel(), 15, 100);
    m_description = new QLineEdit(Q(m_state.InitialDescription()), this);
    m_description->setGeometry(140, 100, 170, 22);
    m_description->setMaxLength(static_cast<int>(DlgInsertNodeState::kMaxDescription));

    const bool list = m_state.ShowsAddressList();
    if (list) {
        LabelAt(this, m_state.AddressLabel(), 15, 130);
        m_addresses = new QComboBox(this);
        m_addresses->setGeometry(140, 130, 170, 22);
        for (const auto& [text, address] : m_state.AddressEntries())
            m_addresses->addItem(Q(text), QVariant::fromValue(address));
        m_addresses->setCurrentIndex(m_state.InitialAddressIndex());
    }
    const int y = list ? 160 : 130;
    LabelAt(this, m_state.CountLabel(), 15, y);
    m_count = new QLineEdit(this);
    m_count->setGeometry(140, y, 80, 22);
    if (m_state.ShowsInsertAs()) {
        LabelAt(this, "Insert As:", 15, y + 30);
        m_single = new QRadioButton(Q(m_state.SingleChannelsText()), this);
        m_single->setGeometry(140, y + 30, 80, 22);
        m_whole = new QRadioButton(Q(m_state.WholeDevicesText()), this);
        m_whole->setGeometry(220, y + 30, 120, 22);
        m_whole->setChecked(m_state.InsertsWholeDevices());
        m_single->setChecked(!m_state.InsertsWholeDevices());
        connect(m_single, &QRadioButton::clicked, this, [this] { OnInsertAs(false); });
        connect(m_whole, &QRadioButton::clicked, this, [this] { OnInsertAs(true); });
    }
    auto* ok = new QPushButton(tr("OK"), this);
    ok->setGeometry(330, y + 60, 90, 26);
    ok->setDefault(true);
    auto* cancel = new QPushButton(tr("Cancel"), this);
    cancel->setGeometry(430, y + 60, 90, 26);
    connect(ok, &QPushButton::clicked, this, &CDlgInsertNode::accept);
    connect(cancel, &QPushButton::clicked, this, &CDlgInsertNode::reject);
    setFixedSize(540, y + 100);
    ShowCount();
}

void CDlgInsertNode::ShowCount()
{
    m_count->setText(QString::number(m_state.Count()));
    m_count->setFocus();
    m_count->selectAll();
}

bool CDlgInsertNode::ReadCount()
{
    bool number = false;
    const uint32_t count = m_count->text().trimmed().toUInt(&number);
    if (!number) {
        QMessageBox::warning(this, windowTitle(), tr("Please enter a whole number."));
        m_count->setFocus();
        m_count->selectAll();
        return false;
    }
    m_state.SetCount(count);
    return true;
}

void CDlgInsertNode::OnInsertAs(bool wholeDevices)
{
    if (!ReadCount())
        return;
    if (wholeDevices)
        m_state.ChooseWholeDevices();
    else
        m_state.ChooseSingleChannels();
    ShowCount();
}

void CDlgInsertNode::ShowInformation(uint32_t mainInstruction, uint32_t text)
{
    QMessageBox box(QMessageBox::Information, Q(GetLang().GetText(1021)),
                    Q(GetLang().GetText(mainInstruction != 0 ? mainInstruction : text)), QMessageBox::Ok, this);
    if (mainInstruction != 0)
        box.setInformativeText(Q(GetLang().GetText(text)));
    box.exec();
}

void CDlgInsertNode::accept()
{
    if (!ReadCount())
        return;
    const uint32_t selected =
        m_addresses != nullptr && m_addresses->currentIndex() >= 0 ? m_addresses->currentData().toUInt() : 0;
    switch (m_state.Ok(InsertParentFacts::Read(m_parentNode, m_family), m_description->text().toStdString(),
                       selected)) {
    case DlgInsertNodeState::OkAnswer::Accept:
        QDialog::accept();
        return;
    case DlgInsertNodeState::OkAnswer::CountZero:
        ShowInformation(0, 1024);
        return;
    case DlgInsertNodeState::OkAnswer::TooMany:
        ShowInformation(1022, 1023);
        return;
    }
}

void CDlgInsertNode::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F1) {
        GetAppMainWindow().ShowHelpTopic(DlgInsertNodeState::kHelpTopic);
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}
