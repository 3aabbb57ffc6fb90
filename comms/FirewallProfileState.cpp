/*
 * Logs the four flags exactly as they stand; since each starts out false, a flag that was not
 * filled in reads as "disabled" or "Block".
 */
#include "comms/FirewallProfileState.h"

#include "foundation/Diagnostics.h"

void FirewallProfileState::Dump(const char* heading) const
{
    if (heading != nullptr)
        DIAG_LOG(DF_INFO, DL_DETAIL, 0, "%s", heading);
    DIAG_LOG(DF_INFO, DL_DETAIL, 0, "Firewall is %s", firewallEnabled ? "enabled" : "disabled");
    DIAG_LOG(DF_INFO, DL_DETAIL, 0, "Block all inbound traffic is %s", blockAllInbound ? "enabled" : "disabled");
    DIAG_LOG(DF_INFO, DL_DETAIL, 0, "Default inbound action is %s", defaultInboundAllow ? "Allow" : "Block");
    DIAG_LOG(DF_INFO, DL_DETAIL, 0, "Default outbound action is %s", defaultOutboundAllow ? "Allow" : "Block");
}
