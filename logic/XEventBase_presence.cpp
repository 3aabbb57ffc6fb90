// Presence detection: the occupancy state machine that occupancy sensors and
// keypads drive through the entry's trigger group and block.
//
// Timeouts are one-shot timers of the container's timed list; their expiry
// comes back as a record with the force bit and counts as "timeout expired"
// in whatever state is current then.
#include <cstdarg>
#include <cstdint>
#include <string>

#include "foundation/Diagnostics.h"
#include "foundation/Observer.h"
#include "foundation/StringUtils.h"
#include "logic/XEventBase.h"
#include "logic/XEvents.h"
#include "model/BigSceneType.h"
#include "model/SysXMsg.h"
#include "model/queue/XQueue.h"

namespace {

// Turns an incoming record into a few event flags, lets the current state choose the next state, a
// timeout and possibly a scene, and then carries the choice out. The rules only fill local
// variables; storing the state, arming the timer, sending the force message and calling the scene
// follow in that order. Between records the entry keeps its state and the last light reading,
// which can hold back a retrigger. Times are in hundredths of a second.
constexpr const char* kModule = "XEventBase";
constexpr uint32_t kFeaturePresence = 0x80000A;

// The PIR states.
constexpr uint8_t kUnoccupied = 1;
constexpr uint8_t kExitDelay = 2;
constexpr uint8_t kOccupied = 5;
constexpr uint8_t kTransition = 9;
constexpr uint8_t kLeaveLightsOn = 11;

// Incoming action codes.
constexpr uint8_t kCallSceneFixed = 14;
constexpr uint8_t kCallSceneConstant = 15;
constexpr uint8_t kPirRetrigger = 39;
constexpr uint8_t kLightSensorResult = 42;
constexpr uint8_t kPirForceUnoccupied = 41;

// Scenes the engine sends (counted from 0): scene 13 off, scene 14 transition.
constexpr uint8_t kOffScene = 12;
constexpr uint8_t kTransitionScene = 13;

// A retrigger's "ago" that means the sensor's own time ran out.
constexpr uint32_t kAgoTimeoutExpired = 0xFFFF;
// The re-check while absence cannot be confirmed.
constexpr uint32_t kRecheck = 6000;
// Below this any of the three times makes every state change force the routers unoccupied.
constexpr uint32_t kForceUnoccupiedBelow = 9000;

// Returns null for a value outside the five states, so the caller must test the result before
// printing it.
const char* StateName(uint8_t state)
{
    switch (state) {
    case kUnoccupied:
        return "UNOCCUPIED";
    case kExitDelay:
        return "EXIT DELAY";
    case kOccupied:
        return "OCCUPIED";
    case kTransition:
        return "TRANSITION";
    case kLeaveLightsOn:
        return "LEAVE LIGHTS ON";
    default:
        return nullptr;
    }
}

// Every line of the engine starts with the entry and its trigger.
class PresenceLog {
public:
    // Keeps a reference, so the entry must outlive the logger; it is used as a local of the
    // entry's own method.
    explicit PresenceLog(const CXEventBase& entry) : m_Entry(entry) {}

    bool Enabled() const { return DiagShouldLog(kFeaturePresence, DL_DETAIL); }

    // The format attribute counts the hidden object pointer as argument 1, so the format is 2 and
    // its values start at 3.
    void operator()(const char* format, ...) __attribute__((format(printf, 2, 3)))
    {
        if (!Enabled())
            return;
        const BigSceneType trigger(m_Entry.GetTrigger());
        std::string text;
        FormatString(text, "CXEventBase::Process() WFM_MultisensorRedirect %s %ld.%ld.%ld", m_Entry.GetName(0).c_str(),
                     static_cast<long>(trigger.Group()), static_cast<long>(trigger.GetBlock()) + 1,
                     static_cast<long>(trigger.GetScene()) + 1);
        std::string line;
        va_list args;
        va_start(args, format);
        FormatStringV(line, format, args);
        va_end(args);
        // Both texts go in as arguments, so a percent sign in the entry's name is not taken for a
        // format.
        DiagLog(kFeaturePresence, DL_DETAIL, 0, "%s%s", text.c_str(), line.c_str());
    }

private:
    const CXEventBase& m_Entry;
};

} // namespace

