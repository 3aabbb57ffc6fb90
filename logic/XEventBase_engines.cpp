// The engines of presence detection, constant light, open-loop scene recall,
// Light over Time and sun tracking.
#include "logic/XEventBase.h"

bool CXEventBase::ProcessPresenceDetection(const CXMsg* /*header*/, const WfmAction& /*record*/, Outgoing& /*out*/,
                                           bool /*actionable*/, bool& /*consumed*/, bool& /*notConsumed*/)
{
    // The presence-detection engine is not built yet: nothing is sent.
    return false;
}

bool CXEventBase::ProcessConstantLight(const CXMsg* /*header*/, const WfmAction& /*record*/, Outgoing& /*out*/,
                                       bool /*actionable*/, bool& /*consumed*/, bool& /*notConsumed*/)
{
    // The constant-light engine is not built yet: nothing is sent.
    return false;
}

bool CXEventBase::ProcessOpenLoopSceneRecall(const CXMsg* /*header*/, const WfmAction& /*record*/, Outgoing& /*out*/,
                                             bool /*actionable*/, bool& /*consumed*/, bool& /*notConsumed*/)
{
    // The open-loop scene-recall engine is not built yet: nothing is sent.
    return false;
}

bool CXEventBase::ProcessLightOverTime(const CXMsg* /*header*/, const WfmAction& /*record*/, Outgoing& /*out*/,
                                       bool /*actionable*/, bool& /*consumed*/, bool& /*notConsumed*/)
{
    // The Light over Time engine is not built yet: nothing is sent.
    return false;
}

bool CXEventBase::ProcessSunTracking(const CXMsg* /*header*/, const WfmAction& /*record*/, Outgoing& /*out*/,
                                     bool /*actionable*/, bool& /*consumed*/, bool& /*notConsumed*/)
{
    // The sun-tracking engine is not built yet: nothing is sent.
    return false;
}
