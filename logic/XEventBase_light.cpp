// Constant light: closed-loop regulation from light-sensor readings, its
// open-loop variant fed by a polled input, and the open-loop scene recall
// that picks a scene from a reading.
//
// Times are ticks (hundredths); the direct proportion is signed, 0 meaning
// the scene's own level, -25600 the minimum and +25600 the maximum.
#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "foundation/Diagnostics.h"
#include "foundation/Observer.h"
#include "foundation/TickClock.h"
#include "logic/XEventBase.h"
#include "logic/XEvents.h"
#include "model/BigSceneType.h"

namespace {

constexpr const char* kModule = "XEventBase";
constexpr uint32_t kFeatureConstantLight = 0x40000A;
constexpr uint32_t kFeatureSceneRecall = 0x10000A;

// CL states.
constexpr uint8_t kInactive = 0;
// The state is kept as a raw number in the transient byte kTrEngineState. The four waiting states
// (1 to 4) sit out a settling time before readings may steer the output, and only kRegulating
// computes new levels.
constexpr uint8_t kAfterInCallScene = 1;
constexpr uint8_t kAfterInModifier = 2;
constexpr uint8_t kAfterOutCallScene = 3;
constexpr uint8_t kAfterOutModifier = 4;
constexpr uint8_t kRegulating = 5;
constexpr uint8_t kLightsOff = 6;

// Action codes.
constexpr uint8_t kCallSceneFixed = 14;
constexpr uint8_t kCallSceneConstant = 15;
constexpr uint8_t kOff = 18;
constexpr uint8_t kPirRetrigger = 39;
constexpr uint8_t kLightSensorResult = 42;
constexpr uint8_t kDirectProportionSlide = 51;
constexpr uint8_t kDirectLevelOther = 37;
constexpr uint8_t kDirectCT = 87;

// Scene targets with a meaning of their own.
constexpr uint8_t kTargetLastLevel = 253;
constexpr uint8_t kTargetNone = 254;
constexpr uint8_t kNoReading = 255;

// Proportions count 256 to the percent, so 25600 is 100% and the logs divide by 256. In a message
// the value is shifted by this range: 25600 stands for proportion 0 and 51200 for the maximum.
constexpr int32_t kProportionRange = 25600;
// Ten seconds, the floor under a scene's or modifier's own fade time, so that a reading taken
// while the lamps still move is not regulated on.
constexpr uint32_t kMinSettling = 1000;
constexpr uint32_t kOpenLoopSettling = 25;
constexpr uint32_t kPollInterval = 500;
// 1.5 seconds. A reading outside the dead band that comes sooner than this after the last
// processed one is dropped.
constexpr uint32_t kTooFrequent = 150;
constexpr uint32_t kLightsOffAfter = 12000;
// Serves both as the cap on the time credited to one step and as the divisor of that step, so a
// gap of 120 s or more yields the full step and no more.
constexpr uint32_t kMaxStepSeconds = 120;
// 4 x 256, which is 4% of output. It applies only when both rates are 1.
constexpr int32_t kSlowStepLimit = 1024;
constexpr size_t kMaxReadings = 10;

// The open-loop curve: the share of output between neighbouring scene targets.
constexpr int32_t kOpenLoopBands[11][2] = {{99, 80}, {80, 70}, {70, 60}, {60, 50}, {50, 40}, {40, 30},
                                           {30, 20}, {20, 10}, {10, 5},  {5, 2},   {2, 1}};

const char* CLStateName(uint8_t state)
{
    switch (state) {
    case kInactive:
        return "inactive";
    case kAfterInCallScene:
        return "delay after in group call scene";
    case kAfterInModifier:
        return "delay after in group modifier";
    case kAfterOutCallScene:
        return "delay after out group call scene";
    case kAfterOutModifier:
        return "delay after out group modifier";
    case kRegulating:
        return "regulating";
    case kLightsOff:
        return "lights off";
    default:
        return "unknown";
    }
}

bool OneOf(uint8_t code, std::initializer_list<uint8_t> codes)
{
    return std::find(codes.begin(), codes.end(), code) != codes.end();
}

bool InRange(uint8_t code, uint8_t first, uint8_t last)
{
    return code >= first && code <= last;
}

// A record without a fade carries kNone, which must not enter the settling calculation as if it
// were a duration.
uint32_t FadeOrZero(uint32_t fade)
{
    return fade == WfmAction::kNone ? 0 : fade;
}

// A reading of a light sensor's message on the 0-200 scale.
// The scene-called flag: a 16-bit word at bytes 40-41.
bool SceneCalledFlag(const CXEventBase& entry)
{
    // Either byte being non-zero counts as set, while the setter writes only the second byte and
    // zeroes the first.
    return (entry.GetTransientByte(CXEventBase::kTrCLSceneCalled) |
            entry.GetTransientByte(CXEventBase::kTrCLSceneCalled + 1)) != 0;
}

void SetSceneCalledFlag(CXEventBase& entry, bool on)
{
    entry.SetTransientByte(CXEventBase::kTrCLSceneCalled, 0, false);
    entry.SetTransientByte(CXEventBase::kTrCLSceneCalled + 1, on ? 1 : 0, false);
}

// Scales 0-254 to 0-200, so 127 gives 100 and 254 gives 200. The cap has to come before the cast
// to one byte: 400 scales to 314, which would otherwise wrap to 58.
uint8_t SensorReading(uint16_t value)
{
    return static_cast<uint8_t>(std::min<uint32_t>(uint32_t{value} * 200 / 254, 200));
}

} // namespace

