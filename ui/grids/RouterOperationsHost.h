#pragma once
// What the router operations need of the routers view and the main frame:
// questions to the user, the access prompt, the file and program-routers
// dialogs, the view's rows, the waits between routers and the programs and
// transfers they start. Qt-free, so that the operations are tested with a
// fake; CRoutersOperationsHost is the program's. Main thread.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "system/Win32FileMngr.h"
#include "ui/grids/GridShellHooks.h"

class CXNode;
class IFileTransfer;

class IRouterOperationsHost {
public:
    struct ProgramRoutersAnswer {
        uint32_t firstSerial = 1;
        uint32_t count = 0; // 0: all
    };

    virtual ~IRouterOperationsHost() = default;

    // A message box (texts in the user's language, either may be empty), the
    // classic style bits; the answer id (6 Yes, 7 No, 1 OK).
    virtual int32_t Message(const std::string& title, const std::string& instruction, const std::string& content,
                            uint32_t style) = 0;
    // The access-level prompt; true when granted.
    virtual bool RequireAccessLevel(int32_t level, bool flag, int32_t mode) = 0;
    // The firmware-upgrade warning.
    virtual GridTaskDialogAnswer TaskDialog(const GridTaskDialog& dialog) = 0;
    // The open dialog of a script; none when cancelled.
    virtual std::optional<std::string> ChooseScriptFile(const FileDialogSettings& settings) = 0;
    // The program-routers dialog; none when cancelled.
    virtual std::optional<ProgramRoutersAnswer> AskProgramRouters() = 0;
    // Hands command 51605 to the main frame's command processor; false
    // without a main frame.
    virtual bool IdentifyThroughMainFrame() = 0;
    // Sorts the view by serial number ascending and lays it out again; the
    // row nodes in the new order. The caller holds the global system lock and
    // the discovery node's lock.
    virtual std::vector<CXNode*> RowsSortedBySerial() = 0;
    // Blocks the calling (user-interface) thread for ms milliseconds.
    virtual void Wait(uint32_t ms) = 0;
    virtual bool IsControlHeld() = 0;
    virtual bool IsShiftHeld() = 0;
    virtual IFileTransfer& FileTransfer() = 0;
    // Starts the program with its arguments, without a shell and without
    // waiting; title names the run in a failure report. False when not started.
    virtual bool RunProgram(const std::vector<std::string>& arguments, const std::string& title) = 0;
};
