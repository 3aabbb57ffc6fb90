/*
 * Stands in for a firewall provider where there is none to read. Availability, rules, profile
 * state and products each log a line and return false, leaving the caller's output argument as it
 * was; only the program path gets a real answer.
 */
#include "comms/FirewallLinuxProvider.h"

#include <filesystem>
#include <system_error>

#include "foundation/Diagnostics.h"

namespace {
void LogNoData(const char* what)
{
    DIAG_LOG(DF_INFO, DL_INFO, 0, "Firewall check - %s: no data on this platform", what);
}
} // namespace

bool FirewallLinuxProvider::IsAvailable()
{
    LogNoData("firewall");
    return false;
}

std::string FirewallLinuxProvider::GetProgramPath()
{
    std::error_code error;
    // The error_code overload reports failure without throwing; a link that can't be read gives an
    // empty path.
    const std::filesystem::path path = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::string() : path.string();
}

bool FirewallLinuxProvider::ReadRules(std::vector<FirewallRule>& /*rules*/)
{
    LogNoData("rules");
    return false;
}

bool FirewallLinuxProvider::ReadProfileState(uint32_t /*profileBit*/, FirewallProfileState& /*state*/)
{
    LogNoData("profile state");
    return false;
}

bool FirewallLinuxProvider::QueryProducts(std::vector<FirewallProductObject>& /*products*/)
{
    LogNoData("firewall products");
    return false;
}
