#include "ui/shell/TaskDialogStyle.h"

#include "foundation/Lang.h"
#include "settings/MachineProfile.h"

namespace {

std::string TitleOrProductName(const char* title)
{
    return title != nullptr ? std::string(title) : GetMachineProfile().GetProductName();
}

} // namespace

TaskIcon CTaskDialogStyle::IconFor(uint32_t style)
{
    switch (style & 0xF0) {
    case 0x10:
        return TaskIcon::Error;
    case 0x20:
        return TaskIcon::Question;
    case 0x30:
        return TaskIcon::Warning;
    case 0x40:
    case 0x80:
        return TaskIcon::Information;
    default:
        return TaskIcon::None;
    }
}

std::vector<CTaskDialogStyle::StandardButton> CTaskDialogStyle::StandardButtonsFor(uint32_t style)
{
    switch (style & 0x0F) {
    case 0:
        return {{1795, TA_OK}};
    case 1:
        return {{1796, TA_OK}, {1791, TA_Cancel}};
    case 2:
        return {{1790, TA_Abort}, {1797, TA_Retry}, {1793, TA_Ignore}};
    case 3:
        return {{1799, TA_Yes}, {1794, TA_No}, {1791, TA_Cancel}};
    case 4:
        return {{1799, TA_Yes}, {1794, TA_No}};
    case 5:
        return {{1797, TA_Retry}, {1791, TA_Cancel}};
    case 6:
        return {{1791, TA_Cancel}, {1798, TA_TryAgain}, {1792, TA_Continue}};
    default:
        return {};
    }
}

int32_t CTaskDialogStyle::DefaultFor(uint32_t style)
{
    const uint32_t buttons = style & 0x0F;
    if (buttons == 3 || buttons == 4)
        return TA_No;
    const std::vector<StandardButton> standard = StandardButtonsFor(style);
    return standard.empty() ? TA_OK : standard.front().id;
}

TaskDialogSpec CTaskDialogStyle::FromStyle(const char* title, const char* instruction, const char* content,
                                           uint32_t style)
{
    TaskDialogSpec spec;
    spec.title = TitleOrProductName(title);
    if (instruction != nullptr)
        spec.instruction = instruction;
    if (content != nullptr)
        spec.content = content;
    spec.icon = IconFor(style);
    for (const StandardButton& button : StandardButtonsFor(style))
        spec.buttons.push_back({GetLang().GetText(button.textId), button.id});
    if (spec.buttons.empty())
        spec.buttons.push_back({"OK", TA_OK}); // the dialog's own button
    spec.defaultId = DefaultFor(style);
    return spec;
}

TaskDialogSpec CTaskDialogStyle::FromCustomButtons(const std::string& content, const std::vector<TaskButton>& buttons,
                                                   int32_t defaultId)
{
    TaskDialogSpec spec;
    spec.title = TitleOrProductName(nullptr);
    spec.content = content;
    spec.icon = TaskIcon::Warning;
    spec.buttons = buttons;
    spec.defaultId = defaultId;
    return spec;
}

int32_t CTaskDialogStyle::CloseAnswer(const TaskDialogSpec& spec)
{
    for (const TaskButton& button : spec.buttons)
        if (button.id == TA_Cancel)
            return TA_Cancel;
    return spec.buttons.size() == 1 ? spec.buttons.front().id : TA_None;
}

uint32_t CTaskDialogStyle::StyleBitsOf(TaskIcon icon)
{
    switch (icon) {
    case TaskIcon::Error:
        return 0x10;
    case TaskIcon::Question:
        return 0x20;
    case TaskIcon::Warning:
        return 0x30;
    case TaskIcon::Information:
        return 0x40;
    case TaskIcon::None:
        break;
    }
    return 0;
}
