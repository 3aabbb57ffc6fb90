/*
 * Runs one send at a time: Send prepares the reporter, starts the worker and schedules the first
 * poll, each poll schedules the next until a final state, and EndRun then gives the buttons back.
 * m_running blocks Send and Cancel in between, and m_done turns the next Send into a plain close.
 * The worker calls only the reporter; log lines and button changes come from the methods here.
 * Several branches compare reporter states by number, so they depend on the order of the state
 * values.
 */
#include "ui/kit/ErrorReportingDlgState.h"

#include <cstdio>
#include <filesystem>
#include <iterator>
#include <system_error>
#include <utility>

#include "foundation/Diagnostics.h"
#include "foundation/Lang.h"

namespace {

// Indexed by the reporter's state number, so state 2 takes text 711. A state past the end is shown
// by StateText as its bare number.
constexpr uint32_t kStateTexts[] = {1753, 712, 711, 705, 715, 713, 714, 706, 700,
                                    702,  701, 708, 710, 704, 707, 703, 709};
constexpr size_t kMaxProgressText = 200;

} // namespace

// The text is scanned by hand and never used as a printf format, because a stray conversion in it
// would read arguments that were not passed. "Packing %.1f%%" with 42.26 gives "Packing 42.3%".
std::string ErrorReportingDlgState::FormatProgress(const std::string& text, float progress)
{
    std::string out;
    bool used = false;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out += text[i];
            continue;
        }
        if (i + 1 < text.size() && text[i + 1] == '%') {
            out += '%';
            ++i;
            continue;
        }
        size_t j = i + 1;
        // -1 means no precision was written: "%f" prints six decimals, while "%.f" prints none.
        int precision = -1;
        if (j < text.size() && text[j] == '.') {
            precision = 0;
            ++j;
            // Stopping at two significant digits keeps the int from overflowing: "%.123f" stops at
            // 12 with '3' next, not 'f', and is refused below.
            while (j < text.size() && text[j] >= '0' && text[j] <= '9' && precision < 10)
                precision = precision * 10 + (text[j++] - '0');
        }
        if (!used && j < text.size() && text[j] == 'f' && precision <= 9) {
            // Room enough for the largest float: sign, 39 digits, point and nine decimals make 50
            // characters.
            char number[64];
            std::snprintf(number, sizeof number, "%.*f", precision < 0 ? 6 : precision, static_cast<double>(progress));
            out += number;
            used = true;
            i = j;
            continue;
        }
        // A second conversion or a lone '%' also ends here. What was built in out is dropped, so
        // "%%" stays doubled.
        return text + " " + std::to_string(static_cast<int>(progress));
    }
    if (!used)
        out += " " + std::to_string(static_cast<int>(progress));
    return out;
}

namespace {

// At most count bytes, cut before a UTF-8 character's continuation bytes.
std::string CutTo(std::string text, size_t count)
{
    if (text.size() <= count)
        return text;
    // text[end] is the first byte to be dropped. If a three-byte character fills bytes 199 to 201
    // and count is 200, end steps back to 199 and the whole character goes.
    size_t end = count;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
        --end;
    text.resize(end);
    return text;
}

} // namespace

ErrorReportingDlgState::ErrorReportingDlgState(std::unique_ptr<IErrorReporter> reporter, IErrorReportingView& view,
                                               Hooks hooks)
    : m_reporter(std::move(reporter)), m_view(view), m_hooks(std::move(hooks))
{
}

ErrorReportingDlgState::~ErrorReportingDlgState()
{
    // Goes first, so that a poll already posted but not yet run finds the weak pointer expired.
    // The join below then waits until the reporter's Run returns, however long that takes.
    m_alive.reset();
    if (m_pollTimer != 0)
        platform::GetTimerService().Cancel(m_pollTimer);
    JoinWorker();
}

std::string ErrorReportingDlgState::StateText(uint32_t state, float progress)
{
    if (state >= std::size(kStateTexts))
        return std::to_string(state);
    const std::string& text = GetLang().GetText(kStateTexts[state]);
    if (state == ERS_Compressing)
        return CutTo(FormatProgress(text, progress), kMaxProgressText);
    return text;
}

void ErrorReportingDlgState::Show()
{
    m_view.SetSendText("Send");
    m_view.AppendLog("Press \"Send\" to begin... ", false);
}

