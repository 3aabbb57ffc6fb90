#include "ui/shell/SystemStartupModel.h"

#include "devices/NodeClasses.h"
#include "logic/LogicNodeClasses.h"
#include "subnets/SubnetNodeClasses.h"

#include "diagnostics/DiagnosticReader.h"
#include "foundation/AppVersion.h"
#include "foundation/Crc32.h"
#include "foundation/Lang.h"
#include "foundation/TimeState.h"
#include "model/ApplicationState.h"
#include "foundation/tables/VersionConstants.h"
#include "products/NodeFactory.h"
#include "settings/MachineProfile.h"
#include "settings/UserNotification.h"
#include "settings/UserProfile.h"

namespace {
constexpr uint32_t kFirewallRulesNotification = 2;
constexpr uint32_t kFirewallProductsNotification = 1;
} // namespace

void CSystemStartupModel::LoadProducts()
{
    CNodeFactory& factory = GetNodeFactory();
    factory.LoadProducts();
    RegisterNodeClasses(factory);
    RegisterLogicNodeClasses(factory);
    RegisterSubnetNodeClasses(factory);
}

void CSystemStartupModel::StartDiagnostics()
{
    GetDiagnosticReader().Start();
}

void CSystemStartupModel::StopDiagnostics()
{
    GetDiagnosticReader().Shutdown();
}

void CSystemStartupModel::InitCrcTable()
{
    ::InitCrcTable();
}

std::string CSystemStartupModel::CrashReportName()
{
    return GetMachineProfile().GetProductName() + " " + AppVersion::FromStored(kApplicationVersion).ToString();
}

void CSystemStartupModel::InitLanguage()
{
    GetLang().InitLanguage();
}

void CSystemStartupModel::UpdateDaylightSavingFlag()
{
    ::UpdateDaylightSavingFlag();
}

void CSystemStartupModel::ResetUserMode()
{
    GetApplicationState().SetUserMode(kUserLevelLowest);
    GetApplicationState().SetStandAlone(0);
}

CommandLineProfileFlags CSystemStartupModel::ReadProfileFlags()
{
    CUserProfile& profile = GetUserProfile();
    return {profile.GetBool("Brenik machine", false), profile.GetBool("Development machine", false)};
}

void CSystemStartupModel::ApplyCommandLine(const AppCommandLine& line)
{
    ApplyToApplicationState(line, GetApplicationState());
}

void CSystemStartupModel::RaiseStartupNotifications()
{
    CUserNotification& notifications = GetUserNotifications();
    notifications.EnableNotifications();
    notifications.Notify(kFirewallRulesNotification, "");
    notifications.Notify(kFirewallProductsNotification, "");
}
