#pragma once
// Attaches the fake reader to the process-wide writer, so a test sees every
// log line that passes the filters, and hands it the lines held back so far.
#include <string>
#include <vector>

#include "tests/support/FakeDiagnosticReader.h"

FakeDiagnosticReader& TestReader();

// Attaches the test reader when the writer has no reader yet, and then puts
// the filters in their reset state (every feature at level 2, no address
// filter); keeps what the reader has seen. Whatever in a test attaches the
// writer's reader first (a system root does when it is built), it must be the
// test reader: a writer keeps its first reader, and a test that reads the log
// would otherwise see nothing of it, or only after some other test ran first.
void AttachTestReader();

// Attaches the test reader as above, switches logging on and clears what the
// reader has seen so far.
FakeDiagnosticReader& CaptureLog();

// A fixture's first member, so that the test reader is attached before the
// members after it log anything: a writer already in use keeps its first reader.
struct CaptureLogFirst {
    CaptureLogFirst() { CaptureLog(); }
};

// A base that attaches the test reader before the bases and members after it
// are built (the stand-in system root puts it first).
struct TestReaderFirst {
    TestReaderFirst() { AttachTestReader(); }
};

// Lines seen by the test reader that contain the text.
std::vector<std::string> LinesContaining(const std::string& text);