// Gives the largest deviation allowed in either direction, scaled by percentage over reference
// percentage. With 50 over 100 it is 12800, and with 100 over 50 it is 51200, which is why the
// outgoing level is capped again later. A reference of 0 is raised to 1 to avoid dividing by zero.
int32_t CXEventBase::CLProportionLimit() const
{
    const uint32_t reference = std::max<uint32_t>(GetReferencePercentage(), 1);
    return static_cast<int32_t>(uint32_t{GetPercentage()} * kProportionRange / reference);
}

// Returns the reading to act on, either the record's own or a running mean when several sensors
// report to the group. It changes the stored source and window, so it must run once per record.
// Example with last source A: B sends 120 and starts a fresh window, giving 120; A then sends 100,
// giving the mean 110; a second message in a row from A returns to single readings.
uint8_t CXEventBase::TakeLightReading(const WfmAction& record, bool sceneRecall)
{
    const uint32_t feature = sceneRecall ? kFeatureSceneRecall : kFeatureConstantLight;
    const uint8_t reading = SensorReading(record.GetValue());
    const uint32_t source = record.GetSource();
    if (source != m_CLLastSource) {
        DIAG_LOG(feature, DL_DETAIL, 0,
                 sceneRecall ? "\x1b" "31mOLSR Light Sensor Result more than one sensor sending to this in group"
                             : "\x1b" "31mCL Light Sensor Result more than one sensor sending to this in group");
        // The window is emptied only on entering averaging, so values left from an earlier spell
        // do not mix in, while later changes of source keep adding to it.
        if (!m_bCLMultiSource) {
            m_CLReadings.clear();
            m_bCLMultiSource = true;
        }
        m_CLLastSource = source;
    } else {
        m_bCLMultiSource = false;
    }
    if (!m_bCLMultiSource) {
        DIAG_LOG(feature, DL_DETAIL, 0,
                 sceneRecall ? "\x1b" "34mOLSR Individual Light Reading %d" : "\x1b" "34mCL single reading from single source %d",
                 static_cast<int>(reading));
        return reading;
    }
    // Dropping the oldest value first keeps a sliding window of at most ten. The push that follows
    // guarantees that the division below has at least one value.
    if (m_CLReadings.size() >= kMaxReadings)
        m_CLReadings.erase(m_CLReadings.begin());
    m_CLReadings.push_back(reading);
    uint32_t sum = 0;
    for (uint8_t one : m_CLReadings)
        sum += one;
    const auto mean = static_cast<uint8_t>(sum / m_CLReadings.size());
    DIAG_LOG(feature, DL_DETAIL, 0,
             sceneRecall ? "\x1b" "34mOLSR Combined Light Reading %d" : "\x1b" "34mCL averaged reading from multiple sources %d",
             static_cast<int>(mean));
    return mean;
}

// Picks the loop variant by action code: 84 runs open loop, the rest closed loop. Both end in
// RunConstantLight, which receives the message code separately from the record so that a polled
// value can be passed off as a sensor result.
bool CXEventBase::ProcessConstantLight(const CXMsg* /*header*/, const WfmAction& record, Outgoing& out,
                                       bool actionable, bool& consumed, bool& notConsumed)
{
    if (GetActionCode() != 84)
        return RunConstantLight(record, out, static_cast<uint8_t>(record.GetScene() & 0xFF), false, actionable,
                                consumed, notConsumed);

    // Open loop: the reading comes from a polled input every 5 s.
    DIAG_LOG(kFeatureConstantLight, DL_DETAIL, 0,
             "\x1b" "34mCXEventBase::Process() WFM_OpenLoopConstantLight In Group %ld Out Group %ld %d",
             static_cast<long>(GroupOf(record.GetScene())), static_cast<long>(GroupOf(GetAction())),
             record.IsForced() ? 1 : 0);
    const uint16_t input = static_cast<uint16_t>(GetInputSource() & 0xFFFF);
    // Without a polled input, or for a record that is not forced, the record is handled by its own
    // code, still with the open-loop rules.
    if (input == 0 || !record.IsForced())
        return RunConstantLight(record, out, static_cast<uint8_t>(record.GetScene() & 0xFF), true, actionable,
                                consumed, notConsumed);
    // The next poll is armed before the input is read, so an invalid value skips one round and
    // does not end the polling.
    if (GetContainerQueue() != nullptr) // reports a missing container
        ArmTimer(kPollInterval);
    uint16_t value = 0xFFFF;
    CXEvents* container = EngineContainer();
    const bool valid = container != nullptr && container->GetPolledInput(input, value);
    DIAG_LOG(kFeatureConstantLight, DL_DETAIL, 0,
             "\x1b" "35mCXEventBase::Process() WFM_OpenLoopConstantLight PolledInputID=%d Valid=%d PolledValue=%d",
             static_cast<int>(input), valid ? 1 : 0, static_cast<int>(value));
    if (!valid)
        return false;
    // The polled value goes into a copy and the caller's record stays untouched. It is later
    // scaled like a sensor's value, from 0-254 to 0-200.
    WfmAction polled = record;
    polled.SetValue(value);
    // A poll does not wait for settling: any other state, lights off included, is turned to
    // regulating first. The -1 equals no level that can be sent (the lowest is 256 or a positive
    // sum), so the next computed level is not suppressed as a repeat.
    if (GetTransientByte(kTrEngineState) != kRegulating) {
        SetTransientByte(kTrEngineState, kRegulating, false);
        m_CLPreviousProportionSent = -1;
    }
    return RunConstantLight(polled, out, kLightSensorResult, true, actionable, consumed, notConsumed);
}