// Returns whether the state changed. A longer timer or a new light reading alone gives false.
bool CXEventBase::ProcessPresenceDetection(const CXMsg* /*header*/, const WfmAction& record, Outgoing& out,
                                           bool /*actionable*/, bool& /*consumed*/, bool& /*notConsumed*/)
{
    PresenceLog log(*this);
    const std::string name = GetName(0);
    if (UsesShortTimings())
        log("\x1b" "34m%s in test mode", name.c_str());

    const uint32_t onTime = GetOnTime();
    const uint32_t transitionTime = GetTransitionTime();
    const uint32_t exitDelay = GetExitDelay();
    const uint8_t state = GetState();

    // ---- The input events ----
    const uint32_t in = record.GetScene();
    const uint8_t inCode = static_cast<uint8_t>(in & 0xFF);
    const BigSceneType inWord(in);
    bool activity = false;
    bool autoOff = false;
    bool autoMin = false;
    bool offEvent = false;
    bool retrigger = false;
    // Starts from the force bit; a retrigger that is too old can also set it below and is then
    // handled just like the entry's own timer.
    bool expired = record.IsForced();
    uint32_t ago = 0;
    switch (inCode) {
    case kCallSceneFixed:
    case kCallSceneConstant: {
        // A special code (Off, Minimum, ...) is no scene of the block: Off switches off, the others are activity.
        const uint8_t scene = inWord.IsOrdinaryScene() ? inWord.GetScene()
                                                       : (inWord.SceneByte() == BigSceneType::kSceneOff ? 15 : 0);
        // Scenes count from 0. Scenes 12 and 13 are the automatic off and transition calls, 14 and
        // 15 a plain off. The two kinds of off differ: a plain one starts the exit delay, the
        // automatic one goes straight to unoccupied.
        if (scene <= 11)
            activity = true;
        else if (scene == 12)
            autoOff = true;
        else if (scene == 13)
            autoMin = true;
        else
            offEvent = true;
        break;
    }
    case 16:
    case 17:
    case 18:
    case 20:
    case 29:
    case 30:
    case 31:
    case 67:
        activity = true;
        break;
    case 28:
    case 36:
    case 37:
        // For these codes the value decides: zero is a switch-off, anything else is activity.
        if (record.GetValue() != 0)
            activity = true;
        else
            offEvent = true;
        break;
    case kPirRetrigger:
        retrigger = true;
        ago = record.GetFadeTime();
        if (ago == kAgoTimeoutExpired) {
            // The sensor's report takes the place of the entry's own timer, which would otherwise
            // still be pending and expire a second time.
            DisarmTimer();
            retrigger = false;
            ago = 0;
            expired = true;
        } else if (ago == 0) {
            log("\x1b" "35m%s PIR re-trigger : Occupied Now", name.c_str());
        } else {
            log("\x1b" "35m%s PIR re-trigger : Occupied %ld seconds ago", name.c_str(), static_cast<long>(ago / 100));
            // Occupancy seen longer ago than the wait it would start has already
            // run out: taking the time off would wrap round to a wait of months.
            const uint32_t wait = state == kExitDelay ? exitDelay : onTime;
            if (ago >= wait) {
                log("\x1b" "35m%s PIR re-trigger older than the timeout : Timeout Expired", name.c_str());
                retrigger = false;
                ago = 0;
                expired = true;
            }
        }
        break;
    case kLightSensorResult: {
        // Scales 0 to 254 onto 0 to 200 and caps the rest: 127 becomes 100, and 255 or more stays
        // at 200.
        const uint32_t reading = std::min<uint32_t>(uint32_t{record.GetValue()} * 200 / 254, 200);
        SetTransientByte(kTrLightReading, static_cast<uint8_t>(reading), false);
        log("\x1b" "34m%s light level %d", name.c_str(), static_cast<int>(reading));
        break;
    }
    default:
        break;
    }

    const char* stateName = StateName(state);
    if (stateName != nullptr)
        log("\x1b" "34m%s PIR state %s", name.c_str(), stateName);
    else
        log("\x1b" "34m%s PIR state UNKNOWN %d", name.c_str(), static_cast<int>(state));

    // ---- The checks ----
    CXNode* groups = GetRootNode() != nullptr ? GetGroupsNode() : nullptr;
    // One bit for the last scene in the trigger's block. If none is known, 0xFFFF is replaced by
    // 15, so the highest bit is tested.
    const auto lastSceneBit = [&] {
        uint16_t last = BigSceneType(GetTrigger()).GetLastSceneInBlock(groups);
        if (last == 0xFFFF)
            last = 15;
        return 1u << (last % 16);
    };
    // The OR makes scenes 0 to 13 pass, so the setting decides only for 14 and 15. With no last
    // scene known, presence counts only if bit 15 is set.
    const auto presenceCheck = [&] {
        return ConditionHoldsFor(GetConditionRef(), record) && ((GetSceneAbsenceChecking() | 0x3FFF) & lastSceneBit()) != 0;
    };
    // The opposite split: scenes 12 to 15 pass, and 0 to 11 need their own bit. After scene 3,
    // absence is confirmed only if bit 3 is set and the condition holds.
    const auto absenceCheck = [&] {
        return ConditionHoldsFor(GetAbsenceConditionRef(), record) &&
               ((GetSceneAbsenceChecking() | 0xF000) & lastSceneBit()) != 0;
    };
    const uint8_t reading = GetTransientByte(kTrLightReading);
    // A level of 0 switches the limit off. The reading must be above the level: 100 inhibits at
    // level 80 but not at level 100.
    const auto inhibited = [&](uint8_t level) { return level != 0 && level < reading; };
    const bool onInhibit = inhibited(GetConstantLightTargetLevel(0));
    const bool holdOnInhibit = inhibited(GetConstantLightTargetLevel(1));

    // ---- The rules of the state ----
    uint8_t next = state;
    // 0 leaves a running timer as it is.
    uint32_t timeout = 0;
    // Asks for the force message, but has an effect only together with a state change.
    bool fired = false;
    bool sendScene = false;
    uint8_t scene = 0;
    uint32_t fade = 0;
    // Takes the time already gone off the wait: an on time of 60000 with occupancy seen 12000 ago
    // leaves 48000, or 480 seconds.
    const auto occupied = [&] {
        next = kOccupied;
        timeout = onTime - ago; // ago < onTime: an older one counts as expired
    };
    const auto onScene = [&] {
        sendScene = true;
        scene = BigSceneType(GetAction()).GetScene();
        fade = GetFadeTime();
    };
    const auto toExitDelay = [&] {
        next = kExitDelay;
        timeout = exitDelay;
        fired = true;
    };
    const auto toTransition = [&] {
        next = kTransition;
        timeout = transitionTime;
        fired = true;
    };

    // The tests within a state run one after another, and a later one overwrites the state and
    // timeout set by an earlier one. Their order is therefore their priority.
    switch (state) {
    case kUnoccupied:
        if (offEvent) {
            toExitDelay();
            log("\x1b" "34mChange to EXIT DELAY");
        }
        if (autoMin) {
            toTransition();
            log("\x1b" "34mChange to TRANSITION");
        }
        // Activity moves the state without a scene call. A retrigger also calls the action's
        // scene, but only if the presence check passes and it is not already too bright.
        if (activity) {
            occupied();
        } else if (retrigger && presenceCheck() && !onInhibit) {
            occupied();
            onScene();
        }
        log("\x1b" "34mbOffEvent: %s -- bAutoMin: %s --- Timeout: %u", offEvent ? "true" : "false",
            autoMin ? "true" : "false", timeout);
        break;
    case kTransition:
        if (offEvent)
            toExitDelay();
        if (autoOff) {
            log("Setting PIRunoccupied - PIRtransition - AutoOff");
            next = kUnoccupied;
            fired = true;
        }
        if (expired) {
            if (absenceCheck()) {
                log("Setting PIRunoccupied - PIRtransition - bTimeoutExpired && bCheckingForAbsence");
                log("\x1b" "34mm_IsOutOfBoxPIR is false");
                next = kUnoccupied;
                fired = true;
                sendScene = true;
                scene = kOffScene;
                fade = GetOffFadeTime();
            } else {
                // Absence is not confirmed, so the state stays and the check is repeated after 60
                // seconds.
                next = kTransition;
                timeout = kRecheck;
            }
        }
        if (activity)
            occupied();
        // Motion during the transition brings the on scene back. If it is bright enough the
        // retrigger is ignored and the transition runs out.
        if (retrigger && !holdOnInhibit) {
            occupied();
            onScene();
        }
        break;
    case kExitDelay:
        // Motion here restarts the exit delay instead of returning to occupied, so somebody
        // walking out does not keep the room occupied. An exit delay of 3000 with motion 1000 ago
        // leaves 2000.
        if (retrigger) {
            next = kExitDelay;
            timeout = exitDelay - ago; // ago < exitDelay: an older one counts as expired
            fired = true;
        }
        if (autoMin)
            toTransition();
        if (autoOff) {
            log("Setting PIRunoccupied - PIRexitdelay - bAutoOff");
            next = kUnoccupied;
            fired = true;
        }
        // Ends without an absence check and without a scene call.
        if (expired) {
            log("Setting PIRunoccupied - PIRexitdelay - bTimeoutExpired");
            next = kUnoccupied;
            fired = true;
        }
        if (activity)
            occupied();
        break;
    case kOccupied:
    case kLeaveLightsOn: {
        if (offEvent)
            toExitDelay();
        if (autoMin)
            toTransition();
        // Evaluated once, because the expiry has two outcomes: confirmed absence starts the
        // transition with its scene, and otherwise the light stays on and is checked again.
        const bool absent = expired && absenceCheck();
        if (absent) {
            toTransition();
            sendScene = true;
            scene = kTransitionScene;
            fade = GetTransitionFadeTime();
        }
        if (autoOff) {
            log(state == kOccupied ? "Setting PIRunoccupied - PIRoccupied - bAutoOff"
                                   : "Setting PIRunoccupied - PIRleavelightson - bAutoOff");
            next = kUnoccupied;
            fired = true;
        }
        if (expired && !absent) {
            next = kLeaveLightsOn;
            timeout = kRecheck;
        }
        if (activity)
            occupied();
        // Light left on for lack of a confirmed absence: any presence takes it back.
        if (retrigger && (state == kLeaveLightsOn || !holdOnInhibit))
            occupied();
        break;
    }
    default:
        log("Setting PIRunoccupied - PIRunknown");
        ReportAssert(kModule, __LINE__);
        // An unknown stored state is brought back to a known one, from which the next event can
        // continue.
        next = kUnoccupied;
        break;
    }

    // ---- The state change ----
    const bool changed = next != state;
    if (changed) {
        SetState(next, false);
        NotifyObservers(ONT_UpdateNodeTransient, 0);
        // The default branch has replaced an unknown state, so next is one of the five named ones
        // and StateName does not return null here.
        log("\x1b" "35m%s changing state to %s", name.c_str(), StateName(next));
    }

    // ---- The timer: never brought forward while the state stays ----
    if (timeout != 0) {
        CXQueue* queue = GetContainerQueue(); // reports a missing container
        if (queue != nullptr) {
            const uint32_t due = GetContainerClock() + timeout;
            // The signed difference also works when the clock wraps: a due time of 0x10 against
            // 0xFFFFFFF0 differs by 0x20 and counts as later.
            const bool later = !HasTime() || static_cast<int32_t>(due - GetDueTime()) > 0;
            // A state change replaces the timer even with an earlier one, since the old wait
            // belongs to the old state.
            if (later || changed) {
                SaveDestinationSet(out);
                ArmTimer(timeout);
                log("\x1b" "34m%s AddToTheList Timeout %ld seconds", name.c_str(), static_cast<long>(timeout / 100));
            }
        }
    }

    // ---- Force the routers' state to unoccupied ----
    if (changed && (fired || onTime < kForceUnoccupiedBelow || transitionTime < kForceUnoccupiedBelow ||
                    exitDelay < kForceUnoccupiedBelow)) {
        log("\x1b" "35m%s Force Unoccupied", name.c_str());
        // The message goes to the trigger's group and block through the root queue, apart from the
        // prepared output.
        const BigSceneType trigger(GetTrigger());
        WfmAction force;
        force.SetTime(record.GetTime());
        force.SetFadeTime(WfmAction::kNone);
        force.SetScene(BigSceneType(trigger.Group(), trigger.GetBlock(), 0, kPirForceUnoccupied).Word());
        CXEvents* container = EngineContainer();
        SysXMsgBuffer buffer{};
        // Without a container, or if the message cannot be built, it is skipped; the state change
        // and timer stand.
        if (container != nullptr && container->BuildLightingMessage(buffer.data(), &force, nullptr)) {
            CXMsg msg;
            if (msg.ChangeTree(buffer.data(), false))
                PostToRootQueue(msg);
            else
                ReportAssert(kModule, __LINE__);
        }
    }

    // ---- The scene ----
    if (sendScene) {
        const uint8_t code = SceneCallCode();
        log("%s Call Scene %d %s Fade Time %ld", name.c_str(), static_cast<int>(scene) + 1,
            code == kCallSceneConstant ? "WFM_CallSceneConstantLight" : "WFM_CallSceneFixedLight",
            static_cast<long>(fade));
        // The scene is called on the trigger's group and block, even when its number was taken
        // from the action.
        const BigSceneType trigger(GetTrigger());
        out.parameter = code;
        SendWithFade(out, BigSceneType(trigger.Group(), trigger.GetBlock(), scene, code).Word(), fade);
    }
    return changed;
}
