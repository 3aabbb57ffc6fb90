/*
 * Keeps one process-wide upload poster with its owner, and passes drop requests to it.
 */
#include "ui/trees/UploadDropHook.h"

#include <utility>

namespace {

struct InstalledPoster {
    const void* owner = nullptr;
    UploadDropPoster poster;
};

InstalledPoster& Installed()
{
    // Built on first use, however early that comes.
    static InstalledPoster installed;
    return installed;
}

} // namespace

void SetUploadDropPoster(const void* owner, UploadDropPoster poster)
{
    Installed() = {owner, std::move(poster)};
}

void ClearUploadDropPoster(const void* owner)
{
    // An owner already replaced by a later one must not remove the later one's poster.
    if (Installed().owner == owner)
        Installed() = {};
}

bool PostUploadDropRequest(uint32_t liveRef, uint32_t designRef)
{
    // A copy: the poster may replace itself while it runs.
    const UploadDropPoster poster = Installed().poster;
    if (!poster)
        return false;
    poster(kUploadDropMessage, liveRef, designRef);
    return true;
}
