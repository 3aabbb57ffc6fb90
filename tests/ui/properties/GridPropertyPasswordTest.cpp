/*
 * Checks two grid items. The password item is driven through a scripted prompt: a request to edit
 * first asks for a level, and only when that is granted asks for the new password, which then
 * becomes the value. The yes/no item accepts just the words of the current language.
 */
#include "ui/properties/GridPropertyPassword.h"

#include <gtest/gtest.h>

#include <cctype>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "foundation/Lang.h"
#include "ui/properties/PropertyGridItemBool.h"

namespace {

// Plays the user: both calls record the level they were asked for, then reply with what the test
// set up beforehand.
class Prompt : public CGridPropertyPassword::IPrompt {
public:
    bool GrantLevel(int32_t level) override
    {
        granted.push_back(level);
        return grant;
    }
    bool AskNewPassword(int32_t level, std::string& text) override
    {
        asked.push_back(level);
        // No answer stands for a cancelled question; text is then left as it was.
        if (!answer)
            return false;
        text = *answer;
        return true;
    }
    bool grant = false;
    std::optional<std::string> answer;
    std::vector<int32_t> granted;
    std::vector<int32_t> asked;
};

TEST(GridPropertyPassword, NeverEditsInPlaceAndChangesOnlyThroughAGrantedLevelAndTheQuestion)
{
    struct Case {
        const char* name;
        bool grant;
        std::optional<std::string> answer;
        std::vector<int32_t> asked;
        std::string value;
    };
    const Case cases[] = {
        {"refused", false, std::string("6E6577"), {}, "6F6C64"},
        {"cancelled", true, std::nullopt, {3}, "6F6C64"},
        {"answered", true, std::string("6E6577"), {3}, "6E6577"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Prompt prompt;
        prompt.grant = c.grant;
        prompt.answer = c.answer;
        CGridPropertyPassword item("Level 3", "6F6C64", 3, &prompt);
        // False in every case, even after a successful change: the item opens no in-place editor,
        // and the new value arrives through the prompt during this call.
        EXPECT_FALSE(item.OnRequestEdit());
        EXPECT_EQ(prompt.granted, std::vector<int32_t>{3});
        EXPECT_EQ(prompt.asked, c.asked);
        EXPECT_EQ(item.GetValue(), c.value);
        EXPECT_EQ(item.IsValueChanged(), c.value != "6F6C64");
    }
    // Without a prompt, or read-only, nothing is asked at all.
    Prompt prompt;
    prompt.grant = true;
    CGridPropertyPassword bare("Level 1", "", 1, nullptr);
    EXPECT_FALSE(bare.OnRequestEdit());
    CGridPropertyPassword locked("Level 1", "", 1, &prompt);
    locked.SetReadOnly();
    EXPECT_FALSE(locked.OnRequestEdit());
    EXPECT_TRUE(prompt.granted.empty());
}

TEST(GridPropertyPassword, ShowsTheSameMaskWhateverThePasswordsLength)
{
    // The mask is eight characters for an empty value as well as for 60, so the display tells
    // neither the length nor whether a password is set.
    const std::string values[] = {"", "6f", "616263", "70c3a4737377", std::string(60, 'e')};
    for (const std::string& value : values)
        EXPECT_EQ(CGridPropertyPassword("Level 2", value, 2, nullptr).GetDisplayValue(), "********") << value;
}

TEST(PropertyGridItemBool, ShowsAndTakesTheLanguagesWordsOnly)
{
    const std::string& yes = GetLang().GetText(CPropertyGridItemBool::kTrueTextId);
    const std::string& no = GetLang().GetText(CPropertyGridItemBool::kFalseTextId);
    ASSERT_FALSE(yes.empty());
    ASSERT_FALSE(no.empty());
    CPropertyGridItemBool item("Option", true);
    EXPECT_EQ(item.GetValue(), yes);
    EXPECT_TRUE(item.GetBool());
    EXPECT_FALSE(item.IsValueChanged());

    // Case does not matter when typing, but the item stores the language's own spelling.
    std::string typed = no;
    for (char& c : typed)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    EXPECT_TRUE(item.CommitEdit(typed));
    EXPECT_EQ(item.GetValue(), no);
    EXPECT_FALSE(item.GetBool());
    EXPECT_TRUE(item.IsValueChanged());
    EXPECT_FALSE(item.CommitEdit("True"));
    EXPECT_FALSE(item.CommitEdit("maybe"));
    EXPECT_EQ(item.GetValue(), no);
    // Going back to the starting value clears the changed state, so that state depends on the
    // value and not on whether an edit took place.
    EXPECT_TRUE(item.CommitEdit(yes));
    EXPECT_FALSE(item.IsValueChanged());
}

} // namespace
