#pragma once
// The router file tree's way to a router's FTP service: one file fetched or
// sent per call, the call waiting for its end. Tests put a fake in its place.
#include <atomic>
#include <cstdint>
#include <string>

class CXNode;

// The router a transfer goes to.
struct RouterFileTarget {
    uint32_t address = 0;  // IPv4, host order
    std::string text;      // the address in dotted form, for log lines
    // The router's node, whose firmware chooses the FTP password; null or
    // gone: the password of the current routers. Only looked at through the
    // node registry, under the global system lock.
    const CXNode* router = nullptr;
};

class IRouterFileClient {
public:
    virtual ~IRouterFileClient() = default;
    // Fetches the router's file remote into localPath; the local file is
    // replaced only by a whole copy. False, with a reason for the log, otherwise.
    virtual bool Download(const RouterFileTarget& target, const std::string& remote, const std::string& localPath,
                          const std::atomic<bool>& cancel, std::string& error) = 0;
    // Sends the local file into the router's folder remoteFolder ("" for the
    // folder the router logs in to), under its own name.
    virtual bool Upload(const RouterFileTarget& target, const std::string& localPath,
                        const std::string& remoteFolder, const std::atomic<bool>& cancel, std::string& error) = 0;
};
