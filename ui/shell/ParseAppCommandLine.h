#pragma once
// The program's own command-line switches. Each argument after the program's
// name is compared, case-blind and with "-" standing for "/", with the switches
// in table order; any leading part of a switch selects it, the first match
// wins. An argument that matches none is the design file to open, kept as
// given: file names on this system are case-sensitive.
//
// The access-level switches grant their level only when its password is
// proved; a switch never raises the user mode on its own.
#include <cstdint>
#include <string>
#include <vector>

#include "model/ApplicationState.h"

class IAccessLevelPasswords;

struct AppCommandLine {
    int32_t modeWord = 6;   // 0 "/pantrel", 5 "/vurovede"; a 6 left becomes 5
    int32_t modeGiven = 0;  // 1 selects the stand-alone mode
    uint32_t userMode = kUserLevelLowest;
    bool noSplash = false;
    bool textProtocolServer = false; // "/breniknet"
    bool touch = false;
    bool sunTracking = false;
    bool blinds = false;
    bool update = false;
    std::string fileToOpen; // empty when none; a later one replaces an earlier one
};

// The user-profile flags that allow the higher start-up levels.
struct CommandLineProfileFlags {
    bool brenikMachine = false;      // "Brenik machine"
    bool developmentMachine = false; // "Development machine"
};

// arguments[0] is the program and is skipped.
AppCommandLine ParseAppCommandLine(const std::vector<std::string>& arguments, const CommandLineProfileFlags& flags,
                                   IAccessLevelPasswords& passwords);

// Whether the argument selects the switch (case-blind, "-" for "/", any leading part).
bool MatchesSwitch(const std::string& argument, const char* switchText);

// The parse's outcome into the process-wide application state.
void ApplyToApplicationState(const AppCommandLine& line, CApplicationState& state);
