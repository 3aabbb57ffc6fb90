#pragma once
// What the program needs of router file transfer: the firmware upgrade of a
// list of routers and an FTP run of a script against one router. Qt-free; the
// main window gives the one in use (IAppMainWindow::FileTransfer).
#include <cstdint>
#include <string>
#include <vector>

class CXNode;

class IFileTransfer {
public:
    virtual ~IFileTransfer() = default;
    // The firmware-upgrade dialog for the routers, modal; false when it was
    // not shown.
    virtual bool UpgradeFirmware(const std::vector<CXNode*>& routers) = 0;
    // Runs the FTP script at scriptPath against the router at the address
    // (host order) with folder as working folder, titled title, without
    // waiting; false when nothing was started. The script holds a password:
    // neither its contents nor its path's file are to be logged or kept.
    virtual bool RunScript(uint32_t address, const std::string& scriptPath, const std::string& folder,
                           const std::string& title) = 0;
};
