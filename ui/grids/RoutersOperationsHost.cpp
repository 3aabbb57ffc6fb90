#include "ui/grids/RoutersOperationsHost.h"

#include <QGuiApplication>

#include <chrono>
#include <thread>
#include <utility>

#include "foundation/CmdLine.h"
#include "ui/grids/RouterOperations.h"
#include "ui/kit/AppMainWindow.h"
#include "ui/kit/DlgProgramRouters.h"
#include "ui/kit/FileTransfer.h"

CRoutersOperationsHost::CRoutersOperationsHost(QWidget* parent, std::function<std::vector<CXNode*>()> sortRows)
    : m_pParent(parent), m_SortRows(std::move(sortRows))
{
}

int32_t CRoutersOperationsHost::Message(const std::string& title, const std::string& instruction,
                                        const std::string& content, uint32_t style)
{
    return GridTaskMessage(title, instruction, content, style);
}

bool CRoutersOperationsHost::RequireAccessLevel(int32_t level, bool flag, int32_t mode)
{
    return GridRequireAccessLevel(level, flag ? 1 : 0, mode).value_or(false);
}

GridTaskDialogAnswer CRoutersOperationsHost::TaskDialog(const GridTaskDialog& dialog)
{
    return GridShowTaskDialog(dialog);
}

std::optional<std::string> CRoutersOperationsHost::ChooseScriptFile(const FileDialogSettings& settings)
{
    std::string path;
    const std::string extension = settings.extensions.empty() ? std::string() : settings.extensions.front();
    if (GetAppMainWindow().ShowOpenFileDialog(settings.openTitle, extension, settings.openFilter, path) != 0 ||
        path.empty())
        return std::nullopt;
    return path;
}

std::optional<IRouterOperationsHost::ProgramRoutersAnswer> CRoutersOperationsHost::AskProgramRouters()
{
    CDlgProgramRouters dialog(m_pParent);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return ProgramRoutersAnswer{dialog.GetSerialNumber(), dialog.GetRouterCount()};
}

bool CRoutersOperationsHost::IdentifyThroughMainFrame()
{
    return GridProcessCommand(CRouterOperations::kIdentify);
}

std::vector<CXNode*> CRoutersOperationsHost::RowsSortedBySerial()
{
    return m_SortRows ? m_SortRows() : std::vector<CXNode*>();
}

void CRoutersOperationsHost::Wait(uint32_t ms)
{
    // The user-interface thread blocks, as the router needs the time.
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

bool CRoutersOperationsHost::IsControlHeld()
{
    return (QGuiApplication::keyboardModifiers() & Qt::ControlModifier) != 0;
}

bool CRoutersOperationsHost::IsShiftHeld()
{
    return (QGuiApplication::keyboardModifiers() & Qt::ShiftModifier) != 0;
}

IFileTransfer& CRoutersOperationsHost::FileTransfer()
{
    return GetAppMainWindow().FileTransfer();
}

bool CRoutersOperationsHost::RunProgram(const std::vector<std::string>& arguments, const std::string& title)
{
    return static_cast<bool>(CCmdLine::RunProgram(arguments, title));
}
