#pragma once
// The options of the command bars the user may set in the customisation
// dialog: large toolbar icons, tips on the toolbar's buttons and the keys in
// those tips, with the text they are kept as between runs.
#include <string>
#include <vector>

class CCommandBarOptions {
public:
    bool largeIcons = true;
    bool screenTips = true;
    bool shortcutsInTips = false;

    bool operator==(const CCommandBarOptions&) const = default;

    // The toolbar's icon edge in pixels.
    int IconSize() const { return largeIcons ? 32 : 16; }
    // The tip a toolbar button shows: none when tips are off; the command's
    // first keys after its caption when asked for and it has any.
    std::string Tip(const std::string& caption, const std::vector<std::string>& keys) const;

    // The kept form: a version, then name=0|1 pairs.
    std::string Stored() const;
    // Empty text (nothing kept) and text of an unknown form (logged) give
    // false and change nothing; a bad pair among good ones is logged and
    // skipped, leaving that option as it was.
    bool Read(const std::string& text);

    static constexpr size_t kMaxStoredLength = 1024;
};
