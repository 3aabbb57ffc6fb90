/*
 * Keeps each line's value and last known check in the item's data roles, and turns Qt's
 * itemChanged into CheckChanged when the check really differs. m_bSetting is raised around the
 * class's own edits, so OnItemChanged ignores the signals they cause.
 */
#include "ui/kit/CheckListBox.h"

namespace {
constexpr int kValueRole = Qt::UserRole;
// The check last reported or set: itemChanged also fires for text and data.
constexpr int kCheckRole = Qt::UserRole + 1;
}

CCheckListBox::CCheckListBox(QWidget* parent) : QListWidget(parent)
{
    connect(this, &QListWidget::itemChanged, this, &CCheckListBox::OnItemChanged);
}

int CCheckListBox::AddString(const QString& text, uint32_t value)
{
    m_bSetting = true;
    auto* item = new QListWidgetItem(text);
    item->setFlags((item->flags() | Qt::ItemIsUserCheckable) & ~Qt::ItemIsEditable);
    item->setCheckState(Qt::Unchecked);
    item->setData(kValueRole, value);
    item->setData(kCheckRole, false);
    addItem(item);
    m_bSetting = false;
    // The row is asked for, as a list with sorting on may not put the line last.
    return row(item);
}

void CCheckListBox::ResetContent()
{
    m_bSetting = true;
    clear();
    m_bSetting = false;
}

void CCheckListBox::SetCheck(int index, bool checked)
{
    QListWidgetItem* line = item(index);
    if (line == nullptr)
        return;
    m_bSetting = true;
    line->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
    // The stored check has to follow the box; otherwise a later change of the text would look like
    // a user's check and be reported.
    line->setData(kCheckRole, checked);
    m_bSetting = false;
}

bool CCheckListBox::GetCheck(int index) const
{
    const QListWidgetItem* line = item(index);
    return line != nullptr && line->checkState() == Qt::Checked;
}

uint32_t CCheckListBox::GetItemValue(int index) const
{
    const QListWidgetItem* line = item(index);
    return line != nullptr ? line->data(kValueRole).toUInt() : 0;
}

QString CCheckListBox::GetText(int index) const
{
    const QListWidgetItem* line = item(index);
    return line != nullptr ? line->text() : QString();
}

void CCheckListBox::SetCurSel(int index)
{
    if (index >= 0 && index < count())
        setCurrentRow(index);
    else
        setCurrentRow(-1);
}

void CCheckListBox::OnItemChanged(QListWidgetItem* item)
{
    if (m_bSetting || item == nullptr)
        return;
    const bool checked = item->checkState() == Qt::Checked;
    // A click on an unchecked line finds false stored and true shown, and goes on; a changed text
    // finds both equal and stops here.
    if (item->data(kCheckRole).toBool() == checked)
        return;
    // Storing the check fires itemChanged again, and the flag makes that nested call return at
    // once.
    m_bSetting = true;
    item->setData(kCheckRole, checked);
    m_bSetting = false;
    emit CheckChanged(row(item));
}
