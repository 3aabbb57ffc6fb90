#pragma once
// What the wait window shows and decides, apart from the window: its texts,
// the bar's value, and the caller's keep-running flag that Cancel clears.
#include <cstdint>
#include <optional>
#include <string>

class WaitDialogState {
public:
    static constexpr uint32_t kDefaultMessageText = 1993;
    static constexpr uint32_t kDefaultTitleText = 1994;

    // keepRunning may be null (then nothing can be cancelled); a title or
    // message left out takes its language text.
    WaitDialogState(int32_t* keepRunning, std::optional<std::string> title, std::optional<std::string> message,
                    bool showCancel);

    std::string Caption() const;
    std::string Message() const;
    bool ShowCancel() const { return m_showCancel; }
    // A percentage as the bar shows it: above 100 is a full bar.
    static int BarValue(unsigned percent);

    // The caller's flag was given and has been cleared.
    bool IsCancelled() const;
    // Clears the caller's flag, when one was given.
    void Cancel();

    bool WindowExists() const { return m_windowExists; }
    void SetWindowExists(bool exists) { m_windowExists = exists; }

private:
    int32_t* m_keepRunning;
    std::optional<std::string> m_title;
    std::optional<std::string> m_message;
    bool m_showCancel;
    bool m_windowExists = false;
};
