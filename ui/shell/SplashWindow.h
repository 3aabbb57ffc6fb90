#pragma once
// The start-up's splash through the splash window of the shell.
#include "ui/shell/ShellInterfaces.h"

class CSplashWindow final : public ISplashWindow {
public:
    void Prepare(const std::string& bitmapPath, uint32_t steps) override;
    // A splash without an owner window: the main frame does not exist yet.
    void Create() override;
    void Advance() override;
};
