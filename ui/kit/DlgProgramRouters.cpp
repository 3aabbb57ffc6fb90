/*
 * Asks for a serial number and a router count, and lets OK close the dialog when both parse as
 * unsigned numbers. The members' start values, 1 and 0, fill the edits and are replaced together
 * in accept, so Cancel or a refused entry leaves the getters unchanged.
 */
#include "ui/kit/DlgProgramRouters.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

#include "ui/kit/AddressDialogRules.h"
#include "ui/kit/AppMainWindow.h"

CDlgProgramRouters::CDlgProgramRouters(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Serial Number"));
    auto* layout = new QGridLayout(this);
    m_pSerial = new QLineEdit(QString::number(m_SerialNumber), this);
    m_pCount = new QLineEdit(QString::number(m_RouterCount), this);
    layout->addWidget(new QLabel(QStringLiteral("Serial Number:"), this), 0, 0);
    layout->addWidget(m_pSerial, 0, 1);
    layout->addWidget(new QLabel(QStringLiteral("Routers to program:"), this), 1, 0);
    layout->addWidget(m_pCount, 1, 1);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    layout->addWidget(buttons, 2, 0, 1, 2);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

void CDlgProgramRouters::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Done at every show, so that typing replaces the serial number at once.
    m_pSerial->setFocus();
    m_pSerial->selectAll();
}

void CDlgProgramRouters::accept()
{
    // The first box that fails ends the attempt, so the user sees one message and lands in the box
    // it concerns.
    for (QLineEdit* edit : {m_pSerial, m_pCount}) {
        if (!AddressDialogRules::Unsigned(edit->text().toStdString())) {
            GetAppMainWindow().ShowMessageBox(windowTitle().toStdString(), {}, AddressDialogRules::UnsignedMessage(),
                                              0x30);
            edit->setFocus();
            edit->selectAll();
            return;
        }
    }
    // Both texts have passed the loop, so the optionals hold values here.
    m_SerialNumber = *AddressDialogRules::Unsigned(m_pSerial->text().toStdString());
    m_RouterCount = *AddressDialogRules::Unsigned(m_pCount->text().toStdString());
    QDialog::accept();
}
