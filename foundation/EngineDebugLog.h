#pragma once
// Two printf-style traces for developers, unfiltered and never shown to users:
// one appends to the engine's log file, the other goes to the debug output.
//
// The log file is <folder>/log.txt, opened and closed for every call. The folder
// is $ORLO_LOG_PATH/Tarvon when that variable is set and not empty, else
// Brenik/Orlo/Logs/Tarvon in the user's data folder ($XDG_DATA_HOME, else
// ~/.local/share); it is created when missing. No line end is added: end the
// text with "\n". Any thread may call; lines of concurrent calls may interleave.

// A null format writes nothing; a file that cannot be opened, or an empty text,
// is a failed check and writes nothing.
void EngineFileLog(const char* format, ...) __attribute__((format(printf, 1, 2)));

// A null format does nothing.
void EngineDebugOutput(const char* format, ...) __attribute__((format(printf, 1, 2)));
