#include "ui/shell/IdleUpdateGate.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A run of steps: 'a' activity, 't' a tick of the timer (only while it runs).
// Each tick is written down as 'u' (updated) or '-' (not), then 's' when the
// timer stopped; each activity as '+' when it started the timer.
std::string Follow(const std::string& steps)
{
    CIdleUpdateGate gate;
    std::string seen;
    for (char step : steps) {
        if (step == 'a') {
            if (gate.NoteActivity())
                seen += '+';
            continue;
        }
        if (!gate.IsRunning())
            continue; // a stopped timer does not tick
        seen += gate.Tick() ? 'u' : '-';
        if (!gate.IsRunning())
            seen += 's';
    }
    return seen;
}

} // namespace

TEST(IdleUpdateGate, UpdatesOnlyAfterActivityAndSleepsWhenThereIsNone)
{
    struct Case {
        const char* name;
        const char* steps;
        const char* seen;
    };
    const Case cases[] = {
        {"idle from the start: no timer, no update", "tttt", ""},
        {"one activity: one update, then one quiet tick stops it", "atttt", "+u-s"},
        {"a burst within one tick costs one update", "aaatt", "+u-s"},
        {"activity on every tick keeps it running", "atatatt", "+uuu-s"},
        {"after it stopped, activity starts it again", "atttatt", "+u-s+u-s"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Follow(c.steps), c.seen) << c.name;
}
