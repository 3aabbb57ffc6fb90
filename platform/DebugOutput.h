#pragma once
// The debug-output sink: text for a developer watching the program, on stderr.
namespace platform {

void DebugOutput(const char* text);

// True while a debugger (any tracer) is attached to this process; the program
// then uses the developers' copies of its data files.
bool IsDebuggerAttached();

} // namespace platform
