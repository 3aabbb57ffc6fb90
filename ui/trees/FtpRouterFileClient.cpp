#include "ui/trees/FtpRouterFileClient.h"

#include <filesystem>
#include <system_error>

#include "transfer/MyFTP.h"

namespace fs = std::filesystem;

namespace {

bool Run(const RouterFileTarget& target, const std::atomic<bool>& cancel, std::string& error,
         CMyFTP::Result (*step)(CMyFTP&, const std::string&, const std::string&), const std::string& first,
         const std::string& second)
{
    CMyFTP ftp;
    ftp.SetCancelFlag(&cancel);
    CMyFTP::Endpoint endpoint;
    endpoint.address = target.address;
    endpoint.router = target.router;
    CMyFTP::Result result = ftp.Connect(endpoint);
    if (result == CMyFTP::Result::Done)
        result = step(ftp, first, second);
    if (result != CMyFTP::Result::Done)
        error = std::string(CMyFTP::ResultName(result)) + (ftp.LastError().empty() ? "" : ": " + ftp.LastError());
    ftp.Disconnect();
    return result == CMyFTP::Result::Done;
}

} // namespace

bool CFtpRouterFileClient::Download(const RouterFileTarget& target, const std::string& remote,
                                    const std::string& localPath, const std::atomic<bool>& cancel,
                                    std::string& error)
{
    std::error_code code;
    fs::create_directories(fs::path(localPath).parent_path(), code);
    return Run(target, cancel, error,
               [](CMyFTP& ftp, const std::string& name, const std::string& path) { return ftp.Download(name, path); },
               remote, localPath);
}

bool CFtpRouterFileClient::Upload(const RouterFileTarget& target, const std::string& localPath,
                                  const std::string& remoteFolder, const std::atomic<bool>& cancel,
                                  std::string& error)
{
    const std::string name = fs::path(localPath).filename().string();
    const std::string remote = remoteFolder.empty() ? name : remoteFolder + "/" + name;
    return Run(target, cancel, error,
               [](CMyFTP& ftp, const std::string& path, const std::string& to) { return ftp.Upload(path, to); },
               localPath, remote);
}
