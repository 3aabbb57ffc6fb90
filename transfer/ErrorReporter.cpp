#include "transfer/ErrorReporter.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <system_error>
#include <utility>

#include <curl/curl.h>
#include <minizip/zip.h>

#include "foundation/Diagnostics.h"
#include "settings/Profile.h"
#include "transfer/CurlEasy.h"

namespace fs = std::filesystem;
using curleasy::CurlFailure;
using curleasy::CurlHandle;
using curleasy::CurlList;
using curleasy::PercentEncoded;

namespace {

constexpr const char* kMailServerKey = "Error reporting mail server";
constexpr const char* kMailRecipientKey = "Error reporting mail recipient";
constexpr const char* kUploadAddressKey = "Error reporting upload address";
constexpr const char* kAccountKey = "Error reporting account";
constexpr const char* kUserEmailKey = "Error reporting user email";
constexpr const char* kPackageFolder = "Temp";

// The excluded name as whole path components, so "Temp" leaves out "Temp/x"
// and "Design/Temp/y" but not "Temporary".
bool MatchesComponents(const std::string& relative, const std::string& name)
{
    if (name.empty())
        return false;
    for (size_t at = relative.find(name); at != std::string::npos; at = relative.find(name, at + 1)) {
        const size_t end = at + name.size();
        if ((at == 0 || relative[at - 1] == '/') && (end == relative.size() || relative[end] == '/'))
            return true;
    }
    return false;
}

constexpr uLong kUtf8NameFlag = 1u << 11;

// The entry's date: the file's last change, in local time as ZIP keeps it.
zip_fileinfo EntryInfo(const fs::path& path)
{
    zip_fileinfo info{};
    std::error_code error;
    const auto written = fs::last_write_time(path, error);
    if (error)
        return info;
    const std::time_t seconds = std::chrono::system_clock::to_time_t(std::chrono::file_clock::to_sys(written));
    std::tm local{};
    if (localtime_r(&seconds, &local) == nullptr || local.tm_year + 1900 < 1980)
        return info;
    info.tmz_date.tm_sec = static_cast<uInt>(local.tm_sec);
    info.tmz_date.tm_min = static_cast<uInt>(local.tm_min);
    info.tmz_date.tm_hour = static_cast<uInt>(local.tm_hour);
    info.tmz_date.tm_mday = static_cast<uInt>(local.tm_mday);
    info.tmz_date.tm_mon = static_cast<uInt>(local.tm_mon);
    info.tmz_date.tm_year = static_cast<uInt>(local.tm_year + 1900);
    return info;
}

std::string Trimmed(std::string text)
{
    while (!text.empty() && static_cast<unsigned char>(text.back()) <= ' ')
        text.pop_back();
    size_t first = 0;
    while (first < text.size() && static_cast<unsigned char>(text[first]) <= ' ')
        ++first;
    return text.substr(first);
}

struct TextSource {
    const std::string* text;
    size_t at = 0;
};

size_t ReadText(char* buffer, size_t size, size_t count, void* data)
{
    auto* source = static_cast<TextSource*>(data);
    const size_t n = std::min(size * count, source->text->size() - source->at);
    std::copy_n(source->text->data() + source->at, n, buffer);
    source->at += n;
    return n;
}

// The password comes from the user's netrc file for the account that the URL
// names (libcurl reads no netrc password for a name given as CURLOPT_USERNAME),
// and only the protocols the setting is meant for are followed.
void SetCommonOptions(CURL* curl, const ErrorReportService& service, const char* protocols, char* errorBuffer)
{
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorBuffer);
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, protocols);
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, protocols);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, 30L);
    curl_easy_setopt(curl, CURLOPT_NETRC, static_cast<long>(CURL_NETRC_OPTIONAL));
    if (!service.trustedCertificates.empty())
        curl_easy_setopt(curl, CURLOPT_CAINFO, service.trustedCertificates.c_str());
}

} // namespace

bool ErrorReportService::IsComplete() const
{
    return !mailServer.empty() && !mailRecipient.empty() && !uploadAddress.empty() && !account.empty();
}

ErrorReportService ErrorReportService::FromProfile(CProfile& profile)
{
    ErrorReportService service;
    service.mailServer = Trimmed(profile.GetString(kMailServerKey, ""));
    service.mailRecipient = Trimmed(profile.GetString(kMailRecipientKey, ""));
    service.uploadAddress = Trimmed(profile.GetString(kUploadAddressKey, ""));
    service.account = Trimmed(profile.GetString(kAccountKey, ""));
    return service;
}

