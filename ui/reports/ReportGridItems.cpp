#include "ui/reports/ReportGridItems.h"

#include "foundation/Lang.h"

namespace reportgrid {

namespace {

// Sample data: the report choices' entries whose language text is worded for
// another use elsewhere in the program, each shown with a text of its own.
struct EntryTextOverride {
    uint32_t shared;
    EntryUse use;
    uint32_t shown;
};
constexpr EntryTextOverride kEntryTexts[] = {
    {634, EntryUse::Period, 3161}, // the last 168 days
    {635, EntryUse::Period, 3164}, // any time
    {635, EntryUse::Scope, 3165},  // all groups
};

// A line break inside a caption that the item does not take for the start
// of its description (U+2028).
constexpr const char* kCaptionLineBreak = "\xE2\x80\xA8";

} // namespace

std::unique_ptr<CXTPPropertyGridItemBool> CheckBox(uint32_t textId, uint32_t descriptionId, bool checked)
{
    auto item = std::make_unique<CXTPPropertyGridItemBool>(GetLang().GetText(textId), checked);
    item->SetCheckBoxStyle();
    if (descriptionId != 0)
        item->SetDescription(GetLang().GetText(descriptionId));
    return item;
}

std::unique_ptr<CXTPPropertyGridItemEnum> Choice(uint32_t captionId, uint32_t descriptionId, int32_t value)
{
    std::string caption;
    for (const char c : GetLang().GetText(captionId)) {
        if (c == '\\')
            caption += kCaptionLineBreak;
        else
            caption += c;
    }
    auto item = std::make_unique<CXTPPropertyGridItemEnum>(caption, value);
    if (descriptionId != 0)
        item->SetDescription(GetLang().GetText(descriptionId));
    return item;
}

std::string EntryText(uint32_t textId, EntryUse use)
{
    for (const EntryTextOverride& entry : kEntryTexts) {
        if (entry.shared == textId && entry.use == use)
            return GetLang().GetText(entry.shown);
    }
    return GetLang().GetText(textId);
}

} // namespace reportgrid
