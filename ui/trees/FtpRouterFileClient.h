#pragma once
// The router file client through the router FTP client: one connection per
// transfer, logged in with the password the router's firmware calls for.
#include "ui/trees/RouterFileClient.h"

class CFtpRouterFileClient : public IRouterFileClient {
public:
    bool Download(const RouterFileTarget& target, const std::string& remote, const std::string& localPath,
                  const std::atomic<bool>& cancel, std::string& error) override;
    bool Upload(const RouterFileTarget& target, const std::string& localPath, const std::string& remoteFolder,
                const std::atomic<bool>& cancel, std::string& error) override;
};
