#include "platform/DebugOutput.h"

#include <cstdio>

namespace platform {

void DebugOutput(const char* text)
{
    if (text != nullptr)
        std::fputs(text, stderr);
}

} // namespace platform
