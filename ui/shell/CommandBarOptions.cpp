/*
 * Turns the user's command bar options into one line of text and back, and composes a toolbar
 * button's tip from them. Stored and Read both walk the kOptions table, so the names written are
 * the names understood, and an option left out of the table would be neither kept nor restored.
 * Read sets the flags pair by pair, directly in the object.
 */
#include "ui/shell/CommandBarOptions.h"

#include <sstream>

#include "foundation/Diagnostics.h"

namespace {
constexpr const char* kVersion = "1";
constexpr char kVersionEnd = ';';
constexpr char kSeparator = ',';
constexpr char kPairMark = '=';

struct Named {
    const char* name;
    bool CCommandBarOptions::*flag;
};
// These names are part of the kept text; after renaming one, Read skips that pair in text kept
// earlier.
constexpr Named kOptions[] = {
    {"LargeIcons", &CCommandBarOptions::largeIcons},
    {"ScreenTips", &CCommandBarOptions::screenTips},
    {"ShortcutsInTips", &CCommandBarOptions::shortcutsInTips},
};
} // namespace

std::string CCommandBarOptions::Tip(const std::string& caption, const std::vector<std::string>& keys) const
{
    if (!screenTips)
        return {};
    if (!shortcutsInTips || keys.empty())
        return caption;
    // Only the first key is shown: "Open" with Ctrl+O and Ctrl+F12 gives "Open (Ctrl+O)".
    return caption + " (" + keys.front() + ")";
}

std::string CCommandBarOptions::Stored() const
{
    // The default options give 1;LargeIcons=1,ScreenTips=1,ShortcutsInTips=0.
    std::string text = std::string(kVersion) + kVersionEnd;
    bool first = true;
    for (const Named& option : kOptions) {
        if (!first)
            text += kSeparator;
        first = false;
        text += std::string(option.name) + kPairMark + (this->*option.flag ? "1" : "0");
    }
    return text;
}

bool CCommandBarOptions::Read(const std::string& text)
{
    if (text.empty())
        return false;
    if (text.size() > kMaxStoredLength) {
        DIAG_LOG(DF_UI, DL_WARNING, 0, "CCommandBarOptions::Read: kept options of %u characters ignored",
                 static_cast<unsigned>(text.size()));
        return false;
    }
    const size_t versionEnd = text.find(kVersionEnd);
    if (versionEnd == std::string::npos || text.compare(0, versionEnd, kVersion) != 0) {
        DIAG_LOG(DF_UI, DL_WARNING, 0, "CCommandBarOptions::Read: kept options of an unknown form ignored");
        return false;
    }
    std::istringstream in(text.substr(versionEnd + 1));
    std::string item;
    while (std::getline(in, item, kSeparator)) {
        const size_t mark = item.find(kPairMark);
        const std::string name = mark == std::string::npos ? item : item.substr(0, mark);
        const std::string value = mark == std::string::npos ? std::string{} : item.substr(mark + 1);
        bool taken = false;
        for (const Named& option : kOptions) {
            // Values other than 0 and 1 are skipped, as in LargeIcons=2 or a bare LargeIcons; of a
            // repeated name the last good pair wins.
            if (name == option.name && (value == "0" || value == "1")) {
                this->*option.flag = value == "1";
                taken = true;
            }
        }
        if (!taken)
            DIAG_LOG(DF_UI, DL_WARNING, 0, "CCommandBarOptions::Read: option '%s' skipped", item.substr(0, 40).c_str());
    }
    // Also true when no pair follows the version, which leaves the options as they were.
    return true;
}
