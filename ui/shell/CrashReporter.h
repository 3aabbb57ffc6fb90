#pragma once
// The crash reporter: a crash leaves a crash file in the user's repository
// folder, where the session logs and notifications lie, so that the next
// diagnostic package takes it along. Nothing sends a crash file by itself.
#include <string>

#include "ui/shell/ShellInterfaces.h"

class CCrashReporter final : public ICrashReporter {
public:
    // The folder is read from the user profile now: a later change of the
    // repository path takes effect at the next start.
    void Install(const std::string& applicationName) override;
};
