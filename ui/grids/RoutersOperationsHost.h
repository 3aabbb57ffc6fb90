#pragma once
// The program's host of the router operations: the grid hooks' message boxes,
// access prompt, task dialog and command processor, the main window's file
// dialog and file transfer, the program-routers dialog, the keyboard state and
// the view's sort, which the view hands in.
#include <functional>

#include "ui/grids/RouterOperationsHost.h"

class QWidget;

class CRoutersOperationsHost : public IRouterOperationsHost {
public:
    // parent: the window dialogs open over. sortRows: the view's sort by
    // serial number and relayout, answering the rows (none without one).
    CRoutersOperationsHost(QWidget* parent, std::function<std::vector<CXNode*>()> sortRows);

    int32_t Message(const std::string& title, const std::string& instruction, const std::string& content,
                    uint32_t style) override;
    bool RequireAccessLevel(int32_t level, bool flag, int32_t mode) override;
    GridTaskDialogAnswer TaskDialog(const GridTaskDialog& dialog) override;
    std::optional<std::string> ChooseScriptFile(const FileDialogSettings& settings) override;
    std::optional<ProgramRoutersAnswer> AskProgramRouters() override;
    bool IdentifyThroughMainFrame() override;
    std::vector<CXNode*> RowsSortedBySerial() override;
    void Wait(uint32_t ms) override;
    bool IsControlHeld() override;
    bool IsShiftHeld() override;
    IFileTransfer& FileTransfer() override;
    bool RunProgram(const std::vector<std::string>& arguments, const std::string& title) override;

private:
    QWidget* m_pParent;
    std::function<std::vector<CXNode*>()> m_SortRows;
};
