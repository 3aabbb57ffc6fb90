#include "model/MaxSequenceDepth.h"

uint32_t ReadMaxSequenceDepthSetting()
{
    // TODO(user profile): return GetUserProfile().GetUInt("Max Sequence Depth", kDefaultMaxSequenceDepth)
    // once the user profile exists; reading it then builds the profile if nothing has yet.
    return kDefaultMaxSequenceDepth;
}

const uint32_t gMaxSequenceDepth = ReadMaxSequenceDepthSetting();
