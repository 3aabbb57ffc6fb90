#pragma once
// The error reporter: zips the repository (less the excluded files and folders,
// unless everything is to be sent) into a diagnostic package, mails the user's
// description to the maker's service and uploads the package there. The
// service's addresses and account are settings without a built-in value; until
// they are set the package is built and kept, and the run ends in
// ERS_NotConfigured. The account's password is never a setting: libcurl takes
// it from the user's netrc file (the account being the URL's user), so it is
// neither stored here nor logged.
#include <atomic>
#include <mutex>
#include <string>
#include <vector>

#include "transfer/IErrorReporter.h"

class CProfile;

struct ErrorReportService {
    std::string mailServer;    // "smtps://host[:port]"
    std::string mailRecipient; // the service's address
    std::string uploadAddress; // "ftp://host/folder/" (or ftps://, file://)
    std::string account;       // the login on both; also the mail's sender
    // A PEM file of the certificates the service's own are checked against;
    // empty: the system's store.
    std::string trustedCertificates;
    // Both addresses and the account are needed to send.
    bool IsComplete() const;
    // From the user profile's "Error reporting ..." entries.
    static ErrorReportService FromProfile(CProfile& profile);
};

class CErrorReporter final : public IErrorReporter {
public:
    // repository: the folder that is packed; userEmail: the profile's
    // "Error reporting user email" (checked before use).
    CErrorReporter(std::string repository, ErrorReportService service, std::string userEmail);

    void SetExclusions(const std::vector<ExclusionItem>& items, bool sendEverything) override;
    void SetDescription(const std::string& utf8) override;
    void SetState(uint32_t state) override { m_state.store(state); }
    void Run() override;
    uint32_t GetState() const override { return m_state.load(); }
    float GetProgress() const override { return m_progress.load(); }
    std::string GetErrorText() const override;
    std::string GetPackagePath() const override;

    // The files the package takes, relative to the repository, in name order.
    std::vector<std::string> CollectFiles() const;
    // The whole mail, headers and CRLF lines, with the description in its body.
    std::string BuildMailMessage() const;
    // A plain address, safe in a mail header: one "@", no spaces or controls.
    static bool IsValidEmail(const std::string& address);
    // The URL with any "user:password@" taken out, for the log.
    static std::string UrlForLog(const std::string& url);
    // The URL with the account as its user, percent-encoded, so that libcurl
    // takes that login's password from the netrc file. A URL that names a user
    // of its own, and a file URL, are left as they are.
    static std::string UrlWithAccount(const std::string& url, const std::string& account);

private:
    bool IsExcluded(const std::string& relative) const;
    bool WritePackage(const std::vector<std::string>& files);
    // The step that mails the report; ErrorReportMailSender reads the user's
    // address once, logging when it is not valid.
    bool ErrorReportMailSender();
    bool UploadPackage();
    void Fail(uint32_t state, const std::string& text);

    const std::string m_repository;
    const ErrorReportService m_service;
    const std::string m_userEmailSetting;
    std::string m_userEmail; // the checked address, "" when not valid
    std::string m_description;
    std::vector<std::string> m_excluded;
    bool m_sendEverything = false;

    std::atomic<uint32_t> m_state{ERS_Starting};
    std::atomic<float> m_progress{0.0f};
    mutable std::mutex m_mutex; // guards the two texts below
    std::string m_errorText;
    std::string m_packagePath;
};
