#include "platform/FileTimes.h"

#include <fcntl.h>
#include <sys/stat.h>

namespace platform {

bool GetFileCreationTime(const std::string& path, int64_t& secondsSince1970)
{
    struct statx info {};
    if (statx(AT_FDCWD, path.c_str(), 0, STATX_BTIME | STATX_MTIME, &info) != 0)
        return false;
    // Not every file system keeps a birth time (tmpfs before 5.17, NFS, ...).
    if ((info.stx_mask & STATX_BTIME) != 0)
        secondsSince1970 = info.stx_btime.tv_sec;
    else if ((info.stx_mask & STATX_MTIME) != 0)
        secondsSince1970 = info.stx_mtime.tv_sec;
    else
        return false;
    return true;
}

} // namespace platform
