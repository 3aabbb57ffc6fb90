#pragma once
// What the password dialog decides, apart from its window: the prompt by
// level, what OK does with the two typed texts (the length limit, the confirm
// mode's match and empty-password rule, the entry mode's check) and the
// Num / Caps Lock hint. The dialog shows the messages and acts on the answer.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "ui/shell/PasswordPrompt.h"

// A message box the dialog shows, by language text number.
struct PasswordEntryMessage {
    uint32_t title = 1737;
    uint32_t instruction = 0;
    // Joined by a line feed; "%d" in them stands for the byte limit.
    std::vector<uint32_t> content;
    bool warning = false; // the warning icon, else the error icon
    bool operator==(const PasswordEntryMessage&) const = default;
};

enum class PasswordEntryClose { StayOpen, Ok, Cancel };

struct PasswordEntryOutcome {
    std::optional<PasswordEntryMessage> message;
    bool clearPassword = false;
    bool clearConfirmation = false;
    bool focusPassword = false;
    PasswordEntryClose close = PasswordEntryClose::StayOpen;
    // Confirm mode, closing with OK: the new password's text form.
    std::string result;
};

class DlgPasswordEntryState {
public:
    static constexpr size_t kMaxPasswordBytes = 30;
    // What an edit takes, in characters.
    static constexpr int kMaxEditCharacters = 40;
    static constexpr uint32_t kHelpTopic = 8;
    static constexpr uint32_t kKeyNumLock = 1;
    static constexpr uint32_t kKeyCapsLock = 2;
    static constexpr int kKeyStatePeriodMs = 200;

    // The prompt's language text: confirm mode 1730, else by level 1731 to
    // 1735 and 1736 above; 0 (an assertion) for level 0, leaving the prompt as it is.
    static uint32_t PromptTextId(int32_t level, bool confirmMode);

    // "Num Lock", " and ", "Caps Lock", " ON" as the keys are on; empty with both off.
    static std::string KeyStateHint(uint32_t keyState);

    // OK with the two texts as typed (UTF-8). acceptNew judges a new password
    // (confirm mode), check an entered one (entry mode); both get text forms.
    static PasswordEntryOutcome OnOK(bool confirmMode, const std::string& password, const std::string& confirmation,
                                     const std::function<bool(const std::string& text)>& acceptNew,
                                     const PasswordCheck& check);

    // The message's content text: the texts joined, "%d" made the byte limit.
    static std::string ContentText(const std::vector<std::string>& texts);
};
