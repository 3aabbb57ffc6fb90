#include "transfer/MyFTP.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <system_error>

#include "comms/DiscoMsg.h"
#include "foundation/CSLockGuard.h"
#include "foundation/Diagnostics.h"
#include "foundation/IPv4.h"
#include "foundation/tables/VersionConstants.h"
#include "model/XNode.h"
#include "system/XDomain.h"
#include "transfer/RouterFtpPasswords.h"

namespace fs = std::filesystem;

namespace {

struct FileCloser {
    void operator()(FILE* file) const
    {
        if (file != nullptr)
            std::fclose(file);
    }
};
using FilePtr = std::unique_ptr<FILE, FileCloser>;

int Progress(void* data, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    const auto* cancel = static_cast<const std::atomic<bool>*>(data);
    return cancel != nullptr && cancel->load() ? 1 : 0;
}

struct Listing {
    std::string text;
    bool overflow = false;
};

size_t CollectListing(char* buffer, size_t size, size_t count, void* data)
{
    auto* listing = static_cast<Listing*>(data);
    const size_t n = size * count;
    if (listing->text.size() + n > CMyFTP::kMaxListingBytes) {
        listing->overflow = true;
        return 0;
    }
    listing->text.append(buffer, n);
    return n;
}

// The remote path as the login folder's relative path.
std::string Relative(std::string path)
{
    while (!path.empty() && path.front() == '/')
        path.erase(0, 1);
    return path;
}

} // namespace

CMyFTP::CMyFTP() = default;

CMyFTP::~CMyFTP() { Disconnect(); }

unsigned CMyFTP::ConnectBand(const CXNode* router)
{
    if (router == nullptr)
        return 11;
    CCSLockGuard guard(&CXNode::GetGlobalLock(), "CMyFTP::Connect");
    const auto* domain = IsNodeAlive(router) != nullptr ? dynamic_cast<const CXDomain*>(router) : nullptr;
    if (domain == nullptr)
        return 11;
    return FileTransferFtpPasswordBand(domain->CopyDiscoMsg().GetAppVersion().Stored());
}

const char* CMyFTP::ResultName(Result result)
{
    switch (result) {
    case Result::Done: return "done";
    case Result::LoginRefused: return "login refused";
    case Result::ConnectionRefused: return "connection refused";
    case Result::NoAnswer: return "no answer";
    case Result::TransferFailed: return "transfer failed";
    case Result::LocalFileFailed: return "local file failed";
    case Result::Cancelled: return "cancelled";
    case Result::NotConnected: return "not connected";
    }
    return "transfer failed";
}

CMyFTP::Result CMyFTP::Classify(int code, long osErrno, long reply, bool connecting)
{
    // libcurl reports a service that closes with 421 as a time-out.
    if (code != CURLE_OK && code != CURLE_ABORTED_BY_CALLBACK && reply == 421)
        return connecting ? Result::ConnectionRefused : Result::TransferFailed;
    switch (static_cast<CURLcode>(code)) {
    case CURLE_OK: return Result::Done;
    case CURLE_ABORTED_BY_CALLBACK: return Result::Cancelled;
    case CURLE_LOGIN_DENIED: return Result::LoginRefused;
    case CURLE_OPERATION_TIMEDOUT: return Result::NoAnswer;
    case CURLE_COULDNT_CONNECT:
        // A closed port answers at once; an address nobody holds does not.
        return osErrno == ECONNREFUSED ? Result::ConnectionRefused : Result::NoAnswer;
    case CURLE_READ_ERROR:
    case CURLE_WRITE_ERROR: return connecting ? Result::ConnectionRefused : Result::LocalFileFailed;
    default: return connecting ? Result::ConnectionRefused : Result::TransferFailed;
    }
}

std::string CMyFTP::Url(const std::string& remotePath) const
{
    return m_base + curleasy::PercentEncodedPath(Relative(remotePath));
}

