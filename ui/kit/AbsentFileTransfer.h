#pragma once
// The file transfer while the program has none: every request is logged as
// not there and answered false.
#include "ui/kit/FileTransfer.h"

class CAbsentFileTransfer : public IFileTransfer {
public:
    bool UpgradeFirmware(const std::vector<CXNode*>& routers) override;
    bool RunScript(uint32_t address, const std::string& scriptPath, const std::string& folder,
                   const std::string& title) override;
};
