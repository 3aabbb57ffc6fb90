#pragma once
// The notifications pane's filter word: a set bit hides a kind of row. Bit 0
// hides handled notifications of any severity; bits 1 to 4 hide severities 1
// to 4 of those it leaves. Each bit has its toolbar command, shown checked
// while its kind of row is shown. The word is kept in the user profile.
#include <cstdint>

class NotificationFilter {
public:
    static constexpr const char* kProfileEntry = "User notification filter";
    static constexpr int32_t kHandledCommand = 51957;
    static constexpr int32_t kFirstSeverityCommand = 51953; // severity 1; 51956 is severity 4

    explicit NotificationFilter(uint32_t word = 0) : m_Word(word) {}

    uint32_t Word() const { return m_Word; }
    // A handled row goes under bit 0 alone; severities outside 1..4 never hide.
    bool Hides(bool handled, int32_t severity) const;
    // The bit of a filter command; -1 for any other command.
    static int BitOf(int32_t commandId);
    // Flips the command's bit; false (nothing changed) for another command.
    bool Toggle(int32_t commandId);
    // The command's button is checked while its rows show (its bit is clear).
    bool IsChecked(int32_t commandId) const;

    // The word of the user profile (0 when it has none), and storing it there.
    static NotificationFilter Load();
    void Save() const;

private:
    uint32_t m_Word;
};
