/*
 * Shortens an edited text that outgrows its byte size and leaves a notice quoting the limit and
 * the shortened text.
 */
#include "ui/properties/GridPropertyText.h"

#include "ui/properties/GridItemText.h"
#include "ui/properties/PropertyValueConverter.h"

CGridPropertyText::CGridPropertyText(const std::string& caption, const std::string& value, uint32_t size)
    : CXTPPropertyGridItem(caption, value), m_Size(size)
{
}

bool CGridPropertyText::OnAfterEdit(std::string& text)
{
    // The multiple-values text stands for differing values, so it must pass uncut.
    if (m_Size == 0 || GridItemText::IsMultipleValues(text))
        return true;
    const std::string fitted = PropertyValueConverter::FitText(text, m_Size);
    if (fitted.size() == text.size())
        return true;
    text = fitted;
    // The terminating zero takes one byte: size 16 reports 15.
    SetEntryNotice(GridItemText::FillIn(GridItemText::Lang(kCutTextId),
                                        {GridItemText::Unsigned(m_Size - 1), fitted}));
    return true;
}
