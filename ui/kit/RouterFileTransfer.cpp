#include "ui/kit/RouterFileTransfer.h"

#include <QCoreApplication>
#include <QMetaObject>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "foundation/Diagnostics.h"
#include "foundation/IPv4.h"
#include "foundation/Lang.h"
#include "ui/kit/AppMainWindow.h"
#include "ui/kit/DlgFirmwareUpgrade.h"

namespace {

constexpr uint32_t kTitleText = 3367;
// The name beside a fetched file under which its earlier copy waits for the run's end.
constexpr const char* kKeptSuffix = ".previous";

// The local names of the script's "get" lines (the second word, with or without
// double quotes), relative to folder.
std::vector<std::string> FetchedFiles(const std::string& script, const std::string& folder)
{
    std::vector<std::string> files;
    std::istringstream in(script);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string word;
        if (!(words >> word) || word != "get")
            continue;
        std::vector<std::string> names;
        words >> std::ws;
        while (names.size() < 2 && words.peek() != EOF) {
            std::string name;
            if (words.peek() == '"') {
                words.get();
                std::getline(words, name, '"');
            } else {
                words >> name;
            }
            names.push_back(name);
            words >> std::ws;
        }
        if (names.size() == 2 && !names[1].empty())
            files.push_back(names[1].front() == '/' ? names[1] : folder + "/" + names[1]);
    }
    return files;
}

} // namespace

CRouterFileTransfer::~CRouterFileTransfer()
{
    m_bClosing = true;
    WaitForRuns();
}

bool CRouterFileTransfer::UpgradeFirmware(const std::vector<CXNode*>& routers)
{
    CDlgFirmwareUpgrade dialog(routers, GetAppMainWindow().DialogParent());
    if (dialog.Model().Rows().empty()) {
        DIAG_LOG(DF_INFO, DL_WARNING, 0, "CRouterFileTransfer::UpgradeFirmware - none of the %u node(s) is a router",
                 static_cast<unsigned>(routers.size()));
        return false;
    }
    dialog.exec();
    return true;
}

bool CRouterFileTransfer::RunScript(uint32_t address, const std::string& scriptPath, const std::string& folder,
                                    const std::string& title)
{
    // The script is read now: its writer may delete it once the run started.
    std::ifstream in(scriptPath, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    if (!in) {
        DIAG_LOG(DF_INFO, DL_ERROR, 0, "%s for %s: the script cannot be read", title.c_str(),
                 IPv4Text(IPv4(NetU32(address))).c_str());
        return false;
    }
    const std::string script = text.str();
    // A file the run fetches is written in place by the client: one that was
    // there is set aside and put back if the run fails, so a failed run leaves
    // neither a part of the new file nor the loss of the old one.
    std::vector<std::string> fetched = FetchedFiles(script, folder);
    std::vector<std::string> keptAside;
    for (const std::string& path : fetched) {
        std::error_code error;
        if (std::filesystem::exists(path, error)) {
            std::filesystem::rename(path, path + kKeptSuffix, error);
            if (!error)
                keptAside.push_back(path);
        }
    }
    DIAG_LOG(DF_INFO, DL_INFO, 0, "%s for %s: the FTP client starts", title.c_str(),
             IPv4Text(IPv4(NetU32(address))).c_str());
    std::lock_guard<std::mutex> guard(m_mutex);
    m_runs.emplace_back([this, address, script, folder, title, fetched, keptAside] {
        const CFtpScriptRun::Outcome outcome = CFtpScriptRun::Run(script, folder, kRunTimeoutMs, nullptr, &m_bClosing);
        const bool done = outcome == CFtpScriptRun::Outcome::Done;
        std::error_code error;
        if (!done) {
            for (const std::string& path : fetched)
                std::filesystem::remove(path, error);
        }
        for (const std::string& path : keptAside) {
            if (done)
                std::filesystem::remove(path + kKeptSuffix, error);
            else
                std::filesystem::rename(path + kKeptSuffix, path, error);
        }
        Finish(address, title, outcome);
    });
    return true;
}

void CRouterFileTransfer::WaitForRuns()
{
    for (;;) {
        std::thread run;
        {
            std::lock_guard<std::mutex> guard(m_mutex);
            if (m_runs.empty())
                return;
            run = std::move(m_runs.front());
            m_runs.erase(m_runs.begin());
        }
        if (run.joinable())
            run.join();
    }
}

uint32_t CRouterFileTransfer::OutcomeTextId(CFtpScriptRun::Outcome outcome)
{
    switch (outcome) {
    case CFtpScriptRun::Outcome::Done: return 0;
    case CFtpScriptRun::Outcome::LoginRefused: return 3368;
    case CFtpScriptRun::Outcome::ConnectionRefused: return 3369;
    case CFtpScriptRun::Outcome::NoAnswer: return 3370;
    case CFtpScriptRun::Outcome::TransferFailed: return 3371;
    case CFtpScriptRun::Outcome::ClientMissing: return 3372;
    }
    return 3371;
}

void CRouterFileTransfer::Finish(uint32_t address, const std::string& title, CFtpScriptRun::Outcome outcome)
{
    const std::string router = IPv4Text(IPv4(NetU32(address)));
    // The outcome only: the client's output may hold the script's password.
    DIAG_LOG(DF_INFO, outcome == CFtpScriptRun::Outcome::Done ? DL_INFO : DL_WARNING, 0, "%s for %s: %s",
             title.c_str(), router.c_str(), CFtpScriptRun::OutcomeName(outcome));
    const uint32_t textId = OutcomeTextId(outcome);
    QCoreApplication* application = QCoreApplication::instance();
    if (textId == 0 || application == nullptr)
        return;
    // The texts are read in the user-interface thread, which may change the language.
    QMetaObject::invokeMethod(
        application,
        [title, router, textId] {
            GetAppMainWindow().ShowMessageBox(GetLang().GetText(kTitleText), title,
                                              GetLang().GetText(textId) + "\n" + router, 0x30);
        },
        Qt::QueuedConnection);
}
