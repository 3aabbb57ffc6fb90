#pragma once
// The keys that belong to the menu bar even while an edit in place has the
// keyboard and the other shortcuts are off: Alt with a letter or a digit
// opens the menu of that underlined letter, as anywhere in the window, and
// is never typed into the edit box.
#include <cstdint>

class CMenuBarKeys {
public:
    // key: the key's code, letters as their upper-case character ('A' to 'Z'),
    // digits as '0' to '9'. Shift may be held; Ctrl (AltGr on some keyboards)
    // or Meta make it another key.
    static bool IsMenuKey(uint32_t key, bool alt, bool ctrl, bool meta);
};
