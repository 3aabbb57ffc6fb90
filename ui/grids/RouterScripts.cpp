#include "ui/grids/RouterScripts.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "settings/ProfileKeys.h"
#include "settings/UserProfile.h"
#include "transfer/FtpScriptRun.h"

std::string RouterScripts::LanguageUpload(const std::string& address, const std::string& password)
{
    return "open " + address + "\n" + kUserName + "\n" + password + "\ncd LANG\nput En.lng\n";
}

std::string RouterScripts::LanguageBatch()
{
    // What the program runs (CFtpScriptRun): the client with its options and
    // the script on its standard input, the user name given as the client's
    // "user" command and a closing "quit"; from the folder that holds the
    // script and the language file. The password stays in the script alone.
    return std::string("#!/bin/sh\n") + "cd \"$(dirname \"$0\")\" || exit 1\n" +
           "{ IFS= read -r open; IFS= read -r name; printf '%s\\nuser %s\\n' \"$open\" \"$name\"; cat; "
           "printf 'quit\\n'; } < " +
           kLanguageScriptName + " | " + CFtpScriptRun::kClient + " -i -n -v\n";
}

std::string RouterScripts::ProfilingExtraction(const std::string& address, const std::string& password)
{
    const std::string indent = " " + std::string(13, '\t');
    const std::string userIndent = " " + std::string(12, '\t') + "   ";
    return "open " + address + "\n" + userIndent + kUserName + "\n" + indent + password + "\n" + indent +
           "binary\n" + indent + "put memory.bin\n" + indent + "get \"memory.bin 00300000,001E8480\" \"profiler_" +
           address + ".bin\"\n" + indent + "quit";
}

std::string RouterScripts::ProfilingScriptName(const std::string& address)
{
    return "Profiling Data " + address + ".txt";
}

std::string RouterScripts::LanguagePassword()
{
    return GetUserProfile().GetString(kLanguagePasswordKey, ProfileKeyDefaultText(ProfileId::kUser, kLanguagePasswordKey));
}

std::string RouterScripts::ProfilingPassword()
{
    return GetUserProfile().GetString(kProfilingPasswordKey,
                                      ProfileKeyDefaultText(ProfileId::kUser, kProfilingPasswordKey));
}

std::optional<std::string> RouterScripts::PathComponent(const std::string& name)
{
    if (name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos ||
        name.find('\0') != std::string::npos)
        return std::nullopt;
    return name;
}

bool RouterScripts::WriteOwnerOnly(const std::string& path, const std::string& text)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return false;
    // A file that was there keeps its mode through open: narrow it before writing.
    bool ok = ::fchmod(fd, 0600) == 0;
    size_t written = 0;
    while (ok && written < text.size()) {
        const ssize_t n = ::write(fd, text.data() + written, text.size() - written);
        if (n < 0 && errno == EINTR)
            continue;
        ok = n > 0;
        if (ok)
            written += static_cast<size_t>(n);
    }
    ok = ::close(fd) == 0 && ok;
    return ok;
}
