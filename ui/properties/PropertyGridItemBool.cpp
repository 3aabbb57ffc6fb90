/*
 * A bool item that takes its two words from the language when it is built and accepts typed text
 * only if it equals one of them, ignoring case.
 */
#include "ui/properties/PropertyGridItemBool.h"

#include "foundation/Lang.h"
#include "ui/properties/GridItemText.h"

CPropertyGridItemBool::CPropertyGridItemBool(const std::string& caption, bool value)
    : CXTPPropertyGridItemBool(caption, value)
{
    const std::string& trueText = GetLang().GetText(kTrueTextId);
    const std::string& falseText = GetLang().GetText(kFalseTextId);
    // Without the language's words (or with two equal ones) the item keeps its own.
    if (!trueText.empty() && !falseText.empty() && trueText != falseText)
        SetTrueFalseText(trueText, falseText);
}

bool CPropertyGridItemBool::OnAfterEdit(std::string& text)
{
    for (const std::string* word : {&GetTrueText(), &GetFalseText()}) {
        if (GridItemText::EqualsNoCase(*word, text)) {
            // The caller's text is overwritten with the word's own spelling, so differences in
            // case go no further.
            text = *word;
            return true;
        }
    }
    return false;
}
