/*
 * Supplies the wait window's texts and bar value, and keeps no cancel state of its own: cancelling
 * and asking about it both go through the caller's integer, which has to outlive this object.
 */
#include "ui/kit/WaitDialogState.h"

#include <algorithm>
#include <utility>

#include "foundation/Lang.h"

WaitDialogState::WaitDialogState(int32_t* keepRunning, std::optional<std::string> title,
                                 std::optional<std::string> message, bool showCancel)
    : m_keepRunning(keepRunning), m_title(std::move(title)), m_message(std::move(message)), m_showCancel(showCancel)
{
}

// A title that was given but is empty stays empty; just a missing one is looked up.
std::string WaitDialogState::Caption() const { return m_title ? *m_title : GetLang().GetText(kDefaultTitleText); }

std::string WaitDialogState::Message() const
{
    return m_message ? *m_message : GetLang().GetText(kDefaultMessageText);
}

int WaitDialogState::BarValue(unsigned percent) { return static_cast<int>(std::min(percent, 100u)); }

// Any zero counts, so a flag that starts at 0 reads as cancelled before Cancel runs.
bool WaitDialogState::IsCancelled() const { return m_keepRunning != nullptr && *m_keepRunning == 0; }

void WaitDialogState::Cancel()
{
    if (m_keepRunning != nullptr)
        *m_keepRunning = 0;
}
