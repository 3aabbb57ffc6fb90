#pragma once
// A control's caption from the language table: the text's caption part, so
// a tip after a backslash is not shown in a label or button.
#include <QString>

#include <cstdint>

#include "ui/shell/MenuBuilder.h"

inline QString CaptionText(uint32_t textId)
{
    return QString::fromStdString(CMenuBuilder::LanguageTitle(static_cast<int32_t>(textId)));
}