bool CMyFTP::Prepare(const std::string& url)
{
    CURL* curl = m_curl.get();
    curl_easy_reset(curl);
    m_errorBuffer[0] = '\0';
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, m_errorBuffer);
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "ftp");
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_USERNAME, m_user.c_str());
    curl_easy_setopt(curl, CURLOPT_PASSWORD, m_password.c_str());
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, m_limits.connectMs);
    curl_easy_setopt(curl, CURLOPT_SERVER_RESPONSE_TIMEOUT, m_limits.responseSeconds);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, m_limits.lowSpeedSeconds);
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, Progress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, m_cancel);
    // Routers are on the local network: passive mode, no proxy.
    curl_easy_setopt(curl, CURLOPT_PROXY, "");
    curl_easy_setopt(curl, CURLOPT_NETRC, static_cast<long>(CURL_NETRC_IGNORED));
    return true;
}

CMyFTP::Result CMyFTP::Perform(const char* step, const std::string& what, bool connecting)
{
    const CURLcode code = curl_easy_perform(m_curl.get());
    long osErrno = 0;
    long reply = 0;
    curl_easy_getinfo(m_curl.get(), CURLINFO_OS_ERRNO, &osErrno);
    curl_easy_getinfo(m_curl.get(), CURLINFO_RESPONSE_CODE, &reply);
    const Result result = Classify(code, osErrno, reply, connecting);
    if (result == Result::Done) {
        m_lastError.clear();
        return result;
    }
    m_lastError = curleasy::CurlFailure(code, m_errorBuffer);
    DIAG_LOG(DF_FTP, DL_WARNING, 0, "CMyFTP::%s %s on %s: %s (%s)", step, what.c_str(), m_host.c_str(),
             ResultName(result), m_lastError.c_str());
    return result;
}

CMyFTP::Result CMyFTP::Connect(const Endpoint& endpoint)
{
    Disconnect();
    m_host = IPv4Text(IPv4(NetU32(endpoint.address)));
    if (!curleasy::GlobalReady()) {
        m_lastError = "the transfer library cannot start";
        DIAG_LOG(DF_FTP, DL_ERROR, 0, "CMyFTP::Connect %s: %s", m_host.c_str(), m_lastError.c_str());
        return Result::ConnectionRefused;
    }
    m_curl.reset(curl_easy_init());
    if (!m_curl) {
        m_lastError = "no transfer handle";
        return Result::ConnectionRefused;
    }
    m_base = "ftp://" + m_host + ":" + std::to_string(endpoint.port) + "/";
    m_user = endpoint.user;
    m_password = endpoint.password;
    if (m_password.empty())
        m_password = CRouterFtpPasswords::ForBand(ConnectBand(endpoint.router));
    Prepare(m_base);
    // Logging in and asking for the folder is the whole step.
    curl_easy_setopt(m_curl.get(), CURLOPT_NOBODY, 1L);
    const Result result = Perform("Connect", "as " + m_user, true);
    m_connected = result == Result::Done;
    if (m_connected)
        DIAG_LOG(DF_FTP, DL_INFO, 0, "CMyFTP::Connect %s: logged in as %s", m_host.c_str(), m_user.c_str());
    else
        m_curl.reset();
    return result;
}

