#pragma once
// strftime in the C locale, whatever locale the program runs in, so that month
// and day names ("Jan", "Monday") and the order of fields are always the
// English ones that stored files and the routers' texts use.
#include <cstddef>
#include <ctime>
#include <string>

namespace platform {

// The text of the fields in a buffer of bufferSize bytes, terminator included.
// Empty when the text does not fit (or the format is null).
std::string FormatTimeFields(const char* format, const std::tm& fields, size_t bufferSize);

} // namespace platform
