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
    struct ButtonQuestion {
        std::string text;
        std::vector<DialogButton> buttons;
    };
    int32_t AskButtons(const std::string& text, const std::vector<DialogButton>& buttons,
                       int32_t defaultAnswer) override
    {
        buttonQuestions.push_back({text, buttons});
        if (!buttonAnswers.empty()) {
            const int32_t next = buttonAnswers.front();
            buttonAnswers.erase(buttonAnswers.begin());
            return next;
        }
        return defaultAnswer;
    }
    // The titled questions are answered from the same turns as the custom-button ones.
    int32_t AskQuestion(const DialogQuestion& question) override
    {
        questions.push_back(question);
        if (!buttonAnswers.empty()) {
            const int32_t next = buttonAnswers.front();
            buttonAnswers.erase(buttonAnswers.begin());
            return next;
        }
        return question.defaultAnswer;
    }
    std::optional<DialogAnswer> answer;
    std::vector<DialogQuestion> questions;
    std::vector<Question> asked;
    // The answers of the custom-button questions, in turn; the default once they run out.
    std::vector<int32_t> buttonAnswers;
    std::vector<ButtonQuestion> buttonQuestions;
};