CMyFTP::Result CMyFTP::Upload(const std::string& localPath, const std::string& remotePath)
{
    if (!m_connected)
        return Result::NotConnected;
    std::error_code error;
    const auto size = fs::file_size(localPath, error);
    FilePtr file(error ? nullptr : std::fopen(localPath.c_str(), "rb"));
    if (!file) {
        m_lastError = "cannot read " + localPath;
        DIAG_LOG(DF_FTP, DL_WARNING, 0, "CMyFTP::Upload %s", m_lastError.c_str());
        return Result::LocalFileFailed;
    }
    Prepare(Url(remotePath));
    curl_easy_setopt(m_curl.get(), CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(m_curl.get(), CURLOPT_READDATA, file.get());
    curl_easy_setopt(m_curl.get(), CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(size));
    curl_easy_setopt(m_curl.get(), CURLOPT_FTP_CREATE_MISSING_DIRS, static_cast<long>(CURLFTP_CREATE_DIR_RETRY));
    const Result result = Perform("Upload", remotePath, false);
    if (result == Result::Done)
        DIAG_LOG(DF_FTP, DL_INFO, 0, "CMyFTP::Upload %s to %s on %s: %llu bytes", localPath.c_str(),
                 remotePath.c_str(), m_host.c_str(), static_cast<unsigned long long>(size));
    return result;
}

CMyFTP::Result CMyFTP::Download(const std::string& remoteName, const std::string& localPath)
{
    if (!m_connected)
        return Result::NotConnected;
    std::string temporary = localPath + ".XXXXXX";
    const int descriptor = ::mkstemp(temporary.data());
    FilePtr file(descriptor >= 0 ? ::fdopen(descriptor, "wb") : nullptr);
    if (!file) {
        if (descriptor >= 0) {
            ::close(descriptor);
            ::unlink(temporary.c_str());
        }
        m_lastError = "cannot write beside " + localPath;
        DIAG_LOG(DF_FTP, DL_WARNING, 0, "CMyFTP::Download %s", m_lastError.c_str());
        return Result::LocalFileFailed;
    }
    ::fchmod(descriptor, 0644);
    Prepare(Url(remoteName));
    curl_easy_setopt(m_curl.get(), CURLOPT_WRITEDATA, file.get());
    Result result = Perform("Download", remoteName, false);
    if (std::fclose(file.release()) != 0 && result == Result::Done) {
        m_lastError = "cannot write " + temporary;
        result = Result::LocalFileFailed;
    }
    std::error_code error;
    if (result == Result::Done) {
        fs::rename(temporary, localPath, error);
        if (error) {
            m_lastError = "cannot write " + localPath + ": " + error.message();
            result = Result::LocalFileFailed;
        }
    }
    if (result != Result::Done) {
        fs::remove(temporary, error);
        return result;
    }
    DIAG_LOG(DF_FTP, DL_INFO, 0, "CMyFTP::Download %s from %s into %s", remoteName.c_str(), m_host.c_str(),
             localPath.c_str());
    return result;
}

CMyFTP::Result CMyFTP::List(const std::string& remoteFolder, std::vector<std::string>& names)
{
    names.clear();
    if (!m_connected)
        return Result::NotConnected;
    std::string folder = Relative(remoteFolder);
    if (!folder.empty() && folder.back() != '/')
        folder += '/';
    Listing listing;
    Prepare(Url(folder));
    curl_easy_setopt(m_curl.get(), CURLOPT_DIRLISTONLY, 1L);
    curl_easy_setopt(m_curl.get(), CURLOPT_WRITEFUNCTION, CollectListing);
    curl_easy_setopt(m_curl.get(), CURLOPT_WRITEDATA, &listing);
    Result result = Perform("List", folder.empty() ? std::string("/") : folder, false);
    if (listing.overflow) {
        m_lastError = "the listing is longer than " + std::to_string(kMaxListingBytes) + " bytes";
        return Result::TransferFailed;
    }
    if (result != Result::Done)
        return result;
    size_t start = 0;
    while (start < listing.text.size()) {
        size_t end = listing.text.find('\n', start);
        if (end == std::string::npos)
            end = listing.text.size();
        std::string name = listing.text.substr(start, end - start);
        if (!name.empty() && name.back() == '\r')
            name.pop_back();
        if (!name.empty())
            names.push_back(name);
        start = end + 1;
    }
    return result;
}

void CMyFTP::Disconnect()
{
    m_curl.reset();
    m_connected = false;
    // The password is not kept beyond the connection.
    std::fill(m_password.begin(), m_password.end(), '\0');
    m_password.clear();
}