void ErrorReportingDlgState::Send()
{
    if (m_running)
        return;
    if (m_done) {
        m_view.Close(true);
        return;
    }
    const std::string description = m_view.Description();
    if (description.empty() && !m_view.ConfirmEmptyDescription())
        return;
    m_reporter->SetExclusions(m_hooks.exclusions ? m_hooks.exclusions() : std::vector<ExclusionItem>{},
                              m_view.SendEverything());
    if (m_hooks.startNewLogFile)
        m_hooks.startNewLogFile();

    m_view.ClearLog();
    m_view.SetCancelEnabled(false);
    m_view.SetSendEnabled(false);
    m_reporter->SetDescription(description);
    // On a second try the reporter may still hold the last run's final state, and the first poll
    // could take that for the end of this run.
    m_reporter->SetState(ERS_Starting);
    m_view.AppendLog(StateText(ERS_Starting, 0.0f), false);
    // Makes the first poll log whatever state it finds, even the one the previous run ended with.
    m_lastShown.reset();
    m_unchangedPolls = 0;
    m_running = true;

    // Assigning to a std::thread that is still joinable terminates the program.
    JoinWorker();
    try {
        m_worker = std::thread([reporter = m_reporter.get()] { reporter->Run(); });
    } catch (const std::system_error&) {
        m_view.ShowThreadFailed();
        // Blocks here until the run is over. The poll scheduled below then finds the state it
        // left, so the end is handled as for a threaded run.
        m_reporter->Run();
    }
    SchedulePoll();
}

void ErrorReportingDlgState::Cancel()
{
    if (m_running)
        return;
    if (m_reporter->GetState() > ERS_ZipFailed)
        m_view.ShowPackageLeft(m_reporter->GetPackagePath());
    m_view.Close(false);
}

void ErrorReportingDlgState::SchedulePoll()
{
    // The callback holds copies of the weak pointer and the hook, so it reads no member until the
    // liveness check has passed.
    std::weak_ptr<bool> alive = m_alive;
    auto post = m_hooks.post;
    m_pollTimer = platform::GetTimerService().Start(kPollMs, [this, alive, post] {
        auto poll = [this, alive] {
            if (alive.lock())
                Poll();
        };
        if (post)
            post(poll);
        else
            poll();
    });
}

void ErrorReportingDlgState::Poll()
{
    // This timer has fired, so the destructor has nothing to cancel until SchedulePoll stores a
    // new id.
    m_pollTimer = 0;
    const uint32_t state = m_reporter->GetState();
    if (m_lastShown == state) {
        // Five unchanged polls of 200 ms each give about one dot a second.
        if (++m_unchangedPolls == kPollsPerDot) {
            m_view.AppendLog(".", false);
            m_unchangedPolls = 0;
        }
        SchedulePoll();
        return;
    }
    m_unchangedPolls = 0;
    m_lastShown = state;
    m_view.AppendLog(StateText(state, m_reporter->GetProgress()), true);
    if (state > ERS_NoRepository)
        DiagLog(DF_INFO, DL_ERROR, 0, "%s", m_reporter->GetErrorText().c_str());
    if (state < ERS_Sent) {
        SchedulePoll();
        return;
    }
    EndRun(state);
}

void ErrorReportingDlgState::EndRun(uint32_t state)
{
    // The final state can be seen before Run has returned, so the worker is waited for before the
    // package is touched or Send is allowed again.
    JoinWorker();
    m_running = false;
    m_view.SetSendEnabled(true);
    if (state == ERS_Sent) {
        std::error_code error;
        // With the error_code overload a failed delete does not throw; the leftover file is
        // ignored.
        std::filesystem::remove(m_reporter->GetPackagePath(), error);
        m_view.SetSendText(GetLang().GetText(kCloseText));
        m_done = true;
        return;
    }
    if (state == ERS_NotConfigured) {
        m_view.ShowPackageKept(m_reporter->GetPackagePath());
        m_view.AppendLog(StateText(state, 0.0f), true);
        m_view.SetSendText(GetLang().GetText(kCloseText));
        m_done = true;
        return;
    }
    // For the remaining final states m_done stays false, so Send starts another run and Cancel can
    // close the dialog.
    m_view.SetCancelEnabled(true);
}

void ErrorReportingDlgState::JoinWorker()
{
    if (m_worker.joinable())
        m_worker.join();
}
