#include "ui/shell/DlgPasswordEntryState.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/LogCapture.h"
#include "ui/shell/PasswordManager.h"

namespace {

// What the program's dialog does with a new password: refuses an empty one.
bool RefuseEmpty(const std::string& text)
{
    return !text.empty();
}

struct OkCase {
    const char* name;
    bool confirmMode;
    std::string password;
    std::string confirmation;
    PasswordAnswer answer; // the store's, in entry mode
    std::optional<PasswordEntryMessage> message;
    PasswordEntryClose close;
    bool clearsPassword;
    bool clearsConfirmation;
};

TEST(DlgPasswordEntryState, OkAppliesTheLengthLimitTheConfirmRulesAndTheStoresAnswer)
{
    const PasswordEntryMessage tooLong{1737, 1738, {1739, 1740}, false};
    const PasswordEntryMessage mismatch{1737, 1742, {1740}, false};
    const PasswordEntryMessage empty{1737, 1745, {}, true};
    const PasswordEntryMessage wrong{1737, 1743, {1744}, false};
    const std::string thirty(30, 'x');
    // 16 characters, 32 bytes in UTF-8.
    std::string sixteenWide;
    for (int i = 0; i < 16; ++i)
        sixteenWide += "\xc3\xa9";
    const std::vector<OkCase> cases = {
        {"30 ASCII characters pass", false, thirty, "", PasswordAnswer::Right, std::nullopt, PasswordEntryClose::Ok,
         false, false},
        {"31 characters are too long", false, thirty + "y", "", PasswordAnswer::Right, tooLong,
         PasswordEntryClose::StayOpen, true, true},
        {"16 characters over 30 bytes are too long", true, sixteenWide, sixteenWide, PasswordAnswer::Right, tooLong,
         PasswordEntryClose::StayOpen, true, true},
        {"30 ASCII characters confirmed", true, thirty, thirty, PasswordAnswer::Wrong, std::nullopt,
         PasswordEntryClose::Ok, false, false},
        {"two empty fields are an empty password", true, "", "", PasswordAnswer::Right, empty,
         PasswordEntryClose::StayOpen, false, false},
        {"a mismatch", true, "secret", "secreT", PasswordAnswer::Right, mismatch, PasswordEntryClose::StayOpen, true,
         true},
        {"a wrong password may be tried again", false, "guess", "", PasswordAnswer::Wrong, wrong,
         PasswordEntryClose::StayOpen, true, false},
        {"an unreadable store tells once and cancels", false, "guess", "", PasswordAnswer::Unreadable, wrong,
         PasswordEntryClose::Cancel, true, false},
    };
    for (const OkCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> checked;
        const PasswordEntryOutcome outcome = DlgPasswordEntryState::OnOK(
            c.confirmMode, c.password, c.confirmation, RefuseEmpty, [&](const std::string& text) {
                checked.push_back(text);
                return c.answer;
            });
        EXPECT_EQ(outcome.message, c.message);
        EXPECT_EQ(outcome.close, c.close);
        EXPECT_EQ(outcome.clearPassword, c.clearsPassword);
        EXPECT_EQ(outcome.clearConfirmation, c.clearsConfirmation);
        const bool entryChecked = !c.confirmMode && c.message != tooLong;
        EXPECT_EQ(checked, entryChecked ? std::vector<std::string>{HexEncodeText(c.password)}
                                        : std::vector<std::string>{});
        EXPECT_EQ(outcome.result, c.confirmMode && c.close == PasswordEntryClose::Ok ? HexEncodeText(c.password)
                                                                                     : std::string());
    }
}

TEST(DlgPasswordEntryState, ThePromptFollowsTheModeAndTheLevel)
{
    CaptureLog();
    struct Case {
        int32_t level;
        bool confirm;
        uint32_t text;
    };
    for (const Case& c : {Case{3, true, 1730}, {1, false, 1731}, {4, false, 1734}, {5, false, 1735},
                          {6, false, 1736}}) {
        EXPECT_EQ(DlgPasswordEntryState::PromptTextId(c.level, c.confirm), c.text) << c.level;
    }
    EXPECT_TRUE(LinesContaining("Assert in file DlgPasswordEntry line 84").empty());
    EXPECT_EQ(DlgPasswordEntryState::PromptTextId(0, false), 0u);
    EXPECT_EQ(LinesContaining("Assert in file DlgPasswordEntry line 84").size(), 1u);
}

TEST(DlgPasswordEntryState, TheKeyHintNamesTheLockKeysThatAreOn)
{
    EXPECT_EQ(DlgPasswordEntryState::KeyStateHint(0), "");
    EXPECT_EQ(DlgPasswordEntryState::KeyStateHint(1), "Num Lock ON");
    EXPECT_EQ(DlgPasswordEntryState::KeyStateHint(2), "Caps Lock ON");
    EXPECT_EQ(DlgPasswordEntryState::KeyStateHint(3), "Num Lock and Caps Lock ON");
}

TEST(DlgPasswordEntryState, TheLengthMessageNamesTheLimitWithoutFormattingTheTexts)
{
    EXPECT_EQ(DlgPasswordEntryState::ContentText({"At most %d bytes, %s", "Again %d."}),
              "At most 30 bytes, %s\nAgain 30.");
    EXPECT_EQ(DlgPasswordEntryState::ContentText({}), "");
}

} // namespace
