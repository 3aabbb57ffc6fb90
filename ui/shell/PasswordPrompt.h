#pragma once
// How the password store asks the user for a level's password: the entry
// dialog in the program, a scripted answer in a test.
#include <cstdint>
#include <functional>
#include <string>

// What the store says of one entered password.
enum class PasswordAnswer {
    Right,
    Wrong,
    // The stored password could not be read (the store has reset itself):
    // counts as wrong, and the question ends as cancelled.
    Unreadable,
};

// The store's judgement of an entered password, given in its text form.
using PasswordCheck = std::function<PasswordAnswer(const std::string& text)>;

class IPasswordPrompt {
public:
    virtual ~IPasswordPrompt() = default;
    // Asks for the level's current password until check finds one right
    // (true) or the user cancels (false). A wrong one may be tried again.
    virtual bool AskPassword(int32_t level, const PasswordCheck& check) = 0;
};
