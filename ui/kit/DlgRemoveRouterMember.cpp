/*
 * Asks for a router number and closes on OK when the text parses as a signed integer. The first
 * show sets the label, the text and the number 0; accept replaces the number once the text parses.
 */
#include "ui/kit/DlgRemoveRouterMember.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

#include "foundation/Lang.h"
#include "ui/kit/AddressDialogRules.h"
#include "ui/kit/AppMainWindow.h"

CDlgRemoveRouterMember::CDlgRemoveRouterMember(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Remove Router Member"));
    auto* layout = new QGridLayout(this);
    m_pLabel = new QLabel(this);
    m_pEdit = new QLineEdit(this);
    layout->addWidget(m_pLabel, 0, 0);
    layout->addWidget(m_pEdit, 0, 1);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    layout->addWidget(buttons, 1, 0, 1, 2);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

void CDlgRemoveRouterMember::showEvent(QShowEvent* event)
{
    // Later shows skip this, so a reopened dialog keeps its last text and number.
    if (!m_bOpened) {
        m_bOpened = true;
        m_Router = 0;
        m_pLabel->setText(QString::fromStdString(GetLang().GetText(1564) + ":"));
        m_pEdit->setText(QString::number(m_Router));
        m_pEdit->setFocus();
    }
    QDialog::showEvent(event);
}

void CDlgRemoveRouterMember::accept()
{
    // The optional keeps an entered 0, which is accepted, apart from a text that is no number. On
    // refusal m_Router stays as it was.
    const std::optional<int32_t> router = AddressDialogRules::Integer(m_pEdit->text().toStdString());
    if (!router) {
        GetAppMainWindow().ShowMessageBox(windowTitle().toStdString(), {}, AddressDialogRules::IntegerMessage(),
                                          0x30);
        m_pEdit->setFocus();
        m_pEdit->selectAll();
        return;
    }
    m_Router = *router;
    QDialog::accept();
}
