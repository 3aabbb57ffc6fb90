/*
 * Starts one simulator process for each regular file of a folder and remembers the process
 * information, so that Close can end them later. Repeated runs add to the same list, but each run
 * returns only its own count.
 */
#include "ui/shell/RouterSimulators.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <system_error>

#include "foundation/CmdLine.h"
#include "foundation/Diagnostics.h"

uint32_t CRouterSimulators::Run(const std::string& folder, const std::string& program)
{
    std::error_code error;
    // With the error code a missing or unreadable folder does not throw here; it is logged and
    // counts as no simulators started.
    std::filesystem::directory_iterator entries(folder, error);
    if (error) {
        DIAG_LOG(0, DL_DETAIL, 0, "RunRouterSim - gle: %u\n", static_cast<unsigned>(error.value()));
        return 0;
    }
    // In name order, so the simulators are numbered the same at every run.
    std::vector<std::filesystem::path> files;
    for (const auto& entry : entries) {
        DIAG_LOG(0, DL_DETAIL, 0, "RunRouterSim - %s\n", entry.path().string().c_str());
        if (entry.is_regular_file(error))
            files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());
    uint32_t started = 0;
    for (const auto& file : files) {
        platform::ProcessInformation information;
        // Numbered by successful starts, not by files: if the second of three files fails to
        // start, the third gets "Router Simulation 2". Every run begins again at 1.
        const std::string title = "Router Simulation " + std::to_string(started + 1);
        if (CCmdLine::RunProgram({program, "-f", file.string()}, title, &information)) {
            m_Started.push_back(information);
            ++started;
        }
    }
    return started;
}

void CRouterSimulators::Close()
{
    for (const platform::ProcessInformation& simulator : m_Started) {
        // A failure is only logged, so the remaining simulators are still ended.
        if (!simulator.process.Terminate())
            DIAG_LOG(0, DL_DETAIL, 0, "RunRouterSimClose - TerminateProcess Failed: gle: %u\n",
                     static_cast<unsigned>(errno));
    }
}
