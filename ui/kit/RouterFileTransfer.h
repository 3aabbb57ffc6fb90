#pragma once
// Router file transfer as the program has it: an FTP script runs through the
// system's command-line FTP client on a thread of its own, so the window goes
// on; when the run did not succeed the user is told why (wrong password,
// connection refused, no answer) and a file the run fetched part-way is
// removed. The firmware upgrade is the modal CDlgFirmwareUpgrade.
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "transfer/FtpScriptRun.h"
#include "ui/kit/FileTransfer.h"

class CRouterFileTransfer : public IFileTransfer {
public:
    // How long one run may take before the client is ended.
    static constexpr uint32_t kRunTimeoutMs = 120000;

    CRouterFileTransfer() = default;
    // Ends the runs still going and waits for them.
    ~CRouterFileTransfer() override;
    CRouterFileTransfer(const CRouterFileTransfer&) = delete;
    CRouterFileTransfer& operator=(const CRouterFileTransfer&) = delete;

    bool UpgradeFirmware(const std::vector<CXNode*>& routers) override;
    bool RunScript(uint32_t address, const std::string& scriptPath, const std::string& folder,
                   const std::string& title) override;

    // Waits for every run started so far (tests, and the end of the program).
    void WaitForRuns();
    // The language id of the text that tells an outcome; 0 for success.
    static uint32_t OutcomeTextId(CFtpScriptRun::Outcome outcome);

private:
    void Finish(uint32_t address, const std::string& title, CFtpScriptRun::Outcome outcome);

    std::atomic<bool> m_bClosing{false};
    std::mutex m_mutex;
    std::vector<std::thread> m_runs;
};
