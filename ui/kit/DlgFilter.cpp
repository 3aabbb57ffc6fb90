#include "ui/kit/DlgFilter.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "ui/kit/SmallDialogRules.h"

CDlgFilter::CDlgFilter(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Filter"));
    auto* layout = new QGridLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Filter:"), this), 0, 0);
    m_edit = new QLineEdit(this);
    layout->addWidget(m_edit, 0, 1);
    auto* usage = new QGroupBox(QStringLiteral("Usage"), this);
    auto* usageLayout = new QVBoxLayout(usage);
    usageLayout->addWidget(new QLabel(QStringLiteral("G:115 or G:100:199 selects groups, C:10 a condition;\n"
                                                     "a text without \":\" matches descriptions."),
                                      usage));
    layout->addWidget(usage, 1, 0, 1, 2);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    layout->addWidget(buttons, 2, 0, 1, 2);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

void CDlgFilter::SetFilter(const std::string& filter)
{
    m_filter = filter;
    m_edit->setText(QString::fromStdString(filter));
}

void CDlgFilter::accept()
{
    m_filter = SmallDialogRules::FilterAfterClose(true, m_edit->text().toStdString());
    QDialog::accept();
}

void CDlgFilter::reject()
{
    m_filter = SmallDialogRules::FilterAfterClose(false, m_edit->text().toStdString());
    QDialog::reject();
}
