#pragma once
// A home of the process's own in a temporary folder, so that a test or
// benchmark program never touches the real home of whoever runs it: HOME and
// the machine profile folder point into it. Made before static initialisation
// (a constructor function of the program's main file) and removed after the
// last exit handler, once the process-wide profiles have written their last
// changes.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace temporaryhome {

inline char* Path()
{
    static char home[4096];
    return home;
}

inline void Make()
{
    char* home = Path();
    const char* temporary = std::getenv("TMPDIR");
    std::snprintf(home, 4096, "%s/tessary-home-XXXXXX", temporary != nullptr && temporary[0] == '/' ? temporary : "/tmp");
    if (mkdtemp(home) == nullptr) {
        home[0] = '\0';
        return;
    }
    char machine[4200];
    std::snprintf(machine, sizeof machine, "%s/machine", home);
    setenv("HOME", home, 1);
    for (const char* variable : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME",
                                 "XDG_DOCUMENTS_DIR"})
        unsetenv(variable);
    setenv("TESSARY_MACHINE_PROFILE_FOLDER", machine, 1);
}

inline void Remove()
{
    const char* home = Path();
    if (home[0] == '\0')
        return;
    std::error_code error;
    std::filesystem::remove_all(home, error);
}

} // namespace temporaryhome
