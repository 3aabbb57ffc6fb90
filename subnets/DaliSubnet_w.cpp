#include "subnets/DaliSubnet.h"

#include "devices/HistoryDaliDE.h"
#include "devices/LogDE.h"

// Skeleton: the bodies follow.
uint32_t CDaliSubnet::GetProperty(uint32_t id, void* value, const PropertyDescriptor* descriptor, bool first)
{
    return CXSubNet::GetProperty(id, value, descriptor, first);
}
uint32_t CDaliSubnet::SetProperty(uint32_t id, const void* value, const PropertyDescriptor* descriptor)
{
    return CXSubNet::SetProperty(id, value, descriptor);
}
bool CDaliSubnet::MatchesSearchText(const std::string&) const { return false; }
bool CDaliSubnet::GetToolTipText(bool skip, std::string& out) const { return CXSubNet::GetToolTipText(skip, out); }
uint32_t CDaliSubnet::ConvertFromV4(const C42xNode* legacy) { return CXSubNet::ConvertFromV4(legacy); }
void CDaliSubnet::GetDiagnosticsData(std::vector<DiagnosticsRecord>& list, uint32_t context, std::vector<uint32_t>& counters)
{
    CXSubNet::GetDiagnosticsData(list, context, counters);
}
std::unique_ptr<CLogDE> CDaliSubnet::CreateHistoryLog(const std::string& name)
{
    return CHistoryDaliDE::MakeForSubnet(name, GetFullName());
}
void CDaliSubnet::SetDefaultSettings() {}
uint32_t CDaliSubnet::GetSettings() const { return 0; }
void CDaliSubnet::SetSettings(uint32_t, bool) {}
bool CDaliSubnet::GetDisableFadeAcceleration() const { return false; }
bool CDaliSubnet::GetDirectProportionChange() const { return false; }
void CDaliSubnet::SetDisableBackgroundPolling(bool, bool) {}
void CDaliSubnet::SetDisableForegroundPolling(bool, bool) {}
uint32_t CDaliSubnet::GetDiscoveryPolicy() const { return 0; }
