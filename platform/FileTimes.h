#pragma once
// File times in place of the creation time that Windows keeps for every file.
#include <cstdint>
#include <string>

namespace platform {

// The creation (birth) time of the file or folder in seconds since 1970-01-01
// UTC, where the file system records one; else its last modification time.
// False, with the output untouched, when the path cannot be read.
bool GetFileCreationTime(const std::string& path, int64_t& secondsSince1970);

} // namespace platform