// Handles one record in four steps: classify the code, update the proportion, prepare a mirror for
// the out group, then move the state. State and proportion are worked on in local variables, so
// each exit has to write back what may have changed. At most one message leaves, at the very end.
// The result tells whether the state changed.
bool CXEventBase::RunConstantLight(const WfmAction& record, Outgoing& out, uint8_t code, bool openLoop,
                                   bool actionable, bool& consumed, bool& notConsumed)
{
    const uint32_t in = record.GetScene();
    const uint32_t action = GetAction();
    const uint16_t actionGroup = GroupOf(action);
    const bool inGroup = GroupOf(in) == GroupOf(GetTrigger());
    const uint8_t stateBefore = GetTransientByte(kTrEngineState);
    const uint32_t now = NowTicks();

    DIAG_LOG(kFeatureConstantLight, DL_WARNING, 0,
             "\x1b" "35mCXEventBase::Process() WFM_ConstantLight In Group:%ld Out Group:%ld State:%s Target:%d",
             static_cast<long>(GroupOf(in)), static_cast<long>(actionGroup), CLStateName(stateBefore),
             static_cast<int>(GetTransientByte(kTrCLTarget)));

    uint8_t state = stateBefore;
    int32_t proportion = static_cast<int32_t>(GetTransientWord(kTrCLDirectProportion));
    // While the entry is not actionable, each record in a waiting state pushes the settling end
    // ten seconds ahead. The engine therefore resumes only after a quiet spell once it is
    // actionable again.
    if (!actionable) {
        switch (state) {
        case kAfterInCallScene:
        case kAfterInModifier:
        case kAfterOutCallScene:
        case kAfterOutModifier:
            SetTransientWord(kTrSettlingEnd, now + kMinSettling, false);
            break;
        case kRegulating:
        case kLightsOff:
            // Regulation falls back to the waiting state it was entered from, so it must pass the
            // settling check again before it steers. The proportion reached so far is handed to
            // the container for the action group.
            state = GetTransientByte(kTrEnginePrevious);
            if (CXEvents* container = EngineContainer())
                container->ShareCLDirectProportion(actionGroup, proportion);
            break;
        case kInactive:
            break;
        default:
            ReportAssert(kModule, __LINE__);
            break;
        }
    }

    // ---- First: classify ----
    const uint8_t incoming = code;
    bool treatAs14 = false;
    const BigSceneType inWord(in);
    // A special code (Off, Minimum, ...) is no scene of its own.
    const uint8_t scene = inWord.IsOrdinaryScene() ? inWord.GetScene() : 0xFF;
    // A fixed scene call or an off ends regulation. Both continue as code 14, while the original
    // code is kept aside for the mirror.
    if (code == kCallSceneFixed || code == kOff) {
        notConsumed = true;
        treatAs14 = true;
    } else if (code == kCallSceneConstant) {
        if (scene != 0xFF)
            SetTransientByte(kTrLastScene, scene, false);
        // The test for 12 and above also catches 0xFF, the mark for a special code, before it
        // could be used as a scene index. A target of 254 means that the scene is not regulated,
        // so it is treated as a plain scene call.
        if (scene >= 12 || GetConstantLightTargetLevel(scene) == kTargetNone)
            treatAs14 = true;
    } else if (OneOf(code, {28, 36, 37}) || InRange(code, 47, 55)) {
        // A value of 0 with one of these codes counts as switching off and so ends regulation too.
        if (record.GetValue() == 0)
            treatAs14 = true;
    } else if (OneOf(code, {20, 29, 30, 31, kPirRetrigger, 67}) || InRange(code, 42, 46)) {
        // regulation input
    } else {
        DIAG_LOG(kFeatureConstantLight, DL_DETAIL, 0,
                 "\x1b" "31mCXEventBase::Process() WFM_ConstantLight unhandled SysXAction message type %d",
                 static_cast<int>(code));
        // The state is stored even for an unhandled code, because the check for a non-actionable
        // entry may already have changed it.
        SetTransientByte(kTrEngineState, state, false);
        return state != stateBefore;
    }
    if (treatAs14) {
        // On leaving a constant light scene the current target is kept as the last level, which a
        // later scene with target 253 takes up again. Clearing the flag makes this happen once per
        // call: a second off in a row finds it cleared and leaves the saved level alone.
        if (SceneCalledFlag(*this) && inGroup) {
            SetSceneCalledFlag(*this, false);
            SetTransientByte(kTrCLLastLevel, GetTransientByte(kTrCLTarget), false);
        }
        code = kCallSceneFixed;
    }

    // ---- Second: the proportion ----
    const int32_t limit = CLProportionLimit();
    // Relative steps are signed 16-bit values: 0xFF00 reads as -256, one percent down. The
    // absolute codes further down use the unsigned value, since 51200 would turn negative here.
    const int32_t value = static_cast<int16_t>(record.GetValue());
    if (OneOf(code, {14, 15, 36, 37, 49, 50, 54, 55, 67})) {
        // Scene calls and direct levels start again from the scene's own level in closed loop.
        // Open loop keeps the proportion it has reached.
        if (!openLoop)
            proportion = 0;
    } else if (OneOf(code, {20, 29, 30, 31, 43, 44, 45, 46})) {
        int32_t step = value;
        // These codes carry their direction themselves, so the sign of the value is ignored: code
        // 30 with 2560 lowers the proportion by 10% and so does -2560. Codes 20 and 31 use the
        // value's own sign.
        if (OneOf(code, {29, 43, 45}))
            step = std::abs(value);
        else if (OneOf(code, {30, 44, 46}))
            step = -std::abs(value);
        proportion = std::clamp(proportion + step, -limit, limit);
    } else if (OneOf(code, {28, 47, 48, 51, 52, 53})) {
        // Absolute values are shifted back to the signed scale: 38400 becomes +12800, half way
        // between the scene's level and the maximum, if the limit allows it.
        proportion = std::clamp(static_cast<int32_t>(record.GetValue()) - kProportionRange, -limit, limit);
    }

    // ---- Third: mirror to the out group ----
    bool mirror = false;
    if (OneOf(code, {14, 15, 20, 28, 29, 30, 31, 36, 37, 67}) || InRange(code, 43, 55)) {
        notConsumed = true;
        // Only records of the in group are mirrored, and only to a different group. With equal
        // groups the message would return to the group it came from.
        if (inGroup && actionGroup != GroupOf(in)) {
            // The record goes over whole, with the code it came with: a level
            // of 0 stays an off rather than becoming a scene call.
            out.payload = record;
            out.payload.SetRecursionCounter(static_cast<uint8_t>(record.GetRecursionCounter() + 1));
            out.parameter = incoming;
            // The test uses the code as received, so a level of 0 that was reclassified as a scene
            // call is still marked as not routable. Scene calls and offs keep the routing setting
            // of the record.
            if (OneOf(incoming, {20, 28, 29, 30, 31, 36, 37}) || InRange(incoming, 43, 55))
                out.payload.SetRoutable(false);
            mirror = true;
        }
    } else if (code == kLightSensorResult) {
        consumed = true;
    } else {
        // Of the codes accepted above, only the PIR retrigger gets here. It moves neither the
        // state nor the proportion by itself and sends nothing.
        SetTransientByte(kTrEngineState, state, false);
        SetTransientWord(kTrCLDirectProportion, static_cast<uint32_t>(proportion), false);
        return state != stateBefore;
    }
    // The group comes from the action, and the lower 16 bits, with block, scene and code, from the
    // incoming word.
    const uint32_t mirrorWord = (uint32_t{actionGroup} << 16) | (in & 0xFFFFu);

    // Scenes 13-16 have no lights-off level of their own.
    const auto lightsOffOf = [&](uint8_t sceneIndex) -> uint8_t {
        // Open loop takes the target of the first scene as its lights-off level. In closed loop
        // 200 is the top of the reading scale, so a scene given that value cannot be found too
        // bright and does not switch the lights off.
        if (openLoop)
            return GetConstantLightTargetLevel(0);
        return sceneIndex < 12 ? GetLightsOffLevel(sceneIndex) : 200;
    };
    const auto settle = [&](uint32_t settling) { SetTransientWord(kTrSettlingEnd, now + settling, false); };
    // A fade of 3000 ticks settles for 30 s, while a fade of 200 or none settles for the minimum
    // of 10 s.
    const uint32_t fadeSettling = std::max(FadeOrZero(record.GetFadeTime()), kMinSettling);

    // ---- Fourth: the state ----
    bool send = mirror;
    uint32_t sendWord = mirrorWord;
    if (code == kCallSceneFixed) {
        state = kInactive;
        SetTransientByte(kTrEnginePrevious, kInactive, false);
    } else if (code == kCallSceneConstant) {
        // A scene call from outside the in group affects an engine that is already running but
        // does not start an inactive one.
        if (inGroup || state != kInactive) {
            const uint8_t previous = state;
            state = kAfterInCallScene;
            const uint32_t settling = openLoop ? kOpenLoopSettling : fadeSettling;
            DIAG_LOG(kFeatureConstantLight, DL_DETAIL, 0, "\x1b" "34mCL Call Scene Constant Light => Settling Time %d",
                     static_cast<int>(settling));
            settle(settling);
            SetSceneCalledFlag(*this, true);
            const uint8_t target = GetConstantLightTargetLevel(scene);
            // The scene's settings are remembered as they were at the call, so that later readings
            // can tell when the configuration has been edited.
            SetTransientByte(kTrCLTargetAtCall, target, false);
            SetTransientByte(kTrCLLightsOffAtCall, lightsOffOf(scene), false);
            if (inGroup) {
                if (target == kTargetLastLevel) {
                    // The saved level is restored only when coming from inactive. An engine that
                    // is already running keeps its current target, which is the more recent one.
                    if (previous == kInactive) {
                        SetTransientByte(kTrCLTarget, GetTransientByte(kTrCLLastLevel), false);
                        DIAG_LOG(kFeatureConstantLight, DL_DETAIL, 0,
                                 "\x1b" "34mCL Call Scene Constant Light => Delay After Call Scene. Target = last level %d",
                                 static_cast<int>(GetTransientByte(kTrCLLastLevel)));
                    }
                } else if (target != kTargetNone) {
                    SetTransientByte(kTrCLTarget, target, false);
                    DIAG_LOG(kFeatureConstantLight, DL_DETAIL, 0,
                             "\x1b" "34mCL Call Scene Constant Light => Delay After Call Scene. Target = scene level %d",
                             static_cast<int>(target));
                }
            }
        }
    } else if (OneOf(code, {36, 37, 49, 50, 54, 55})) {
        // A direct level outside the in group takes the lamps over, so regulation stops. One in
        // the in group waits to adopt the resulting light as the target, and does so even if the
        // engine was inactive.
        if (!inGroup) {
            state = kInactive;
        } else {
            state = kAfterInModifier;
            DIAG_LOG(kFeatureConstantLight, DL_DETAIL, 0, "\x1b" "34mCL Constant Light => Direct Level Settling Time %d",
                     static_cast<int>(fadeSettling));
            settle(fadeSettling);
        }
    } else if (OneOf(code, {20, 28, 29, 30, 31}) || InRange(code, 43, 48) || InRange(code, 51, 53)) {
        // Unlike a direct level, a relative change or proportion does not wake an inactive engine.
        if (state != kInactive) {
            // The two states differ in what follows settling: after a change in the in group the
            // measured light becomes the new target, after one elsewhere the old target stays.
            state = inGroup ? kAfterInModifier : kAfterOutModifier;
            DIAG_LOG(kFeatureConstantLight, DL_DETAIL, 0,
                     "\x1b" "34mCL Constant Light => Modifier Or Proportion Settling Time %d",
                     static_cast<int>(fadeSettling));
            settle(fadeSettling);
        }
    } else if (code == kLightSensorResult) {
        // ---- The light reading ----
        const uint8_t previousReading = GetTransientByte(kTrLightReading);
        const uint8_t lastScene = GetTransientByte(kTrLastScene);
        // An edited target or lights-off level takes effect with the next reading, without a new
        // scene call. As long as the settings are unchanged, a target adopted from a modifier is
        // left alone.
        if (state == kRegulating && lastScene < 16) {
            const uint8_t target = GetConstantLightTargetLevel(lastScene);
            const uint8_t lightsOff = lightsOffOf(lastScene);
            if (target != GetTransientByte(kTrCLTargetAtCall) || lightsOff != GetTransientByte(kTrCLLightsOffAtCall)) {
                SetTransientByte(kTrCLTargetAtCall, target, false);
                SetTransientByte(kTrCLLightsOffAtCall, lightsOff, false);
                // 253 and 254 are markers, not light levels, so they must not overwrite the live
                // target.
                if (target != kTargetLastLevel && target != kTargetNone)
                    SetTransientByte(kTrCLTarget, target, false);
                DIAG_LOG(kFeatureConstantLight, DL_WARNING, 0,
                         "\x1b" "34mCL Call Scene Constant Light => Delay After Call Scene. Target = scene level %d",
                         static_cast<int>(target));
            }
        }
        const uint8_t latest = TakeLightReading(record, false);
        if (latest != previousReading) {
            SetTransientByte(kTrLightReading, latest, false);
            NotifyObservers(ONT_UpdateNodeTransient, 0);
        }

        const uint32_t settlingEnd = GetTransientWord(kTrSettlingEnd);
        // Taking the difference as a signed number keeps the comparison right when the tick
        // counter wraps: an end of 0xFFFFFFF0 and a present time of 5 give 21 ticks past the end.
        const bool settled = static_cast<int32_t>(now - settlingEnd) > 0;
        if ((state == kAfterInCallScene || state == kAfterOutCallScene) && settled && actionable) {
            // This is the state that regulation falls back to if the entry stops being actionable.
            SetTransientByte(kTrEnginePrevious, state, false);
            state = kRegulating;
            m_CLPreviousProportionSent = -1;
            DIAG_LOG(kFeatureConstantLight, DL_DETAIL, 0,
                     "\x1b" "34mCL reached end of settling time after scene call, changing to regulating");
        } else if ((state == kAfterInModifier || state == kAfterOutModifier) && settled && actionable) {
            SetTransientByte(kTrEnginePrevious, state, false);
            // The light that the user's change produced is what regulation holds from now on. If
            // the sensor reads 90 after settling, 90 becomes the target.
            if (state == kAfterInModifier)
                SetTransientByte(kTrCLTarget, latest, false);
            state = kRegulating;
            m_CLPreviousProportionSent = -1;
            DIAG_LOG(kFeatureConstantLight, DL_DETAIL, 0,
                     "\x1b" "34mCL reached end of settling time after modifier, changing to regulating as target level %d",
                     static_cast<int>(GetTransientByte(kTrCLTarget)));
        }

        const int32_t target = GetTransientByte(kTrCLTarget);
        const uint32_t lastMessage = GetTransientWord(kTrLastLightMessage);
        DIAG_LOG(kFeatureConstantLight, DL_DETAIL, 0,
                 "\x1b" "34mCL Light Sensor Result %d From %ld Target %d Change %ld Time %ld second(s), Direct Proportion %ld",
                 static_cast<int>(latest), static_cast<long>(record.GetSource()), static_cast<int>(target),
                 static_cast<long>(std::abs(int32_t{previousReading} - int32_t{latest})),
                 static_cast<long>(static_cast<int32_t>(now - GetTransientWord(kTrSettlingEnd)) / 100),
                 static_cast<long>(proportion));

        const int32_t deadBand = GetDeadBand();
        // The lights return only when the reading is below the target by more than the dead band:
        // with target 100 and band 5, at 94 or less. Regulation then runs on this same reading.
        if (state == kLightsOff && int32_t{latest} < target - deadBand) {
            state = kRegulating;
            m_CLPreviousProportionSent = -1;
            DIAG_LOG(kFeatureConstantLight, DL_DETAIL, 0, "\x1b" "34mCL Light Sensor Result Returning To Regulating");
        }

        // The regulation's message: a direct proportion to the action group.
        const auto prepare = [&](uint16_t level) {
            // Turns the outgoing message into a direct proportion for the action's group and
            // block, replacing the mirror address. Nothing leaves until the send flag is set as
            // well.
            out.payload.SetFadeTime(record.GetFadeTime());
            out.payload.SetValue(level);
            out.payload.SetRoutable(false);
            out.parameter = kDirectProportionSlide;
            sendWord = (action & 0xFFFFFF00u) | kDirectProportionSlide;
        };

        if (state == kRegulating) {
            const int32_t lightsOffLevel = GetTransientByte(kTrCLLightsOffAtCall);
            const bool tooBright = int32_t{latest} > lightsOffLevel;
            // The settling end doubles as the start of the two-minute count: while the room is not
            // too bright at minimum output, it is moved up to the present at each reading.
            const bool longSettled = static_cast<int32_t>(now - GetTransientWord(kTrSettlingEnd)) >
                                     static_cast<int32_t>(kLightsOffAfter);
            // Open loop counts as being at minimum throughout, so there only brightness and time
            // decide on lights off.
            const bool atMin = openLoop || proportion <= -kProportionRange;
            DIAG_LOG(kFeatureConstantLight, DL_DETAIL, 0,
                     "\x1b" "34mm_CLLatestLightLevel %d > m_CLLightsOffLevelWhenLastSceneCalled %d",
                     static_cast<int>(latest), static_cast<int>(lightsOffLevel));
            DIAG_LOG(kFeatureConstantLight, DL_DETAIL, 0, "\x1b" "34mLinksGTime %lX, Get_CLEndOfSettlingTime() %lX",
                     static_cast<unsigned long>(now), static_cast<unsigned long>(GetTransientWord(kTrSettlingEnd)));
            DIAG_LOG(kFeatureConstantLight, DL_DETAIL, 0,
                     "\x1b" "34mLinksGTime - Get_CLEndOfSettlingTime() > 2 minutes %ld > %ld",
                     static_cast<long>(static_cast<int32_t>(now - GetTransientWord(kTrSettlingEnd))),
                     static_cast<long>(kLightsOffAfter));
            DIAG_LOG(kFeatureConstantLight, DL_DETAIL, 0,
                     "\x1b" "34mGet_CLDirectProportion() %ld <= -PROPORTION_RANGE/2 %ld", static_cast<long>(proportion),
                     static_cast<long>(-kProportionRange));
            DIAG_LOG(kFeatureConstantLight, DL_DETAIL, 0, "\x1b" "34mbright %d when at min %d for a while %d",
                     tooBright ? 1 : 0, atMin ? 1 : 0, longSettled ? 1 : 0);

            if (tooBright && longSettled && atMin) {
                DIAG_LOG(kFeatureConstantLight, DL_WARNING, 0, "\x1b" "34mCL Light Sensor Result Turning Lights Off");
                state = kLightsOff;
                settle(0);
                // Level 0 stands for off here. Regulation itself does not go below 256, which
                // keeps the two apart.
                prepare(0);
                send = true;
            } else {
                // The two-minute count runs only while too bright at minimum output.
                if (!(tooBright && atMin))
                    settle(0);
                // Negative means too dark and positive too bright, in units of the 0-200 reading
                // scale. It stays 0, and so changes nothing, if no open-loop span contains the
                // reading.
                int64_t change = 0;
                if (!openLoop) {
                    change = int32_t{latest} - target;
                } else {
                    DIAG_LOG(kFeatureConstantLight, DL_DETAIL, 0, "\x1b" "34mm_CLLatestLightLevel %d",
                             static_cast<int>(latest));
                    const int64_t percentage = GetPercentage();
                    for (int i = 0; i <= 10; ++i) {
                        const int64_t a = GetConstantLightTargetLevel(static_cast<uint32_t>(i));
                        const int64_t b = GetConstantLightTargetLevel(static_cast<uint32_t>(i + 1));
                        // Two scenes with the same target leave no span to share out.
                        if (a == b)
                            continue;
                        // Targets may rise or fall from scene to scene, hence the minimum and
                        // maximum. The loop does not stop at a match, so for a reading on the
                        // border of two spans the later one decides.
                        if (latest < std::min(a, b) || latest > std::max(a, b))
                            continue;
                        const int64_t h = kOpenLoopBands[i][0] * percentage / 100;
                        const int64_t l = kOpenLoopBands[i][1] * percentage / 100;
                        // Interpolates within the band, in 256ths of a percent. With targets a =
                        // 100 and b = 50, reading 75, percentage 100 and the first band (99, 80):
                        // 19 x 25 x 256 / 50 + 256 = 2688.
                        const int64_t ideal = (h - l) * (a - latest) * 256 / (a - b) + (100 - h) * 256;
                        // Converts the gap between the last level sent and the ideal to the
                        // reading scale, so the same dead band serves both loops. A last level of
                        // 12800 against 2688 gives 79, which is too bright.
                        change = (m_CLPreviousProportionSent - ideal) * 200 / kProportionRange;
                        DIAG_LOG(kFeatureConstantLight, DL_DETAIL, 0,
                                 "\x1b" "34mm_CLPreviousProportionSent %5d, CLIdealProportionToSend %5d",
                                 static_cast<int>(m_CLPreviousProportionSent), static_cast<int>(ideal));
                    }
                    DIAG_LOG(kFeatureConstantLight, DL_DETAIL, 0, "\x1b" "34mDifference %ld", static_cast<long>(change));
                }

                // The dead band includes both ends. Such a reading still updates the time of the
                // last light message below.
                if (change >= -deadBand && change <= deadBand) {
                    DIAG_LOG(kFeatureConstantLight, DL_DETAIL, 0, "\x1b" "34mCL Light Sensor Result => Proportion unchanged");
                } else if (now - lastMessage < kTooFrequent) {
                    DIAG_LOG(kFeatureConstantLight, DL_DETAIL, 0,
                             "\x1b" "34mCL Light Sensor Result discarded because too frequent");
                    // This exit leaves the time of the last light message alone, so the gap keeps
                    // growing. With readings every 100 ticks, the one at 100 is dropped and the
                    // one at 200 is used.
                    SetTransientByte(kTrEngineState, state, false);
                    SetTransientWord(kTrCLDirectProportion, static_cast<uint32_t>(proportion), false);
                    return state != stateBefore;
                } else {
                    prepare(0);
                    const int64_t dt = std::min<uint32_t>((now - lastMessage) / 100, kMaxStepSeconds);
                    // The step grows with the seconds since the last message: at 100% and 30 s it
                    // is 100 x 30 x 25600 / 100 / 120 = 6400, or 25% of output.
                    int64_t step = int64_t{GetPercentage()} * dt * kProportionRange / 100 / kMaxStepSeconds;
                    // The rates are read as signed bytes. A positive rate multiplies the step, a
                    // negative one divides it and 0 leaves it alone: a step of 6400 becomes 19200
                    // at rate 3 and 3200 at rate -2.
                    const auto upRate = static_cast<int8_t>(GetUpRate());
                    const auto downRate = static_cast<int8_t>(GetDownRate());
                    if (upRate == 1 && downRate == 1 && step > kSlowStepLimit) {
                        step = kSlowStepLimit;
                        DIAG_LOG(kFeatureConstantLight, DL_DETAIL, 0,
                                 change < 0 ? "\x1b" "34mCL Light Sensor Result limiting step to plus 4%%"
                                            : "\x1b" "34mCL Light Sensor Result limiting step to minus 4%%");
                    }
                    const auto scaled = [&](int8_t rate) {
                        if (rate > 0)
                            return step * rate;
                        return rate < 0 ? step / -int64_t{rate} : step;
                    };
                    if (change < 0) {
                        // The rate applies only when the reading is more than 10 units off. Closer
                        // to the target the plain step is used.
                        if (change < -10)
                            step = scaled(upRate);
                        DIAG_LOG(kFeatureConstantLight, DL_DETAIL, 0,
                                 "\x1b" "34mCL Light Sensor Result => It's too dark, m_CLDirectProportion=%ld/%ld%%, "
                                 "ScaledStep=%ld (%d), TimeSinceLastLightMessage=%ld",
                                 static_cast<long>(proportion), static_cast<long>(proportion / 256),
                                 static_cast<long>(step), static_cast<int>(step / 256), static_cast<long>(dt));
                        proportion = static_cast<int32_t>(std::clamp<int64_t>(proportion + step, -limit, limit));
                    } else {
                        if (change > 10)
                            step = scaled(downRate);
                        DIAG_LOG(kFeatureConstantLight, DL_DETAIL, 0,
                                 "\x1b" "34mCL Light Sensor Result => It's too bright, m_CLDirectProportion=%ld/%ld%%, "
                                 "ScaledStep=%ld (%d), TimeSinceLastLightMessage=%ld",
                                 static_cast<long>(proportion), static_cast<long>(proportion / 256),
                                 static_cast<long>(step), static_cast<int>(step / 256), static_cast<long>(dt));
                        proportion = static_cast<int32_t>(std::clamp<int64_t>(proportion - step, -limit, limit));
                    }
                    // Shifts the signed proportion to the message scale and bounds it there. The
                    // upper bound matters when the limit exceeds the range, and the lower one
                    // keeps 256 as the dimmest level, since 0 switches off.
                    int32_t level = proportion + kProportionRange;
                    if (proportion > kProportionRange)
                        level = 2 * kProportionRange;
                    else if (proportion <= -kProportionRange)
                        level = 256;
                    DIAG_LOG(kFeatureConstantLight, DL_DETAIL, 0,
                             change < 0 ? "\x1b" "34mCL Light Sensor Result => increase to Direct Proportion %ld %d"
                                        : "\x1b" "34mCL Light Sensor Result => reduce to Direct Proportion %ld %d",
                             static_cast<long>(level), static_cast<int>(level / 256));
                    DIAG_LOG(kFeatureConstantLight, DL_DETAIL, 0, "Proportion(%u) != (%u) m_CLPreviousProportionSent",
                             static_cast<unsigned>(level), static_cast<unsigned>(m_CLPreviousProportionSent));
                    // A proportion held at its limit gives the same level each time, and this
                    // keeps it from being sent again.
                    if (level != m_CLPreviousProportionSent) {
                        m_CLPreviousProportionSent = level;
                        prepare(static_cast<uint16_t>(level));
                        // The fade lasts as long as the gap between readings, with a minimum of 8
                        // s: 30 s gives 3000 ticks. The lamps thus move gradually instead of
                        // jumping at each reading.
                        out.payload.SetFadeTime(static_cast<uint32_t>(std::max<int64_t>(dt * 100, 800)));
                        send = true;
                    }
                }
            }
        } else {
            DIAG_LOG(kFeatureConstantLight, state == kLightsOff ? DL_DETAIL : DL_WARNING, 0,
                     state == kLightsOff ? "\x1b" "34mCL Light Sensor Result => Lights Off"
                                         : "\x1b" "34mCL Light Sensor Result => Settling");
        }
        // Readings taken during settling or with the lights off count as well, so the first
        // regulating step is measured from the latest reading and not from the scene call.
        SetTransientWord(kTrLastLightMessage, now, false);
    }

    SetTransientByte(kTrEngineState, state, false);
    SetTransientWord(kTrCLDirectProportion, static_cast<uint32_t>(proportion), false);
    const bool changed = state != stateBefore;
    // An action or mirror word with group 0 has no destination, so nothing is sent.
    if (send && GroupOf(sendWord) != 0) {
        SendOutgoing(out, sendWord);
    } else {
        DIAG_LOG(kFeatureConstantLight, DL_DETAIL, 0, "\x1b" "34mCXEventBase::Process() end");
    }
    return changed;
}

