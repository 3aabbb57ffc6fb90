#include "platform/DebugOutput.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

namespace platform {

void DebugOutput(const char* text)
{
    if (text != nullptr)
        std::fputs(text, stderr);
}

bool IsDebuggerAttached()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("TracerPid:", 0) == 0)
            return std::strtol(line.c_str() + 10, nullptr, 10) != 0;
    }
    return false;
}

} // namespace platform
