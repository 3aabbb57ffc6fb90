#pragma once
// A stand-in for the windows' question dialogs: keeps every question and
// answers with the answer the test set, or with the caller's default.
#include <optional>
#include <string>
#include <vector>

#include "foundation/UserDialogs.h"

class RecordingDialogs : public IUserDialogs {
public:
    struct Question {
        std::string text;
        std::string caption;
        DialogIcon icon;
        DialogButtons buttons;
    };
    DialogAnswer Ask(const std::string& text, const std::string& caption, DialogIcon icon, DialogButtons buttons,
                     DialogAnswer defaultAnswer) override
    {
        asked.push_back({text, caption, icon, buttons});
        return answer.value_or(defaultAnswer);
    }
    std::optional<DialogAnswer> answer;
    std::vector<Question> asked;
};