// Obtains a reading from a poll or a message, ignores small changes, looks up the scene whose band
// holds it and calls that scene if it is not the last one. Returns true only when a scene is
// called.
bool CXEventBase::ProcessOpenLoopSceneRecall(const CXMsg* /*header*/, const WfmAction& record, Outgoing& out,
                                             bool /*actionable*/, bool& consumed, bool& /*notConsumed*/)
{
    DIAG_LOG(kFeatureSceneRecall, DL_DETAIL, 0, "CXEventBase::Process() WFM_OpenLoopSceneRecall");
    const uint16_t input = static_cast<uint16_t>(GetRecordWord(kWord16) & 0xFFFF);
    const uint8_t code = static_cast<uint8_t>(record.GetScene() & 0xFF);
    const bool fromMessage = code == kLightSensorResult || code == kDirectLevelOther || code == kDirectCT;

    uint32_t reading = 0;
    if (record.IsForced()) {
        if (GetContainerQueue() != nullptr) // reports a missing container
            ArmTimer(kPollInterval);
        uint16_t value = 0xFFFF;
        CXEvents* container = EngineContainer();
        const bool valid = input != 0 && container != nullptr && container->GetPolledInput(input, value);
        DIAG_LOG(kFeatureSceneRecall, DL_DETAIL, 0,
                 "\x1b" "35mCXEventBase::Process() WFM_OpenLoopSceneRecall PolledInputID=%d Valid=%d PolledValue=%d",
                 static_cast<int>(input), valid ? 1 : 0, static_cast<int>(value));
        if (!valid)
            return false;
        // A polled value is used as it is, not scaled to 0-200, so the scene targets must be on
        // the scale of the input.
        reading = value;
    } else if (!fromMessage) {
        return false;
    } else if (code == kLightSensorResult) {
        reading = TakeLightReading(record, true);
        consumed = true;
    } else if (code == kDirectLevelOther) {
        // Brings the level to about a percentage: 51200 gives 100, and the largest 16-bit value
        // gives 127.
        reading = record.GetValue() / 512u;
    } else {
        const uint16_t temperature = record.GetColourFirst();
        // Maps 20 to 600 onto 0 to 100, so 310 gives 50. Values up to 20 give 0, which also keeps
        // the unsigned subtraction from wrapping.
        reading = temperature > 20 ? (uint32_t{temperature} - 20) * 100 / 580 : 0;
    }
    // The latest reading is one byte: 255 (no reading) is the most it holds.
    reading = std::min<uint32_t>(reading, kNoReading);

    const uint8_t latest = GetTransientByte(kTrLightReading);
    if (reading != latest)
        NotifyObservers(ONT_UpdateNodeTransient, 0);
    // The comparison is with the last accepted reading, so slow drift adds up: with a band of 5,
    // going from 100 to 103 is ignored but a later 105 passes.
    if (std::abs(int32_t{latest} - static_cast<int32_t>(reading)) < int32_t{GetDeadBand()})
        return false;
    SetTransientByte(kTrLightReading, static_cast<uint8_t>(reading), false);

    // The targets are thresholds: each opens the band of its scene up to the next one.
    bool any = false;
    int32_t previous = 0;
    uint8_t previousScene = 0;
    // The last scene is the fallback for a reading that no band holds, for instance one beyond the
    // final threshold, or when just one scene has a target.
    uint8_t chosen = 15;
    const auto value = static_cast<int32_t>(reading);
    for (uint8_t scene = 0; scene < 16; ++scene) {
        const uint8_t level = GetConstantLightTargetLevel(scene);
        if (level == 0)
            continue;
        // Since 0 marks a scene that takes no part, a band that is to start at zero is configured
        // as 1.
        const int32_t threshold = level == 1 ? 0 : level;
        if (any) {
            DIAG_LOG(kFeatureSceneRecall, DL_DETAIL, 0,
                     "\x1b" "35mCXEventBase::Process() WFM_OpenLoopSceneRecall between(%d,%d,%d)",
                     static_cast<int>(previous), static_cast<int>(value), static_cast<int>(threshold));
            // Thresholds may rise or fall, and a reading equal to a threshold belongs to the scene
            // that has it. With targets 1, 50 and 100 for the first three scenes, a reading of 60
            // picks the second one.
            if ((previous <= value && value < threshold) || (threshold < value && value <= previous)) {
                chosen = previousScene;
                break;
            }
        }
        any = true;
        previous = threshold;
        previousScene = scene;
    }
    if (!any)
        return false;
    // A reading that stays within the band of the last scene does not call it again.
    if (chosen == GetTransientByte(kTrLastScene))
        return false;
    DIAG_LOG(kFeatureSceneRecall, DL_DETAIL, 0, "\x1b" "35mCXEventBase::Process() WFM_OpenLoopSceneRecall Calling scene %d",
             static_cast<int>(chosen) + 1);
    SetTransientByte(kTrLastScene, chosen, false);
    const BigSceneType word(GetAction());
    const uint8_t callCode = SceneCallCode();
    out.parameter = callCode;
    out.payload.SetRoutable(IsAllowFurtherRouting());
    // Group and block come from the action, while the scene and the call code are replaced. The
    // code is 15 if the entry has its constant light option set and 14 otherwise.
    SendWithFade(out, BigSceneType(word.Group(), word.GetBlock(), chosen, callCode).Word(), GetFadeTime());
    return true;
}
