#include "ui/kit/CustomIPv4Ctrl.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>

#include "ui/kit/IPv4EditFields.h"

CCustomIPv4Ctrl::CCustomIPv4Ctrl(QWidget* parent) : QWidget(parent)
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* digits = new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,3}")), this);
    for (int i = 0; i < 4; ++i) {
        if (i > 0)
            layout->addWidget(new QLabel(QStringLiteral("."), this));
        auto* field = new QLineEdit(this);
        field->setValidator(digits);
        field->setMaxLength(3);
        field->setAlignment(Qt::AlignCenter);
        field->setMaximumWidth(field->fontMetrics().horizontalAdvance(QStringLiteral("0000")) + 12);
        m_Fields[static_cast<size_t>(i)] = field;
        layout->addWidget(field);
        connect(field, &QLineEdit::textEdited, this, [this, i] { OnEdited(i); });
        field->installEventFilter(this);
    }
    setFocusProxy(m_Fields[0]);
}

IPv4 CCustomIPv4Ctrl::GetAddress() const
{
    IPv4EditFields::Texts texts;
    for (size_t i = 0; i < 4; ++i)
        texts[i] = m_Fields[i]->text().toStdString();
    return IPv4EditFields::AddressOf(texts);
}

void CCustomIPv4Ctrl::SetAddress(const IPv4& address)
{
    const IPv4EditFields::Texts texts = IPv4EditFields::TextsOf(address);
    for (size_t i = 0; i < 4; ++i)
        m_Fields[i]->setText(QString::fromStdString(texts[i]));
}

void CCustomIPv4Ctrl::ClearAddress()
{
    for (QLineEdit* field : m_Fields)
        field->clear();
}

bool CCustomIPv4Ctrl::IsBlank() const
{
    for (QLineEdit* field : m_Fields)
        if (!field->text().isEmpty())
            return false;
    return true;
}

void CCustomIPv4Ctrl::OnEdited(int index)
{
    QLineEdit* field = m_Fields[static_cast<size_t>(index)];
    const std::string text = field->text().toStdString();
    if (const std::optional<uint32_t> value = IPv4EditFields::FieldValue(text);
        value && std::to_string(*value) != text && *value == 255)
        field->setText(QStringLiteral("255"));
    if (field->text().size() == 3 && index < 3) {
        m_Fields[static_cast<size_t>(index + 1)]->setFocus();
        m_Fields[static_cast<size_t>(index + 1)]->selectAll();
    }
    if (m_OnFieldChanged)
        m_OnFieldChanged();
}

bool CCustomIPv4Ctrl::eventFilter(QObject* watched, QEvent* event)
{
    // A "." after a number moves on to the next field; the field never takes it.
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->text() == QStringLiteral(".")) {
        for (size_t i = 0; i < m_Fields.size(); ++i) {
            if (m_Fields[i] == watched && i < 3 && !m_Fields[i]->text().isEmpty()) {
                m_Fields[i + 1]->setFocus();
                m_Fields[i + 1]->selectAll();
            }
        }
        return true;
    }
    return QWidget::eventFilter(watched, event);
}
