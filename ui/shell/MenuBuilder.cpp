/*
 * Walks an item list once, carrying separators forward as a flag, and makes an entry from each
 * other item. Captions come through the functions passed in, which the shorter Build binds to the
 * language table.
 */
#include "ui/shell/MenuBuilder.h"

#include "foundation/Diagnostics.h"
#include "foundation/Lang.h"

std::optional<int32_t> CMenuBuilder::NestedGroupTextId(int32_t commandId)
{
    switch (commandId) {
    case kDevelopmentGroup: return 41;
    case kGroupsGroup: return 942;
    case kInsertGroup: return 1257;
    case kLogicGroup: return 2933;
    case kSimulateGroup: return 343;
    default: return std::nullopt;
    }
}

std::vector<MenuEntry> CMenuBuilder::Build(const std::vector<MenuItem>& items, const TitleSource& titles,
                                           const DetailSource& details)
{
    std::vector<MenuEntry> entries;
    // Only a list without items is reported; one of separators alone gives no entries silently.
    if (items.empty()) {
        ReportAssert("MenuBase", 1);
        return entries;
    }
    bool pendingGroup = false;
    for (const MenuItem& item : items) {
        if (item.IsSeparator()) {
            // Separator, A, separator, separator, B, separator gives A and B, both starting a
            // group; the last flag finds no entry and is lost.
            pendingGroup = true;
            continue;
        }
        MenuEntry entry;
        entry.commandId = item.commandId;
        entry.beginGroup = pendingGroup;
        pendingGroup = false;
        // Tested first, as a reserved id overrides whatever the item carries. Status text, check
        // mark and enabled state keep the entry's defaults.
        if (std::optional<int32_t> groupText = NestedGroupTextId(item.commandId)) {
            // The item's own texts and states are not used for a nested group.
            entry.kind = MenuEntry::Kind::NestedGroup;
            entry.textId = *groupText;
            entry.caption = titles(*groupText);
            entry.controlType = MenuItem::kPopup;
        } else {
            entry.textId = item.textId;
            if (item.textId != MenuItem::kLiteralText) {
                entry.caption = titles(item.textId);
                // The details function may be empty and is tested; titles is called untested, so
                // it must be set.
                if (details)
                    entry.statusText = details(item.textId);
            } else {
                entry.caption = item.text;
            }
            entry.controlType = item.controlType;
            entry.checked = item.checked;
            entry.enabled = item.enabled;
        }
        entries.push_back(std::move(entry));
    }
    return entries;
}

std::vector<MenuEntry> CMenuBuilder::Build(const std::vector<MenuItem>& items)
{
    return Build(items, &LanguageTitle, &LanguageDetail);
}

std::optional<MenuItem> CMenuBuilder::BuilderGuard(bool busy, int32_t liveApplicationMode)
{
    // Busy is decided first: busy in live mode 1 gives 51873, busy in another mode 51874, and live
    // mode 1 alone 51860.
    if (busy)
        return liveApplicationMode == 1 ? MenuItem::Disabled(51873, 1003) : MenuItem::Disabled(51874, 1004);
    if (liveApplicationMode == 1)
        return MenuItem::Disabled(51860, 597);
    return std::nullopt;
}

std::string CMenuBuilder::LanguageTitle(int32_t textId)
{
    // A negative id would become a huge number in the unsigned cast below, so it gives empty text
    // instead.
    if (textId < 0)
        return {};
    std::string title;
    GetLang().GetTextTitle(title, static_cast<uint32_t>(textId));
    return title;
}

std::string CMenuBuilder::LanguageDetail(int32_t textId)
{
    if (textId < 0)
        return {};
    std::string detail;
    GetLang().GetTextDetail(detail, static_cast<uint32_t>(textId));
    return detail;
}

