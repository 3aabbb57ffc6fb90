#pragma once
// The router file tree's way to a router's FTP service: one file fetched or
// sent per call, the call waiting for its end. Tests put a fake in its place.
#include <atomic>
#include <string>

class IRouterFileClient {
public:
    virtual ~IRouterFileClient() = default;
    // Fetches the router's file remote into localPath; the local file is
    // replaced only by a whole copy. False, with a reason for the log, otherwise.
    virtual bool Download(const std::string& address, const std::string& remote, const std::string& localPath,
                          const std::atomic<bool>& cancel, std::string& error) = 0;
    // Sends the local file into the router's folder remoteFolder ("" for the
    // folder the router logs in to), under its own name.
    virtual bool Upload(const std::string& address, const std::string& localPath, const std::string& remoteFolder,
                        const std::atomic<bool>& cancel, std::string& error) = 0;
};
