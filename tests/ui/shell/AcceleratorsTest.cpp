/*
 * Checks the accelerator table as data, with no window or key press. Qt parses the key texts into
 * sequences, and the tests ask that each is a single combination used once, that some spellings
 * mean the intended keys, and that the command ids lead to a handler. A new table row is covered
 * by the looping tests at once.
 */
#include "ui/shell/Accelerators.h"

#include <gtest/gtest.h>

#include <QKeySequence>

#include <map>
#include <string>

#include "ui/shell/CommandRouting.h"

namespace {

// PortableText fixes the spelling to Qt's own English key names, whatever the platform or
// language.
QKeySequence Parse(const char* keys)
{
    return QKeySequence::fromString(QString::fromUtf8(keys), QKeySequence::PortableText);
}

TEST(Accelerators, EveryRowIsOneKnownKeyCombinationAndNoneRepeats)
{
    std::map<int, std::string> seen;
    for (const Accelerator& a : CAccelerators::Table()) {
        const QKeySequence sequence = Parse(a.keys);
        // One sequence can hold several strokes, such as "Ctrl+K, Ctrl+C" with a count of 2; an
        // accelerator has to be a single one.
        ASSERT_EQ(sequence.count(), 1) << a.keys;
        EXPECT_NE(sequence[0].key(), Qt::Key_unknown) << a.keys;
        // The text is the canonical spelling, so nothing is lost in the parse.
        EXPECT_EQ(sequence.toString(QKeySequence::PortableText).toStdString(), a.keys);
        // The combined value holds modifiers and key, so Alt+Return and Ctrl+Return differ. On a
        // repeat, emplace keeps the first entry, and at->second names it.
        const auto [at, added] = seen.emplace(sequence[0].toCombined(), a.keys);
        EXPECT_TRUE(added) << a.keys << " repeats " << at->second;
    }
}

TEST(Accelerators, KeysAreTheIntendedOnes)
{
    struct Case {
        const char* keys;
        QKeyCombination key;
    };
    // The main Enter key (not the keypad's), the application key and Delete.
    const Case cases[] = {
        {"Alt+Return", QKeyCombination(Qt::AltModifier, Qt::Key_Return)},
        {"Ctrl+Return", QKeyCombination(Qt::ControlModifier, Qt::Key_Return)},
        {"Alt+Shift+Return", QKeyCombination(Qt::AltModifier | Qt::ShiftModifier, Qt::Key_Return)},
        {"Menu", QKeyCombination(Qt::Key_Menu)},
        {"Del", QKeyCombination(Qt::Key_Delete)},
        {"Ctrl+Alt+Shift+P", QKeyCombination(Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier, Qt::Key_P)},
    };
    for (const Case& c : cases) {
        const QKeySequence sequence = Parse(c.keys);
        ASSERT_EQ(sequence.count(), 1) << c.keys;
        EXPECT_EQ(sequence[0], c.key) << c.keys;
    }
}

TEST(Accelerators, EveryCommandReachesAHandler)
{
    for (const Accelerator& a : CAccelerators::Table())
        EXPECT_NE(CCommandRouting::Lookup(a.commandId), CCommandRouting::Route::None) << a.keys;
}

TEST(Accelerators, CommandsWithTwoKeys)
{
    // Counts start at 0 through operator[], so an id that is absent from the table fails the
    // checks too.
    std::map<int32_t, int> keysOf;
    for (const Accelerator& a : CAccelerators::Table())
        ++keysOf[a.commandId];
    for (int32_t id : {57637, 51446, 51815, 51533})
        EXPECT_EQ(keysOf[id], 2) << id;
    EXPECT_EQ(keysOf[57634], 1);
}

} // namespace
