/*
 * Puts fakes and their test helpers together so that calls to different services end up in one
 * sequence. The fakes nested in RecordingServices hold a reference to the same EventLog, which the
 * test owns, and append a short text for a call; Services() passes their addresses to the code
 * under test. Afterwards the test compares positions found with IndexOf. ShownQuestions works
 * apart from that log: it keeps the boxes it was asked to show and takes scripted answers.
 */
#pragma once
// Fakes of the shell's plug-in services that write every call into one shared
// list of events, so tests can check the order of a sequence.
#include <algorithm>
#include <deque>
#include <string>
#include <vector>

#include "diagnostics/Diagnostics.h"
#include "tests/support/RecordingDialogs.h"
#include "ui/shell/QtUserDialogs.h"
#include "ui/shell/ShellServices.h"

// Lets every line of the feature through, sub-features and detail included.
inline void LogEveryLevel(uint32_t feature)
{
    // The entry is read first and written back whole, so its other fields keep their values.
    // Nothing here restores it, so the setting outlasts the calling test.
    DiagnosticsFeatureEntry entry = GetDiagnostics().GetFeatureEntry(feature);
    entry.enabled = 1;
    entry.maxLevel = DL_DETAIL;
    entry.subFeatureMask = 0xFFFFFFFF;
    GetDiagnostics().SetFeatureEntry(feature, entry);
}

using EventLog = std::vector<std::string>;

// Finds the first occurrence only. A missing event gives log.size(): in {"a", "b"}, "b" gives 1
// and "c" gives 2. A missing event therefore counts as later than every recorded one, so a test of
// order should also check that the later event is present.
inline size_t IndexOf(const EventLog& log, const std::string& event)
{
    return static_cast<size_t>(std::find(log.begin(), log.end(), event) - log.begin());
}

// The log must outlive this object, because each fake keeps a reference to it.
class RecordingServices {
public:
    explicit RecordingServices(EventLog& log)
        : boxes(log), recent(log), passwords(log), modes(log), automation(log), crash(log),
          splash(log), panels(log), transfer(log), panes(log)
    {
    }

    // The pointers lead into this object, so it must outlive whoever uses the result. They are
    // filled in by position: a fake added here must stand where ShellServices expects it.
    ShellServices Services()
    {
        return {&boxes, &recent, &passwords, &modes, &automation, &crash, &splash, &panels, &transfer,
                &panes};
    }

    struct Boxes : IShellMessageBoxes {
        explicit Boxes(EventLog& l) : log(l) {}
        void ShowError(uint32_t id) override { log.push_back("error box " + std::to_string(id)); }
        EventLog& log;
    } boxes;
    struct Recent : IRecentFileStore {
        explicit Recent(EventLog& l) : log(l) {}
        // Returns what was last saved, or the one starting entry if nothing was, so a load after a
        // save behaves like a real store.
        std::vector<std::string> LoadRecentFiles() override
        {
            log.push_back("load recent files");
            return files;
        }
        void SaveRecentFiles(const std::vector<std::string>& list) override
        {
            // The log gets only the number of entries; a test that cares about their content reads
            // files.
            log.push_back("save recent files " + std::to_string(list.size()));
            files = list;
        }
        EventLog& log;
        std::vector<std::string> files{"One.tessary"};
    } recent;
    struct Passwords : IAccessLevelPasswords {
        explicit Passwords(EventLog& l) : log(l) {}
        // Refuses every level, so callers take the path of a failed password check.
        bool VerifyLevel(uint32_t level) override
        {
            log.push_back("password " + std::to_string(level));
            return false;
        }
        EventLog& log;
    } passwords;
    struct Modes : IUserModes {
        explicit Modes(EventLog& l) : log(l) {}
        void SetCurrentAccessLevel(uint32_t level) override { log.push_back("current level " + std::to_string(level)); }
        void SetUserModeByLevel(uint32_t level) override { log.push_back("user mode by level " + std::to_string(level)); }
        EventLog& log;
    } modes;
    struct Automation : IAutomationServer {
        explicit Automation(EventLog& l) : log(l) {}
        int Start(const std::vector<std::string>&) override
        {
            log.push_back("automation start");
            // A test sets result before the start to play another outcome; the arguments are not
            // recorded.
            return result;
        }
        void Stop() override { log.push_back("automation stop"); }
        void SetAddressSpaceChanged() override { log.push_back("address space changed"); }
        void ClearAddressSpaceChanged() override { log.push_back("address space cleared"); }
        EventLog& log;
        int result = 0;
    } automation;
    struct Crash : ICrashReporter {
        explicit Crash(EventLog& l) : log(l) {}
        void Install(const std::string& name) override { log.push_back("crash reporter " + name); }
        EventLog& log;
    } crash;
    struct Splash : ISplashWindow {
        explicit Splash(EventLog& l) : log(l) {}
        void Prepare(const std::string& path, uint32_t steps) override
        {
            log.push_back("splash prepare " + path + " " + std::to_string(steps));
        }
        void Create() override { log.push_back("splash create"); }
        void Advance() override { log.push_back("splash advance"); }
        EventLog& log;
    } splash;
    struct Panels : IDevicePanels {
        explicit Panels(EventLog& l) : log(l) {}
        void CloseAllPanels() override { log.push_back("close device panels"); }
        EventLog& log;
    } panels;
    struct Transfer : IFileTransfer {
        explicit Transfer(EventLog& l) : log(l) {}
        void CancelTransfers() override { log.push_back("cancel transfers"); }
        EventLog& log;
    } transfer;
    struct Panes : IFramePanes {
        explicit Panes(EventLog& l) : log(l) {}
        // Only null or not null is recorded; the root is never dereferenced, so any non-null
        // pointer will do.
        void SetRootInPanes(CSysXRoot* root) override { log.push_back(root ? "panes root" : "panes null"); }
        void SetRootInUploadTree(CSysXRoot* root) override
        {
            log.push_back(root ? "upload tree root" : "upload tree null");
        }
        void ClearTreesAndLists() override { log.push_back("clear trees"); }
        void CloseHistoryPanes() override { log.push_back("close history"); }
        void ShowNodeHistoryPane(CXNode* node) override
        {
            log.push_back("history pane");
            historyNodes.push_back(node);
        }
        void RepaintBlinkingItems(const std::vector<const void*>& nodes) override
        {
            log.push_back("repaint " + std::to_string(nodes.size()));
            // Holds the latest list only, while historyNodes gathers every node in turn.
            repainted = nodes;
        }
        EventLog& log;
        std::vector<const void*> repainted;
        std::vector<CXNode*> historyNodes;
    } panes;
};

// The windows' question service without windows: keeps every question as the
// box that would show it (its title, the product name for an empty caption,
// its text and its buttons) and answers from a queue, then as RecordingDialogs
// does.
class ShownQuestions : public RecordingDialogs {
public:
    DialogAnswer Ask(const std::string& text, const std::string& caption, DialogIcon icon, DialogButtons buttons,
                     DialogAnswer defaultAnswer) override
    {
        shown.push_back(CQtUserDialogs::SpecOf(text, caption, icon, buttons));
        // The base class is asked even when a queued answer replaces its own, so whatever it
        // records stays complete. With two answers queued, the first two questions take them in
        // order and the third gets the base's answer.
        const DialogAnswer given = RecordingDialogs::Ask(text, caption, icon, buttons, defaultAnswer);
        if (answers.empty())
            return given;
        const DialogAnswer next = answers.front();
        answers.pop_front();
        return next;
    }
    std::deque<DialogAnswer> answers;
    std::vector<TaskDialogSpec> shown;
};
