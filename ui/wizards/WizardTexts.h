#pragma once
// A language text as the wizard pages show it; multiline turns the text's
// backslashes into line breaks.
#include <QString>

#include <cstdint>
#include <string>

#include "foundation/Lang.h"

inline QString WizardText(uint32_t id, bool multiline = false)
{
    if (!multiline)
        return QString::fromStdString(GetLang().GetText(id));
    std::string text;
    GetLang().GetTextMultiline(text, id);
    return QString::fromStdString(text);
}
