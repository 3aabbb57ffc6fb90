#pragma once
// Starts external programs (network tools, scripts, the file browser, the router
// simulator) from a command line without waiting for them.
#include <string>
#include <vector>

#include "platform/ProcessStart.h"

class CCmdLine {
public:
    virtual ~CCmdLine() = default;

    // Starts the command line as a program of its own and returns its handle at
    // once (an empty handle when it could not be started). The line is split
    // into the program and its arguments by the Windows quoting rules and the
    // program is started directly, never through a shell, so shell characters in
    // the line are plain text; it inherits no descriptor beyond the standard ones.
    // processInformation, when given, is filled on success. elevationRequired
    // warns first when the process runs without elevated rights, and then starts
    // the program anyway. A failed start is shown with errorText and the command
    // line, and logged.
    static platform::ProcessHandle RunCommandLine(const std::string& commandLine, const std::string& errorText,
                                                  platform::ProcessInformation* processInformation = nullptr,
                                                  bool elevationRequired = false);
    // The same with the program and its arguments apart, for arguments that
    // come from outside (file names, folder names): each stays one argument.
    static platform::ProcessHandle RunProgram(const std::vector<std::string>& arguments, const std::string& errorText,
                                              platform::ProcessInformation* processInformation = nullptr,
                                              bool elevationRequired = false);
    // Shows the folder in the desktop's file browser, without waiting.
    static platform::ProcessHandle OpenFolder(const std::string& folder, const std::string& errorText);
};
