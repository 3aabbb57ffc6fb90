#pragma once
// The debug-output sink: text for a developer watching the program, on stderr.
namespace platform {

void DebugOutput(const char* text);

} // namespace platform
