// Which keys stay the menu bar's while an edit in place has the keyboard.
#include "ui/shell/MenuBarKeys.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

struct KeyCase {
    const char* name;
    uint32_t key;
    bool alt;
    bool ctrl;
    bool meta;
    bool menuKey;
};

} // namespace

TEST(MenuBarKeysTest, AltWithALetterOrDigitIsTheMenuBarsAndNothingElseIs)
{
    // The rows change the conditions one by one: Alt has to be down, Ctrl and Meta up, and the key
    // a letter or digit. The space row shows that a printable key is not enough.
    const KeyCase cases[] = {
        {"Alt+I", 'I', true, false, false, true},
        {"Alt+1", '1', true, false, false, true},
        {"I alone is typed", 'I', false, false, false, false},
        {"Ctrl+Alt+Q is AltGr's character on some keyboards", 'Q', true, true, false, false},
        {"Meta+Alt+I", 'I', true, false, true, false},
        {"Alt+Return stays the edit's", 0x01000004, true, false, false, false},
        {"Alt+F4", 0x01000033, true, false, false, false},
        {"Alt+Space", ' ', true, false, false, false},
    };
    // EXPECT_EQ carries on after a failing row, so the row's name goes into the message.
    for (const KeyCase& c : cases)
        EXPECT_EQ(CMenuBarKeys::IsMenuKey(c.key, c.alt, c.ctrl, c.meta), c.menuKey) << c.name;
}
