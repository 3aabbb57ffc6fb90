#include "ui/properties/GridPropertyOffset.h"

#include <cstdio>

#include "ui/properties/GridCompositeItem.h"
#include "ui/properties/GridItemText.h"

namespace {
constexpr uint32_t kUnitTextId = 1810;
} // namespace

CGridPropertyOffset::CGridPropertyOffset(const std::string& caption, int32_t minutes)
    : CXTPPropertyGridItem(caption, OffsetText(minutes))
{
}

bool CGridPropertyOffset::GetReadOnly() const
{
    return GridCompositeItem::PartReadOnly(*this, CXTPPropertyGridItem::GetReadOnly());
}

bool CGridPropertyOffset::OnRequestEdit()
{
    if (!GetReadOnly()) {
        m_TextBeforeEdit = GetValue();
        m_EditText = StripUnit(m_TextBeforeEdit);
        CXTPPropertyGridItem::SetValue(m_EditText);
    }
    return CXTPPropertyGridItem::OnRequestEdit();
}

void CGridPropertyOffset::OnCancelEdit()
{
    // Only a text the edit left as the bare number.
    if (!m_TextBeforeEdit.empty() && GetValue() == m_EditText)
        CXTPPropertyGridItem::SetValue(m_TextBeforeEdit);
    m_TextBeforeEdit.clear();
    m_EditText.clear();
}

bool CGridPropertyOffset::OnAfterEdit(std::string& text)
{
    text = OffsetText(GridItemText::ReadNumber(text));
    m_TextBeforeEdit.clear();
    m_EditText.clear();
    return CXTPPropertyGridItem::OnAfterEdit(text);
}

void CGridPropertyOffset::SetOffset(int32_t minutes)
{
    SetValue(OffsetText(minutes));
}

std::string CGridPropertyOffset::OffsetText(int32_t minutes)
{
    return (minutes > 0 ? "+" : "") + GridItemText::Signed(minutes) + " " + GridItemText::Lang(kUnitTextId);
}

std::string CGridPropertyOffset::StripUnit(const std::string& text)
{
    const std::string suffix = " " + GridItemText::Lang(kUnitTextId);
    if (GridItemText::EndsWith(text, suffix))
        return text.substr(0, text.size() - suffix.size());
    return text;
}
