#pragma once
// The system's message text of an error code, in place of FormatMessage with
// the system table; the error codes are errno values.
#include <string>

namespace platform {

// False, with text emptied, for a code the system has no message for.
bool GetErrorText(int code, std::string& text);

} // namespace platform
