#include "ui/kit/AbsentFileTransfer.h"

#include "foundation/Diagnostics.h"
#include "foundation/IPv4.h"

bool CAbsentFileTransfer::UpgradeFirmware(const std::vector<CXNode*>& routers)
{
    DIAG_LOG(DF_INFO, DL_WARNING, 0, "Router file transfer is not there: the firmware upgrade of %u router(s) stops",
             static_cast<unsigned>(routers.size()));
    return false;
}

bool CAbsentFileTransfer::RunScript(uint32_t address, const std::string& /*scriptPath*/,
                                    const std::string& /*folder*/, const std::string& title)
{
    // The script holds a password: only the title and the router are named.
    DIAG_LOG(DF_INFO, DL_WARNING, 0, "Router file transfer is not there: %s for %s stops", title.c_str(),
             IPv4Text(IPv4(NetU32(address))).c_str());
    return false;
}
