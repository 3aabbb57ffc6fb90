#pragma once
// One run of a router FTP script through the system's command-line FTP client
// (Debian's "ftp", started as "ftp -i -n -v"). The script reaches the client on
// its standard input, never on its command line, so its password shows in no
// process list; nothing of the script or of the client's output that holds the
// password is logged.
//
// The scripts are written for a client that asks for the user name and the
// password after "open"; this client logs in only through its "user" command,
// so the line after "open" becomes "user NAME", whose password prompt reads the
// next line. Lines reach the client without their leading blanks and tabs, and
// a "quit" ends the script when it has none.
#include <atomic>
#include <cstdint>
#include <string>

class CFtpScriptRun {
public:
    enum class Outcome {
        Done,              // every command the script gave was carried out
        LoginRefused,      // the router refused the user name or the password
        ConnectionRefused, // the router refused the connection or closed it at once
        NoAnswer,          // nothing answered at the address, or the run did not end in time
        TransferFailed,    // logged in, but a file could not be sent or fetched
        ClientMissing,     // the FTP client could not be started
    };

    // The script as this client reads it.
    static std::string ClientScript(const std::string& script);
    // What the client's output (standard output and error together) tells.
    static Outcome Classify(const std::string& output);
    // A short English name of the outcome, for log lines.
    static const char* OutcomeName(Outcome outcome);

    // Runs the client in folder with the script on its standard input and waits
    // for it, at most timeoutMs (then the client is ended and the outcome is
    // NoAnswer). output, when given, gets what the client printed. When cancel
    // turns true the client is ended within a fraction of a second.
    static Outcome Run(const std::string& script, const std::string& folder, uint32_t timeoutMs,
                       std::string* output = nullptr, const std::atomic<bool>* cancel = nullptr);
    // The client's program name; tests may put another on the PATH.
    static constexpr const char* kClient = "ftp";
};
