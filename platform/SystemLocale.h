#pragma once
// The system's locale name in the Windows form, language and region joined by
// a hyphen ("de-CH"), in place of GetSystemDefaultLocaleName.
#include <string>

namespace platform {

// Taken from LC_ALL, LC_MESSAGES or LANG, the first that is set and not empty:
// "de_CH.UTF-8@euro" gives "de-CH". False, with name emptied, when none is set
// or the locale is the plain "C" or "POSIX" one, which names no language.
bool GetSystemLocaleName(std::string& name);

} // namespace platform