CErrorReporter::CErrorReporter(std::string repository, ErrorReportService service, std::string userEmail)
    : m_repository(std::move(repository)), m_service(std::move(service)), m_userEmailSetting(std::move(userEmail))
{
}

void CErrorReporter::SetExclusions(const std::vector<ExclusionItem>& items, bool sendEverything)
{
    m_sendEverything = sendEverything;
    m_excluded.clear();
    for (const ExclusionItem& item : items) {
        std::string name = item.name;
        std::replace(name.begin(), name.end(), '\\', '/');
        while (!name.empty() && name.back() == '/')
            name.pop_back();
        while (!name.empty() && name.front() == '/')
            name.erase(0, 1);
        if (!name.empty())
            m_excluded.push_back(name);
    }
}

void CErrorReporter::SetDescription(const std::string& utf8) { m_description = utf8; }

std::string CErrorReporter::GetErrorText() const
{
    std::lock_guard lock(m_mutex);
    return m_errorText;
}

std::string CErrorReporter::GetPackagePath() const
{
    std::lock_guard lock(m_mutex);
    return m_packagePath;
}

bool CErrorReporter::IsExcluded(const std::string& relative) const
{
    if (m_sendEverything)
        return false;
    return std::any_of(m_excluded.begin(), m_excluded.end(),
                       [&relative](const std::string& name) { return MatchesComponents(relative, name); });
}

std::vector<std::string> CErrorReporter::CollectFiles() const
{
    std::vector<std::string> files;
    std::error_code error;
    const fs::path root(m_repository);
    const std::string package = GetPackagePath();
    // Links are not followed, so nothing outside the repository is packed.
    for (fs::recursive_directory_iterator it(root, fs::directory_options::skip_permission_denied, error), end;
         !error && it != end; it.increment(error)) {
        const std::string relative = it->path().lexically_relative(root).generic_string();
        if (IsExcluded(relative)) {
            if (it->is_directory(error))
                it.disable_recursion_pending();
            continue;
        }
        if (it->is_symlink(error) || !it->is_regular_file(error))
            continue;
        if (!package.empty() && it->path() == fs::path(package))
            continue;
        files.push_back(relative);
    }
    std::sort(files.begin(), files.end());
    return files;
}

bool CErrorReporter::WritePackage(const std::vector<std::string>& files)
{
    const std::string path = GetPackagePath();
    zipFile zip = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
    if (zip == nullptr) {
        Fail(ERS_ZipFailed, "Cannot create " + path);
        return false;
    }
    std::vector<char> buffer(64 * 1024);
    bool ok = true;
    for (size_t i = 0; ok && i < files.size(); ++i) {
        m_progress.store(100.0f * static_cast<float>(i) / static_cast<float>(files.size()));
        std::ifstream in(fs::path(m_repository) / files[i], std::ios::binary);
        if (!in) {
            // A file that went away or cannot be read is left out.
            DiagLog(DF_INFO, DL_WARNING, 0, "Error report: cannot read %s", files[i].c_str());
            continue;
        }
        zip_fileinfo info = EntryInfo(fs::path(m_repository) / files[i]);
        // The names are UTF-8, and the entry says so.
        if (zipOpenNewFileInZip4_64(zip, files[i].c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                                    Z_DEFAULT_COMPRESSION, 0, -MAX_WBITS, DEF_MEM_LEVEL, Z_DEFAULT_STRATEGY, nullptr,
                                    0, 0, kUtf8NameFlag, 1) != ZIP_OK) {
            ok = false;
            break;
        }
        while (ok && in) {
            in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
            const auto n = static_cast<unsigned>(in.gcount());
            if (n > 0 && zipWriteInFileInZip(zip, buffer.data(), n) != ZIP_OK)
                ok = false;
        }
        if (zipCloseFileInZip(zip) != ZIP_OK)
            ok = false;
    }
    if (zipClose(zip, nullptr) != ZIP_OK)
        ok = false;
    if (!ok) {
        Fail(ERS_ZipFailed, "Cannot write " + path);
        return false;
    }
    m_progress.store(100.0f);
    return true;
}

bool CErrorReporter::IsValidEmail(const std::string& address)
{
    const size_t at = address.find('@');
    if (at == std::string::npos || at == 0 || at + 1 >= address.size() || address.find('@', at + 1) != std::string::npos)
        return false;
    const std::string domain = address.substr(at + 1);
    if (domain.find('.') == std::string::npos || domain.front() == '.' || domain.back() == '.')
        return false;
    for (const char c : address) {
        const auto u = static_cast<unsigned char>(c);
        if (u <= ' ' || u >= 0x7F || c == '<' || c == '>' || c == '(' || c == ')' || c == ',' || c == ';' ||
            c == ':' || c == '"' || c == '[' || c == ']' || c == '\\')
            return false;
    }
    return true;
}

