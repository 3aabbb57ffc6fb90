#pragma once
// The router file client through the system's command-line FTP client: each
// transfer is one short script on the client's standard input, logged in with
// the router FTP account of the user profile. A fetched file arrives under a
// temporary name and is renamed when the client reports it whole.
#include "ui/trees/RouterFileClient.h"

#include <cstdint>

class CScriptRouterFileClient : public IRouterFileClient {
public:
    static constexpr uint32_t kTimeoutMs = 120000;

    bool Download(const std::string& address, const std::string& remote, const std::string& localPath,
                  const std::atomic<bool>& cancel, std::string& error) override;
    bool Upload(const std::string& address, const std::string& localPath, const std::string& remoteFolder,
                const std::atomic<bool>& cancel, std::string& error) override;

    // A name the script may quote: no quote, no line break, not empty.
    static bool IsQuotable(const std::string& name);
    // The script's login lines: "open <address>", the user and the password.
    static std::string Login(const std::string& address);
};
