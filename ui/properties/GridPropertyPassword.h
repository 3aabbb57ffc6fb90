#pragma once
// The password of one access level (1 to 5) as a grid item. It is never
// edited in place: a request to edit first has the level granted, then asks
// for the new password; the value is the password in the password store's
// text form, shown as a mask of fixed length, so the row tells nothing of the
// password, not even its length or whether the store could give it.
#include <cstddef>
#include <cstdint>
#include <string>

#include "ui/properties/XTPPropertyGridItem.h"

class CGridPropertyPassword : public CXTPPropertyGridItem {
public:
    // What the item asks of the application when the user edits it.
    class IPrompt {
    public:
        virtual ~IPrompt() = default;
        // Whether the level is granted (its password asked when needed); a
        // granted level becomes the current one.
        virtual bool GrantLevel(int32_t level) = 0;
        // Asks for the level's new password (entered twice); true with the
        // password in the store's text form, false when cancelled.
        virtual bool AskNewPassword(int32_t level, std::string& text) = 0;
    };

    static constexpr char kMaskCharacter = '*';
    static constexpr size_t kMaskLength = 8;

    // Without a prompt the item cannot be changed.
    CGridPropertyPassword(const std::string& caption, const std::string& text, int32_t level, IPrompt* prompt);

    int32_t GetLevel() const { return m_Level; }
    // The same mask whatever the value.
    std::string GetDisplayValue() const override;
    // Runs the level's check and then the new-password question: true with
    // the new password; false, having asked nothing, when the level is refused.
    // The value is left as it was.
    bool AskNewPassword(std::string& text);
    // Runs the level's check and the new-password question; always refuses
    // the in-place edit. A refused level or a cancelled question keeps the value.
    bool OnRequestEdit() override;

private:
    int32_t m_Level;
    IPrompt* m_pPrompt;
};
