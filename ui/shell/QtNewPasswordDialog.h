#pragma once
// A level's new password as the options ask it: the password dialog in its
// confirm mode (entered twice), modal over the options.
#include "ui/shell/NewPasswordDialog.h"

class CQtNewPasswordDialog final : public INewPasswordDialog {
public:
    bool AskNewPassword(QWidget* parent, int32_t level, std::string& text) override;
};
