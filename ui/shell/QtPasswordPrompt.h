#pragma once
// The password store's question as the program asks it: the password dialog
// in entry mode, over the active window. Without windows nothing can be asked,
// and the question counts as cancelled.
#include "ui/shell/PasswordPrompt.h"

class CQtPasswordPrompt final : public IPasswordPrompt {
public:
    bool AskPassword(int32_t level, const PasswordCheck& check) override;
};
