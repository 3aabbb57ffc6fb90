#include "platform/ErrorText.h"

#include <cstring>

namespace platform {

bool GetErrorText(int code, std::string& text)
{
    // strerror would make up "Unknown error N"; FormatMessage fails for such a
    // code instead, and so does this. strerrordesc_np also keeps no buffer, so
    // any thread may call it.
    const char* description = ::strerrordesc_np(code);
    if (description == nullptr) {
        text.clear();
        return false;
    }
    text = description;
    return true;
}

} // namespace platform
