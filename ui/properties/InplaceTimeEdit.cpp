/*
 * Hosts the time fields in a line edit and passes on whether they were typed into. Typing the same
 * time again still counts as modified, as no values are compared.
 */
#include "ui/properties/InplaceTimeEdit.h"

CInplaceTimeEdit::CInplaceTimeEdit(QWidget* parent, uint8_t fieldMask, const std::vector<TimeFieldRange>& ranges)
    : CGCColorEdit(parent), m_Control(fieldMask, ranges)
{
    if (parent != nullptr) {
        setFont(parent->font());
        SetBkColour(parent->palette().color(QPalette::Base));
        SetTextColour(parent->palette().color(QPalette::Text));
    }
    SetControl(&m_Control);
}

CInplaceTimeEdit::~CInplaceTimeEdit()
{
    // The control member goes before the base class does, so it is detached first.
    SetControl(nullptr);
}

void CInplaceTimeEdit::ShowValue(uint32_t value)
{
    m_Control.ShowValue(value);
    setModified(false);
}

void CInplaceTimeEdit::AfterInput()
{
    setModified(m_Control.TypedValue().has_value());
}
