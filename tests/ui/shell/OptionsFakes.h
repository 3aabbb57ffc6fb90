#pragma once
// Stand-ins for the password store and the password dialogs that the options
// dialog asks: each keeps what it was asked and answers as the test set.
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "ui/properties/GridPropertyPassword.h"
#include "ui/shell/AccessLevelCheck.h"
#include "ui/shell/NewPasswordDialog.h"

// A password store that grants the levels it is told to and keeps the
// passwords it is given, installed for the test's lifetime.
class FakeAccessLevelCheck : public IAccessLevelCheck {
public:
    FakeAccessLevelCheck() { SetAccessLevelCheck(this); }
    ~FakeAccessLevelCheck() override { SetAccessLevelCheck(nullptr); }
    FakeAccessLevelCheck(const FakeAccessLevelCheck&) = delete;
    FakeAccessLevelCheck& operator=(const FakeAccessLevelCheck&) = delete;

    bool CheckAccessLevelPassword(int32_t level, bool remember, int32_t /*mode*/) override
    {
        checked.push_back(level);
        const bool granted = grants.count(level) != 0;
        if (granted && remember)
            current = level;
        return granted;
    }
    bool IsAccessLevelOpen(int32_t level) override { return grants.count(level) != 0; }
    void SetCurrentAccessLevel(int32_t level) override { current = level; }
    int32_t GetCurrentAccessLevel() override { return current; }
    bool GetAccessLevelPassword(int32_t level, std::string& text) override
    {
        const auto it = passwords.find(level);
        if (it == passwords.end())
            return false;
        text = it->second;
        return true;
    }
    void SetAccessLevelPassword(const std::string& text, int32_t level) override
    {
        stored.emplace_back(level, text);
        passwords[level] = text;
    }

    std::set<int32_t> grants;
    std::map<int32_t, std::string> passwords;
    std::vector<int32_t> checked;
    std::vector<std::pair<int32_t, std::string>> stored;
    int32_t current = 0;
};

// The new-password question: answers with the text set, or as cancelled.
class FakeNewPasswordDialog : public INewPasswordDialog {
public:
    FakeNewPasswordDialog() { SetNewPasswordDialog(this); }
    ~FakeNewPasswordDialog() override { SetNewPasswordDialog(nullptr); }
    FakeNewPasswordDialog(const FakeNewPasswordDialog&) = delete;
    FakeNewPasswordDialog& operator=(const FakeNewPasswordDialog&) = delete;

    bool AskNewPassword(QWidget* /*parent*/, int32_t level, std::string& text) override
    {
        asked.push_back(level);
        if (!answer)
            return false;
        text = *answer;
        return true;
    }

    std::optional<std::string> answer;
    std::vector<int32_t> asked;
};

// The password item's prompt without windows: grants the levels it is told
// to and answers the new-password question with the text set.
class FakePasswordPrompt : public CGridPropertyPassword::IPrompt {
public:
    bool GrantLevel(int32_t level) override
    {
        granted.push_back(level);
        return grants.count(level) != 0;
    }
    bool AskNewPassword(int32_t level, std::string& text) override
    {
        asked.push_back(level);
        if (!answer)
            return false;
        text = *answer;
        return true;
    }

    std::set<int32_t> grants;
    std::optional<std::string> answer;
    std::vector<int32_t> granted;
    std::vector<int32_t> asked;
};
