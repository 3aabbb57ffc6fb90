#include "ui/trees/ScriptRouterFileClient.h"

#include <filesystem>
#include <system_error>

#include "settings/UserProfile.h"
#include "transfer/FtpScriptRun.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kUser = "Brenik";
constexpr const char* kPasswordKey = "Router FTP Password";
constexpr const char* kDefaultPassword = "Quorin627193";

bool Finish(CFtpScriptRun::Outcome outcome, std::string& error)
{
    if (outcome == CFtpScriptRun::Outcome::Done)
        return true;
    error = CFtpScriptRun::OutcomeName(outcome);
    return false;
}

} // namespace

bool CScriptRouterFileClient::IsQuotable(const std::string& name)
{
    return !name.empty() && name.find_first_of("\"\r\n") == std::string::npos;
}

std::string CScriptRouterFileClient::Login(const std::string& address)
{
    return "open " + address + "\n" + kUser + "\n" + GetUserProfile().GetString(kPasswordKey, kDefaultPassword) + "\n";
}

bool CScriptRouterFileClient::Download(const std::string& address, const std::string& remote,
                                       const std::string& localPath, const std::atomic<bool>& cancel,
                                       std::string& error)
{
    const fs::path local(localPath);
    const std::string temporary = local.filename().string() + ".part";
    if (!IsQuotable(remote) || !IsQuotable(temporary) || address.find_first_of(" \r\n") != std::string::npos) {
        error = "a name the FTP client cannot take";
        return false;
    }
    const std::string folder = local.parent_path().string();
    std::error_code code;
    fs::create_directories(folder, code);
    const std::string script =
        Login(address) + "binary\nget \"" + remote + "\" \"" + temporary + "\"\nquit\n";
    const CFtpScriptRun::Outcome outcome = CFtpScriptRun::Run(script, folder, kTimeoutMs, nullptr, &cancel);
    const fs::path fetched = local.parent_path() / temporary;
    if (!Finish(outcome, error) || !fs::is_regular_file(fetched, code)) {
        if (error.empty())
            error = "no file came back";
        fs::remove(fetched, code);
        return false;
    }
    fs::rename(fetched, local, code);
    if (code) {
        error = code.message();
        fs::remove(fetched, code);
        return false;
    }
    return true;
}

bool CScriptRouterFileClient::Upload(const std::string& address, const std::string& localPath,
                                     const std::string& remoteFolder, const std::atomic<bool>& cancel,
                                     std::string& error)
{
    const fs::path local(localPath);
    const std::string name = local.filename().string();
    if (!IsQuotable(name) || (!remoteFolder.empty() && !IsQuotable(remoteFolder)) ||
        address.find_first_of(" \r\n") != std::string::npos) {
        error = "a name the FTP client cannot take";
        return false;
    }
    std::error_code code;
    if (!fs::is_regular_file(local, code)) {
        error = localPath + ": no such file";
        return false;
    }
    std::string script = Login(address) + "binary\n";
    if (!remoteFolder.empty())
        script += "cd \"" + remoteFolder + "\"\n";
    script += "put \"" + name + "\"\nquit\n";
    return Finish(CFtpScriptRun::Run(script, local.parent_path().string(), kTimeoutMs, nullptr, &cancel), error);
}
