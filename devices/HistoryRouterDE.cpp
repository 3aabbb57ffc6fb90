/*
 * Keeps one router's system history, reading its logging mode from the system options at
 * construction and storing each later change there.
 */
#include "devices/HistoryRouterDE.h"

#include "model/SystemOptions.h"

CHistoryRouterDE::CHistoryRouterDE(const std::string& name, const std::string& routerName)
    : CHistorySysXDE(name, kBufferBytes, NoFolder{})
{
    SetFileBaseName(routerName);
    SetLogFolder(GetSystemOptions().GetRouterHistoryMode());
}

CHistoryRouterDE::~CHistoryRouterDE()
{
    // Stopped here, while virtual calls still reach this class's GetRecordText; in a base
    // destructor they no longer would.
    StopLogging();
}

std::string CHistoryRouterDE::GetRecordText() const
{
    return "Router History";
}

void CHistoryRouterDE::SetLogging(uint32_t mode)
{
    CLogDE::SetLogging(mode);
    GetSystemOptions().SetRouterHistoryMode(mode);
}

std::unique_ptr<CXNode> CHistoryRouterDE::MakeForRouter(const std::string& name, const std::string& routerName)
{
    return std::make_unique<CHistoryRouterDE>(name, routerName);
}
