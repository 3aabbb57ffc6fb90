/*
 * Builds a menu entry with either kind of caption: the text id overload leaves text empty, the
 * string overload sets textId to kLiteralText.
 */
#include "ui/kit/MenuItem.h"

#include <utility>

MenuItem::MenuItem(int32_t commandId_, int32_t textId_, int32_t controlType_, bool checked_, bool enabled_)
    : commandId(commandId_), textId(textId_), controlType(controlType_), checked(checked_), enabled(enabled_)
{
}

MenuItem::MenuItem(int32_t commandId_, std::string text_, int32_t controlType_, bool checked_, bool enabled_)
    : commandId(commandId_), textId(kLiteralText), text(std::move(text_)), controlType(controlType_),
      checked(checked_), enabled(enabled_)
{
}
