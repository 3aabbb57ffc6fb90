/*
 * Works out the dialog's answers from plain values and keeps nothing between calls. OnOK tests the
 * length first and then follows one mode: confirm mode compares the two texts and asks acceptNew,
 * entry mode asks check. The outcome starts as "stay open, show nothing, clear nothing", so each
 * branch sets only what differs.
 */
#include "ui/shell/DlgPasswordEntryState.h"

#include "foundation/Diagnostics.h"
#include "ui/shell/PasswordManager.h"

uint32_t DlgPasswordEntryState::PromptTextId(int32_t level, bool confirmMode)
{
    if (confirmMode)
        return 1730;
    if (level <= 0) {
        ReportAssert("DlgPasswordEntry", 84);
        return 0;
    }
    // Level 3 gives 1733 and level 5 gives 1735; 6 and above share 1736.
    return level <= 5 ? 1730 + static_cast<uint32_t>(level) : 1736;
}

std::string DlgPasswordEntryState::KeyStateHint(uint32_t keyState)
{
    const bool num = (keyState & kKeyNumLock) != 0;
    const bool caps = (keyState & kKeyCapsLock) != 0;
    std::string hint;
    if (num)
        hint += "Num Lock";
    if (num && caps)
        hint += " and ";
    if (caps)
        hint += "Caps Lock";
    if (num || caps)
        hint += " ON";
    return hint;
}

std::string DlgPasswordEntryState::ContentText(const std::vector<std::string>& texts)
{
    std::string content;
    for (const std::string& text : texts) {
        if (!content.empty())
            content += '\n';
        content += text;
    }
    // Replaced, not printf-formatted: the texts come from the language file.
    const std::string limit = std::to_string(kMaxPasswordBytes);
    // The search goes on behind the inserted digits, so replaced text is not scanned again: "%d or
    // %d" becomes "30 or 30".
    for (size_t at = content.find("%d"); at != std::string::npos; at = content.find("%d", at + limit.size()))
        content.replace(at, 2, limit);
    return content;
}

PasswordEntryOutcome DlgPasswordEntryState::OnOK(bool confirmMode, const std::string& password,
                                                 const std::string& confirmation,
                                                 const std::function<bool(const std::string& text)>& acceptNew,
                                                 const PasswordCheck& check)
{
    const std::string text = HexEncodeText(password);
    const std::string confirmText = HexEncodeText(confirmation);
    PasswordEntryOutcome outcome;
    // Bytes, not letters: 16 letters of two bytes each make 32 and are refused. The confirmation
    // needs no test of its own, since a longer one fails the match below.
    if (password.size() > kMaxPasswordBytes) {
        outcome.message = PasswordEntryMessage{1737, 1738, {1739, 1740}, false};
        outcome.clearPassword = true;
        outcome.clearConfirmation = true;
        return outcome;
    }
    if (confirmMode) {
        if (text != confirmText) {
            outcome.message = PasswordEntryMessage{1737, 1742, {1740}, false};
            outcome.clearPassword = true;
            outcome.clearConfirmation = true;
            outcome.focusPassword = true;
            return outcome;
        }
        // A refusal here sets no clear flag, so both edits keep what was typed.
        if (!acceptNew(text)) {
            outcome.message = PasswordEntryMessage{1737, 1745, {}, true};
            return outcome;
        }
        outcome.result = text;
        outcome.close = PasswordEntryClose::Ok;
        return outcome;
    }
    const PasswordAnswer answer = check ? check(text) : PasswordAnswer::Wrong;
    if (answer == PasswordAnswer::Right) {
        outcome.close = PasswordEntryClose::Ok;
        return outcome;
    }
    outcome.message = PasswordEntryMessage{1737, 1743, {1744}, false};
    outcome.clearPassword = true;
    outcome.focusPassword = true;
    // The user sees the same message as for a wrong password, but the dialog then closes as
    // cancelled instead of offering another try.
    if (answer == PasswordAnswer::Unreadable)
        outcome.close = PasswordEntryClose::Cancel;
    return outcome;
}
