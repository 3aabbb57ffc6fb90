/*
 * Shows a warning text in a read-only edit and notes on OK whether the user still wants such
 * warnings. The constructor builds the whole box, and accept reads the check box a single time.
 * Closing the box by other means leaves NoLongerWanted false, whatever the check box shows.
 */
#include "ui/kit/DlgMessage.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>

#include "foundation/Lang.h"
#include "ui/kit/DialogFrame.h"
#include "ui/kit/SmallDialogRules.h"

CDlgMessage::CDlgMessage(const std::string& message, QWidget* parent) : QDialog(parent)
{
    CDialogFrame::Apply(*this);
    setSizeGripEnabled(true);
    setWindowIcon(QApplication::windowIcon());
    setWindowTitle(QString::fromStdString(GetLang().GetText(kCaptionText)));

    auto* layout = new QGridLayout(this);
    auto* icon = new QLabel(this);
    // The style gives the size, so the icon is as large as in the platform's own message boxes.
    const int side = style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
    icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning, nullptr, this).pixmap(side, side));
    layout->addWidget(icon, 0, 0, Qt::AlignTop);
    m_edit = new QPlainTextEdit(QString::fromStdString(message), this);
    m_edit->setReadOnly(true);
    // The edit takes every size change; check box and OK stay in the bottom corners.
    layout->addWidget(m_edit, 0, 1, 1, 2);
    layout->setRowStretch(0, 1);
    layout->setColumnStretch(1, 1);
    m_always = new QCheckBox(QString::fromStdString(GetLang().GetText(kAlwaysDisplayText)), this);
    // Starts checked, so a plain OK keeps the warning on.
    m_always->setChecked(true);
    layout->addWidget(m_always, 1, 0, 1, 2, Qt::AlignLeft | Qt::AlignBottom);
    m_ok = new QPushButton(QString::fromStdString(GetLang().GetText(kOkText)), this);
    m_ok->setDefault(true);
    layout->addWidget(m_ok, 1, 2, Qt::AlignRight | Qt::AlignBottom);
    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
    CDialogFrame::KeepTitleWidth(*this);
}

void CDlgMessage::accept()
{
    // Must come before the base call, which ends the dialog and lets a waiting caller read the
    // answer.
    m_noLongerWanted = SmallDialogRules::WarningNoLongerWanted(true, m_always->isChecked());
    QDialog::accept();
}