std::string CErrorReporter::UrlForLog(const std::string& url)
{
    const size_t scheme = url.find("://");
    if (scheme == std::string::npos)
        return url;
    const size_t hostStart = scheme + 3;
    const size_t pathStart = url.find('/', hostStart);
    const size_t at = url.rfind('@', pathStart == std::string::npos ? std::string::npos : pathStart);
    if (at == std::string::npos || at < hostStart)
        return url;
    return url.substr(0, hostStart) + url.substr(at + 1);
}

std::string CErrorReporter::UrlWithAccount(const std::string& url, const std::string& account)
{
    const size_t scheme = url.find("://");
    if (account.empty() || scheme == std::string::npos)
        return url;
    std::string name = url.substr(0, scheme);
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (name == "file")
        return url;
    const size_t hostStart = scheme + 3;
    const size_t authorityEnd = std::min(url.find_first_of("/?#", hostStart), url.size());
    if (url.find('@', hostStart) < authorityEnd)
        return url;
    return url.substr(0, hostStart) + PercentEncoded(account) + "@" + url.substr(hostStart);
}

std::string CErrorReporter::BuildMailMessage() const
{
    std::string body;
    // Every line of the description ends in CRLF, whatever the edit gave.
    std::string line;
    auto endLine = [&body, &line]() {
        body += line;
        body += "\r\n";
        line.clear();
    };
    for (size_t i = 0; i < m_description.size(); ++i) {
        const char c = m_description[i];
        if (c == '\r') {
            if (i + 1 < m_description.size() && m_description[i + 1] == '\n')
                ++i;
            endLine();
        } else if (c == '\n') {
            endLine();
        } else {
            line += c;
        }
    }
    if (!line.empty())
        endLine();

    const std::string package = fs::path(GetPackagePath()).filename().string();
    std::string message;
    message += "To: <" + m_service.mailRecipient + ">\r\n";
    message += "From: <" + m_service.account + ">\r\n";
    if (!m_userEmail.empty())
        message += "Reply-To: <" + m_userEmail + ">\r\n";
    message += "Subject: Diagnostic package " + package + "\r\n";
    message += "MIME-Version: 1.0\r\n";
    message += "Content-Type: text/plain; charset=UTF-8\r\n";
    message += "Content-Transfer-Encoding: 8bit\r\n";
    message += "\r\n";
    message += body;
    message += "\r\n";
    message += "Package: " + package + "\r\n";
    if (!m_userEmail.empty())
        message += "User e-mail: " + m_userEmail + "\r\n";
    return message;
}

bool CErrorReporter::ErrorReportMailSender()
{
    m_userEmail.clear();
    if (IsValidEmail(m_userEmailSetting))
        m_userEmail = m_userEmailSetting;
    else
        DiagLog(DF_INFO, DL_WARNING, 0,
                "Your user e-mail is not valid. Please set a valid e-mail to receive error notifications.");
    if (!IsValidEmail(m_service.account) || !IsValidEmail(m_service.mailRecipient)) {
        Fail(ERS_MailRefused, "The service's mail addresses are not valid");
        return false;
    }

    CurlHandle curl(curl_easy_init());
    if (!curl) {
        Fail(ERS_TransferSetupFailed, "Cannot start a mail transfer");
        return false;
    }
    char errorBuffer[CURL_ERROR_SIZE] = {};
    SetCommonOptions(curl.get(), m_service, "smtps", errorBuffer);
    const std::string message = BuildMailMessage();
    TextSource source{&message};
    const std::string from = "<" + m_service.account + ">";
    CurlList recipients(curl_slist_append(nullptr, ("<" + m_service.mailRecipient + ">").c_str()));
    const std::string url = UrlWithAccount(m_service.mailServer, m_service.account);
    curl_easy_setopt(curl.get(), CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl.get(), CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_ALL));
    curl_easy_setopt(curl.get(), CURLOPT_MAIL_FROM, from.c_str());
    curl_easy_setopt(curl.get(), CURLOPT_MAIL_RCPT, recipients.get());
    curl_easy_setopt(curl.get(), CURLOPT_READFUNCTION, ReadText);
    curl_easy_setopt(curl.get(), CURLOPT_READDATA, &source);
    curl_easy_setopt(curl.get(), CURLOPT_UPLOAD, 1L);
    const CURLcode code = curl_easy_perform(curl.get());
    if (code != CURLE_OK) {
        Fail(code == CURLE_UNSUPPORTED_PROTOCOL || code == CURLE_URL_MALFORMAT ? ERS_MailRefused : ERS_MailFailed,
             "Mail to " + UrlForLog(m_service.mailServer) + " failed: " + CurlFailure(code, errorBuffer));
        return false;
    }
    return true;
}

