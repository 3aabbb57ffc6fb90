#pragma once
// The development commands that start one router simulator per file of a
// folder and end them again. Each simulator is started from its program and
// arguments apart, so a file name is never read as a command.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/ProcessStart.h"

class CRouterSimulators {
public:
    // Starts "program -f <file>" for every regular file in the folder; the count started.
    uint32_t Run(const std::string& folder, const std::string& program);
    // Ends every simulator started so far; the list is kept, as a second call
    // finds them ended.
    void Close();
    size_t Count() const { return m_Started.size(); }
    const std::vector<platform::ProcessInformation>& Started() const { return m_Started; }

private:
    std::vector<platform::ProcessInformation> m_Started;
};
