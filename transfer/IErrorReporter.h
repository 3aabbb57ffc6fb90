#pragma once
// What the diagnostic-package dialog reads and drives of the error reporter, so
// that the dialog's decisions can be followed with a scripted reporter.
#include <cstdint>
#include <string>
#include <vector>

#include "settings/ExclusionItem.h"

// The reporter's state numbers; the dialog shows a language text for each.
enum ErrorReportState : uint32_t {
    ERS_Starting = 0,
    ERS_Collecting = 1,
    ERS_Compressing = 2, // with the progress value in percent
    ERS_PackageBuilt = 3,
    ERS_Uploading = 4,
    ERS_Uploaded = 5,
    ERS_Mailing = 6, // the mail names the uploaded package
    ERS_Sent = 7,
    ERS_NoRepository = 8,
    ERS_ListFailed = 9,
    ERS_ZipFailed = 10,
    ERS_UploadFailed = 11, // from here on the package file is there
    ERS_MailFailed = 12,
    ERS_TransferSetupFailed = 13,
    ERS_UploadRefused = 14, // an address the transfer does not take
    ERS_MailRefused = 15,
    ERS_NotConfigured = 16, // the package is kept, not sent
};

class IErrorReporter {
public:
    virtual ~IErrorReporter() = default;
    // The profile's exclusions; with sendEverything they are ignored.
    virtual void SetExclusions(const std::vector<ExclusionItem>& items, bool sendEverything) = 0;
    virtual void SetDescription(const std::string& utf8) = 0;
    virtual void SetState(uint32_t state) = 0;
    // Builds and sends the package; runs on a worker thread.
    virtual void Run() = 0;
    // Read by the dialog while Run goes on.
    virtual uint32_t GetState() const = 0;
    virtual float GetProgress() const = 0;
    virtual std::string GetErrorText() const = 0;
    virtual std::string GetPackagePath() const = 0;
};