bool CErrorReporter::UploadPackage()
{
    const std::string path = GetPackagePath();
    std::string url = m_service.uploadAddress;
    if (!url.empty() && url.back() == '/')
        url += fs::path(path).filename().string();
    FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        Fail(ERS_UploadFailed, "Cannot read " + path);
        return false;
    }
    std::unique_ptr<FILE, int (*)(FILE*)> closer(file, std::fclose);
    CurlHandle curl(curl_easy_init());
    if (!curl) {
        Fail(ERS_TransferSetupFailed, "Cannot start an upload");
        return false;
    }
    char errorBuffer[CURL_ERROR_SIZE] = {};
    SetCommonOptions(curl.get(), m_service, "ftp,ftps,file", errorBuffer);
    std::error_code error;
    const auto size = fs::file_size(path, error);
    const std::string login = UrlWithAccount(url, m_service.account);
    curl_easy_setopt(curl.get(), CURLOPT_URL, login.c_str());
    curl_easy_setopt(curl.get(), CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(curl.get(), CURLOPT_READDATA, file);
    if (!error)
        curl_easy_setopt(curl.get(), CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(size));
    // The account's password must not cross the network in clear: an FTP
    // server that offers no TLS gets no login.
    curl_easy_setopt(curl.get(), CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_ALL));
    const CURLcode code = curl_easy_perform(curl.get());
    if (code != CURLE_OK) {
        Fail(code == CURLE_UNSUPPORTED_PROTOCOL || code == CURLE_URL_MALFORMAT ? ERS_UploadRefused : ERS_UploadFailed,
             "Upload to " + UrlForLog(url) + " failed: " + CurlFailure(code, errorBuffer));
        return false;
    }
    return true;
}

void CErrorReporter::Fail(uint32_t state, const std::string& text)
{
    {
        std::lock_guard lock(m_mutex);
        m_errorText = text;
    }
    DiagLog(DF_INFO, DL_ERROR, 0, "Error report: %s", text.c_str());
    m_state.store(state);
}

void CErrorReporter::Run()
{
    static const bool curlReady = curleasy::GlobalReady();

    m_state.store(ERS_Collecting);
    std::error_code error;
    if (m_repository.empty() || !fs::is_directory(m_repository, error)) {
        Fail(ERS_NoRepository, "No repository folder " + m_repository);
        return;
    }
    const fs::path folder = fs::path(m_repository) / kPackageFolder;
    fs::create_directories(folder, error);
    char stamp[32];
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    // A package kept from an earlier run in the same second is not overwritten.
    std::string path = (folder / (std::string("DiagnosticPackage-") + stamp + ".zip")).string();
    for (int n = 2; fs::exists(path, error); ++n)
        path = (folder / (std::string("DiagnosticPackage-") + stamp + "-" + std::to_string(n) + ".zip")).string();
    {
        std::lock_guard lock(m_mutex);
        m_packagePath = path;
    }
    const std::vector<std::string> files = CollectFiles();
    if (files.empty()) {
        Fail(ERS_ListFailed, "No files to pack in " + m_repository);
        return;
    }

    m_progress.store(0.0f);
    m_state.store(ERS_Compressing);
    if (!WritePackage(files))
        return;
    m_state.store(ERS_PackageBuilt);
    DiagLog(DF_INFO, DL_INFO, 0, "Error report: package %s holds %zu files", GetPackagePath().c_str(), files.size());

    if (!m_service.IsComplete()) {
        Fail(ERS_NotConfigured, "The service's addresses are not set; the package is kept as " + GetPackagePath());
        return;
    }
    if (!curlReady) {
        Fail(ERS_TransferSetupFailed, "The transfer library cannot start");
        return;
    }
    m_state.store(ERS_Uploading);
    if (!UploadPackage())
        return;
    m_state.store(ERS_Uploaded);
    m_state.store(ERS_Mailing);
    if (!ErrorReportMailSender())
        return;
    DiagLog(DF_INFO, DL_INFO, 0, "Error report: package sent");
    m_state.store(ERS_Sent);
}
