#pragma once
// Attaches the fake reader to the process-wide writer, so a test sees every
// log line that passes the filters, and hands it the lines held back so far.
#include <string>
#include <vector>

#include "tests/support/FakeDiagnosticReader.h"

FakeDiagnosticReader& TestReader();

// Attaches the test reader (once per process, when it also puts the filters in
// their reset state: every feature at level 2, no address filter), switches
// logging on and clears what the reader has seen so far.
FakeDiagnosticReader& CaptureLog();

// A fixture's first member, so that the test reader is attached before the
// members after it log anything: a writer already in use keeps its first reader.
struct CaptureLogFirst {
    CaptureLogFirst() { CaptureLog(); }
};

// Lines seen by the test reader that contain the text.
std::vector<std::string> LinesContaining(const std::string& text);
