#pragma once
// The texts the router operations write for the command-line FTP client, and
// the file rules that keep them safe: a script holds a router password, so it
// is made readable by its owner alone, and a router's name, which comes from
// the network, names a file or folder only as one path component.
#include <optional>
#include <string>

class RouterScripts {
public:
    // The user name of the routers' FTP accounts.
    static constexpr const char* kUserName = "Brenik";
    // The user-profile settings of the two passwords (routers of the current
    // firmware, and the profiling account); their defaults are in the profile
    // key table.
    static constexpr const char* kLanguagePasswordKey = "Router FTP Password";
    static constexpr const char* kProfilingPasswordKey = "Router Profiling FTP Password";
    static constexpr const char* kLanguageScriptName = "UpgradeLang.txt";
    static constexpr const char* kLanguageBatchName = "UpgradeLang.sh";

    // The language-file upload: open, user, password, cd LANG, put En.lng,
    // each line ended by a line feed.
    static std::string LanguageUpload(const std::string& address, const std::string& password);
    // The shell script that runs the language-file script from its folder as
    // the program runs it.
    static std::string LanguageBatch();
    // The profiling extraction: the open line, then each line indented by a
    // blank and tabs; no line feed after the last.
    static std::string ProfilingExtraction(const std::string& address, const std::string& password);
    // "Profiling Data " + address + ".txt".
    static std::string ProfilingScriptName(const std::string& address);

    // The passwords as the user profile holds them.
    static std::string LanguagePassword();
    static std::string ProfilingPassword();

    // The name as one path component; none for an empty name, "." or "..",
    // or a name holding "/" or NUL.
    static std::optional<std::string> PathComponent(const std::string& name);
    // Writes text to path, created or truncated, readable and writable by its
    // owner only (also when the file was there before); false on any failure.
    static bool WriteOwnerOnly(const std::string& path, const std::string& text);
};
