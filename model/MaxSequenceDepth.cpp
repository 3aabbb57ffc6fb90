#include "model/MaxSequenceDepth.h"

#include <mutex>

#include "model/ProcessGlobals.h"
#include "settings/UserProfile.h"

uint32_t gMaxSequenceDepth = kDefaultMaxSequenceDepth;

uint32_t ReadMaxSequenceDepthSetting()
{
    // The process globals come first, before the profile they guard is built.
    GetProcessGlobals();
    return GetUserProfile().GetUInt("Max Sequence Depth", kDefaultMaxSequenceDepth);
}

void LoadMaxSequenceDepth()
{
    static std::once_flag once;
    std::call_once(once, [] { gMaxSequenceDepth = ReadMaxSequenceDepthSetting(); });
}
