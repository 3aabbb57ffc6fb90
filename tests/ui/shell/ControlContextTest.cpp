/*
 * Tests context menus in two stages. The layout tests call BuildLayout, which turns MenuItems into
 * MenuEntries without needing a window, and compare ids, captions, group starts and enabled
 * states. The popup tests let TrackContextMenu open a real QMenu: a visitor queued beforehand
 * records what the menu shows, triggers an action and closes it, while a Recorder notes which
 * commands ran and which nested groups were filled. The last test fills a menu without opening it,
 * to see which groups are filled early.
 */
#include "ui/shell/ControlContext.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <string>
#include <vector>

#include "tests/support/LogCapture.h"
#include "tests/support/QtApp.h"
#include "ui/kit/ContextMenuItems.h"

namespace {

// Puts the text id into the caption, so that "T965" proves text 965 was looked up, while a literal
// caption comes through unchanged.
std::string Title(int32_t id) { return "T" + std::to_string(id); }

std::vector<MenuEntry> Layout(const std::vector<MenuItem>& items, bool busy)
{
    return CControlContext::BuildLayout(items, busy, &Title);
}

// Returns the first match, or null. The pointer goes into the caller's vector and is good only as
// long as that vector lives unchanged.
const MenuEntry* Find(const std::vector<MenuEntry>& entries, int32_t id)
{
    for (const MenuEntry& entry : entries)
        if (entry.commandId == id)
            return &entry;
    return nullptr;
}

std::vector<int32_t> Ids(const std::vector<MenuEntry>& entries)
{
    std::vector<int32_t> ids;
    for (const MenuEntry& entry : entries)
        ids.push_back(entry.commandId);
    return ids;
}

// Counts lines in the captured log, so the tests call CaptureLog() before the code they check.
size_t AllAsserts()
{
    return LinesContaining("Assert in file").size();
}

// Plain entries take only their command and caption from the item: its control
// type, check mark and enabled state are not used; while busy, delete goes,
// the commands that work while busy stay enabled and every other is disabled.
TEST(ControlContextLayout, BusyRulesAndCaptions)
{
    // Several items carry values that must not get through: 51526 and 51817 are checked and
    // disabled, and 51817 also claims to be a popup.
    const std::vector<MenuItem> items = {
        MenuItem(51460, 965),
        MenuItem(51525, std::string("literal of an exempt command")),
        MenuItem(51526, 1012, MenuItem::kButton, true, false),
        MenuItem(51601, 1013),
        MenuItem(51815, 593),
        MenuItem(51817, 595, MenuItem::kPopup, true, false),
        MenuItem(12345, std::string("Literal")),
        MenuItem(52046, 1014),
        MenuItem(51519, std::string("ignored")),
        MenuItem(51517, 1015),
    };
    struct Case {
        bool busy;
        std::vector<int32_t> ids;
        bool othersEnabled;
    };
    // 52046 is absent from both lists, busy or not; 51815 is missing only from the busy one.
    const Case cases[] = {
        {false, {51460, 51525, 51526, 51601, 51815, 51817, 12345, 51519, 51517}, true},
        {true, {51460, 51525, 51526, 51601, 51817, 12345, 51519, 51517}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.busy ? "busy" : "idle");
        const std::vector<MenuEntry> entries = Layout(items, c.busy);
        EXPECT_EQ(Ids(entries), c.ids);
        for (const MenuEntry& entry : entries) {
            SCOPED_TRACE(entry.commandId);
            EXPECT_FALSE(entry.checked);
            EXPECT_FALSE(entry.beginGroup);
            EXPECT_TRUE(entry.statusText.empty());
            const bool exempt = entry.commandId == 51460 || entry.commandId == 51525 || entry.commandId == 51526 ||
                                entry.commandId == 51601;
            // Nested groups follow their own enabling rule, checked by id further down.
            if (entry.kind == MenuEntry::Kind::NestedGroup)
                continue;
            EXPECT_EQ(entry.controlType, MenuItem::kButton);
            EXPECT_EQ(entry.enabled, exempt || c.othersEnabled);
        }
        EXPECT_EQ(Find(entries, 51460)->caption, "T965");
        // An exempt command always takes the language text: none for text id -1.
        EXPECT_EQ(Find(entries, 51525)->caption, "");
        EXPECT_EQ(Find(entries, 51817)->caption, "T595");
        // Unlike the exempt 51525 above, an ordinary command keeps its literal text.
        EXPECT_EQ(Find(entries, 12345)->caption, "Literal");
        // The nested groups: their own caption; Insert is disabled while busy,
        // the others show their builders' busy entry inside.
        EXPECT_EQ(Find(entries, 51519)->kind, MenuEntry::Kind::NestedGroup);
        // The group brings its own text: neither the item's literal "ignored" here nor text 1015
        // of item 51517 may appear.
        EXPECT_EQ(Find(entries, 51519)->caption, "T942");
        EXPECT_TRUE(Find(entries, 51519)->enabled);
        EXPECT_EQ(Find(entries, 51517)->kind, MenuEntry::Kind::NestedGroup);
        EXPECT_EQ(Find(entries, 51517)->caption, "T1257");
        EXPECT_EQ(Find(entries, 51517)->enabled, !c.busy);
    }
}

TEST(ControlContextLayout, EveryNestedGroupIdOpensItsGroup)
{
    // The text ids 1 to 5 match none of the groups' own texts, so a caption such as "T2" would
    // show that the item's text had leaked through.
    const std::vector<MenuEntry> entries =
        Layout({MenuItem(51529, 1), MenuItem(51519, 2), MenuItem(51517, 3), MenuItem(51545, 4), MenuItem(51560, 5)},
               false);
    std::vector<std::string> captions;
    for (const MenuEntry& entry : entries) {
        EXPECT_EQ(entry.kind, MenuEntry::Kind::NestedGroup) << entry.commandId;
        captions.push_back(entry.caption);
    }
    EXPECT_EQ(Ids(entries), (std::vector<int32_t>{51529, 51519, 51517, 51545, 51560}));
    EXPECT_EQ(captions, (std::vector<std::string>{"T41", "T942", "T1257", "T2933", "T343"}));
}

// A separator marks the next shown entry as a group start, also across
// entries that show nothing; a list with nothing to show gives no entry and
// no report, and only a list that is empty gives the disabled entry.
TEST(ControlContextLayout, GroupStartsAndEmptyLists)
{
    CaptureLog();
    struct Case {
        const char* what;
        std::vector<MenuItem> items;
        bool busy;
        std::vector<int32_t> ids;
        std::vector<bool> groupStarts;
    };
    // In "over delete while busy" the separator is followed by 51815, which is dropped, so the
    // group start passes on to 101. When idle, 51815 is shown and takes the start itself, leaving
    // 101 without one.
    const Case cases[] = {
        {"leading separator", {MenuItem::Separator(), MenuItem(100, 1)}, false, {100}, {true}},
        {"over an entry that shows nothing",
         {MenuItem(100, 1), MenuItem::Separator(), MenuItem(52046, 2), MenuItem(101, 3)},
         false,
         {100, 101},
         {false, true}},
        {"over delete while busy",
         {MenuItem(100, 1), MenuItem::Separator(), MenuItem(51815, 593), MenuItem(101, 3)},
         true,
         {100, 101},
         {false, true}},
        {"delete when idle",
         {MenuItem(100, 1), MenuItem::Separator(), MenuItem(51815, 593), MenuItem(101, 3)},
         false,
         {100, 51815, 101},
         {false, true, false}},
        {"doubled and trailing separators",
         {MenuItem(100, 1), MenuItem::Separator(), MenuItem::Separator(), MenuItem(51519, 2), MenuItem::Separator()},
         false,
         {100, 51519},
         {false, true}},
        {"only separators and 52046", {MenuItem::Separator(), MenuItem(52046, 2), MenuItem::Separator()}, false, {}, {}},
        {"only delete while busy", {MenuItem(51815, 593)}, true, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<MenuEntry> entries = Layout(c.items, c.busy);
        EXPECT_EQ(Ids(entries), c.ids);
        std::vector<bool> starts;
        for (const MenuEntry& entry : entries)
            starts.push_back(entry.beginGroup);
        EXPECT_EQ(starts, c.groupStarts);
    }
    // Checked before the empty lists below, so it speaks only for lists that hold items, including
    // those that end up showing nothing.
    EXPECT_EQ(AllAsserts(), 0u);

    for (bool busy : {false, true}) {
        const std::vector<MenuEntry> entries = Layout({}, busy);
        ASSERT_EQ(entries.size(), 1u);
        EXPECT_EQ(entries[0].commandId, 51803);
        EXPECT_EQ(entries[0].textId, 1001);
        EXPECT_EQ(entries[0].caption, "T1001");
        EXPECT_FALSE(entries[0].enabled);
    }
}

// ---- The tracked popup --------------------------------------------------------

struct Recorder {
    std::vector<int32_t> run;
    std::vector<int32_t> filledGroups;

    // The callbacks hold a pointer to this recorder, so it must outlive the target and any menu
    // that was filled with it.
    CControlContext::Target Target()
    {
        CControlContext::Target target;
        target.run = [this](int32_t id) { run.push_back(id); };
        target.fillGroup = [this](QMenu& menu, int32_t id) {
            filledGroups.push_back(id);
            // Clearing first keeps a second fill from doubling the entry. 777 appears in none of
            // the item lists, so seeing it run proves the command came from the nested menu.
            menu.clear();
            menu.addAction(QStringLiteral("Nested"))->setData(777);
        };
        return target;
    }
};

// While the popup runs: what it shows, then one action triggered and the menu closed.
struct PopupVisit {
    QPoint pos;
    std::vector<int32_t> ids; // 0 for a separator
    std::vector<QString> texts;
    std::vector<bool> enabled;
    // Stays false when no popup was up, which tells "nothing shown" from "shown but empty".
    bool seen = false;
};

void VisitPopup(PopupVisit& visit, const std::function<void(QMenu&)>& act)
{
    // The zero timer fires once an event loop runs, which is the popup's own while it is tracked.
    // So this must be called before TrackContextMenu, and the visit, captured by reference, must
    // still exist when the timer fires.
    QTimer::singleShot(0, [&visit, act] {
        auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (popup == nullptr)
            return;
        visit.seen = true;
        visit.pos = popup->pos();
        for (QAction* action : popup->actions()) {
            visit.ids.push_back(action->isSeparator() ? 0 : action->data().toInt());
            visit.texts.push_back(action->text());
            visit.enabled.push_back(action->isEnabled());
        }
        act(*popup);
        // Closing the popup ends the tracking, so that TrackContextMenu returns to the test.
        popup->close();
    });
}

QAction* ActionWithId(QMenu& menu, int id)
{
    for (QAction* action : menu.actions())
        if (!action->isSeparator() && action->data().toInt() == id)
            return action;
    return nullptr;
}

TEST(ControlContextPopup, ShowsTheListAtThePointAndRunsTheChosenCommand)
{
    TestQtApp();
    QWidget window;
    window.setGeometry(40, 30, 300, 200);
    window.show();
    Recorder recorder;
    const CControlContext::Target target = recorder.Target();

    // This list is shared by the whole program, so the test empties it again at its end.
    ContextMenuItems() = {MenuItem(12345, std::string("Literal")), MenuItem::Separator(), MenuItem(51519, 942),
                          MenuItem(52046, 1), MenuItem(12346, std::string("Other"), MenuItem::kButton, false, false)};
    PopupVisit visit;
    VisitPopup(visit, [](QMenu& popup) {
        if (QAction* action = ActionWithId(popup, 12346))
            action->trigger();
    });
    CControlContext::TrackContextMenu(nullptr, ContextMenuItems(), &window, 10, 20, target);
    ASSERT_TRUE(visit.seen);
    // Computed from the window rather than written as fixed numbers, because the window system may
    // place the window elsewhere than asked.
    EXPECT_EQ(visit.pos, window.mapToGlobal(QPoint(10, 20)));
    // Five items give four actions: the separator is recorded as 0 and 52046 shows nothing.
    EXPECT_EQ(visit.ids, (std::vector<int32_t>{12345, 0, 51519, 12346}));
    EXPECT_EQ(visit.texts[0], "Literal");
    // The item's own enabled field is not used.
    EXPECT_EQ(visit.enabled, (std::vector<bool>{true, true, true, true}));
    EXPECT_EQ(recorder.run, (std::vector<int32_t>{12346}));
    // Opening the outer popup is not enough to fill 51519; its own submenu has to open.
    EXPECT_TRUE(recorder.filledGroups.empty());

    // A nested group is filled by the frame when it opens; its entries reach the dispatcher too.
    recorder.run.clear();
    PopupVisit nested;
    VisitPopup(nested, [](QMenu& popup) {
        QAction* group = ActionWithId(popup, 51519);
        if (group == nullptr || group->menu() == nullptr)
            return;
        // Emitting the signal by hand stands in for the submenu opening, which is when the group
        // gets filled. Before that, action 777 does not exist.
        emit group->menu()->aboutToShow();
        if (QAction* inner = ActionWithId(*group->menu(), 777))
            inner->trigger();
    });
    CControlContext::TrackContextMenu(nullptr, ContextMenuItems(), &window, 0, 0, target);
    ASSERT_TRUE(nested.seen);
    EXPECT_EQ(recorder.filledGroups, (std::vector<int32_t>{51519}));
    EXPECT_EQ(recorder.run, (std::vector<int32_t>{777}));

    // Closed without a choice: nothing runs.
    recorder.run.clear();
    PopupVisit closed;
    VisitPopup(closed, [](QMenu&) {});
    CControlContext::TrackContextMenu(nullptr, ContextMenuItems(), &window, 0, 0, target);
    EXPECT_TRUE(closed.seen);
    EXPECT_TRUE(recorder.run.empty());
    ContextMenuItems().clear();
}

TEST(ControlContextPopup, EmptyListOrNoWindowShowsNothing)
{
    TestQtApp();
    CaptureLog();
    QWidget window;
    Recorder recorder;
    std::vector<MenuItem> empty;
    // A popup that opened anyway would be closed and seen.
    PopupVisit visit;
    // One visitor watches both calls below, as it fires once, whenever events are next handled.
    VisitPopup(visit, [](QMenu&) {});
    // BuildLayout answers an empty list with a disabled entry, but tracking one must open no popup
    // at all, and report no assert.
    CControlContext::TrackContextMenu(nullptr, empty, &window, 0, 0, recorder.Target());
    EXPECT_EQ(AllAsserts(), 0u);

    std::vector<MenuItem> items = {MenuItem(12345, std::string("Literal"))};
    CControlContext::TrackContextMenu(nullptr, items, nullptr, 0, 0, recorder.Target());
    // A missing window is logged once, unlike the empty list, which passes without an assert.
    EXPECT_EQ(LinesContaining("ControlContext").size(), 1u);
    // Lets the queued visitor run; without this, "not seen" would hold simply because the timer
    // never fired.
    QApplication::processEvents();
    EXPECT_FALSE(visit.seen);
    EXPECT_TRUE(recorder.run.empty());
}

} // namespace

namespace {

TEST(ControlContextPopup, TheInsertGroupIsFilledWithTheMenuAndTheOthersWhenTheyOpen)
{
    TestQtApp();
    // Declared before the menu so that it is destroyed after it, since the menu's callbacks refer
    // to it.
    Recorder recorder;
    QMenu menu;
    CControlContext::FillMenu(menu, {MenuItem(51517, 1257), MenuItem(51519, 942)}, recorder.Target());
    // The Insert popup and its category popups exist before anything opens.
    EXPECT_EQ(recorder.filledGroups, (std::vector<int32_t>{51517}));
    QAction* insert = ActionWithId(menu, 51517);
    ASSERT_NE(insert, nullptr);
    ASSERT_NE(insert->menu(), nullptr);
    // The nested entry can be found although neither menu was shown.
    EXPECT_NE(ActionWithId(*insert->menu(), 777), nullptr);
}

} // namespace
