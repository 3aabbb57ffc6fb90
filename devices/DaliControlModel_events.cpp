// The transmit state machines every control device shares: the input-event
// machine (a key press or hold to DALI frames), group dimming, the special
// functions with their commissioning sequences, and the scene programming.
#include "devices/BaseDaliDE.h"
#include "devices/DaliControlModel.h"

namespace {

// Kind byte of an input record.
constexpr uint8_t kActionMask = 0x07;
constexpr uint8_t kEventFrames = 0x08;
constexpr uint8_t kOwnAddress = 0x10;
constexpr uint8_t kStoreScene15 = 0x20;
constexpr uint8_t kFade = 0x80;

// Memory bytes.
constexpr uint32_t kState = 11;
constexpr uint32_t kEventAddress = 13;
constexpr uint32_t kDeviceMode = 14;
constexpr uint8_t kSceneMinLevelBit = 0x40;
constexpr uint8_t kProgramScenesBit = 0x40;
constexpr uint8_t kOwnEventShiftBit = 0x80;
constexpr uint8_t kLastLowOwnEvent = 71;
constexpr uint8_t kOwnEventShift = 24;

// DALI commands.
constexpr uint8_t kUp = 1;
constexpr uint8_t kDown = 2;
constexpr uint8_t kStepUp = 3;
constexpr uint8_t kStepDown = 4;
constexpr uint8_t kRecallMin = 6;
constexpr uint8_t kStepDownAndOff = 7;
constexpr uint8_t kOnAndStepUp = 8;
constexpr uint8_t kGoToScene15 = 31;
constexpr uint8_t kResetCommand = 32;
constexpr uint8_t kStoreActualLevel = 33;
constexpr uint8_t kStoreDtrAsMinLevel = 43;
constexpr uint8_t kStoreDtrAsFadeTime = 46;
constexpr uint8_t kStoreDtrAsFadeRate = 47;
constexpr uint8_t kStoreDtrAsScene = 64;
constexpr uint8_t kStoreDtrAsScene15 = 79;
constexpr uint8_t kQueryControlGear = 145;
constexpr uint8_t kLockPanelCommand = 225;
constexpr uint8_t kKeyPressAlternate = 0x20;

constexpr uint8_t kBroadcast = 0xFF;
constexpr uint8_t kGroup0 = 0x81;
constexpr uint8_t kGroupCount = 16;
constexpr uint8_t kShortAddressCount = 63;
constexpr uint8_t kSceneMinLevel = 170;
constexpr uint8_t kDefaultFadeRate = 7;

constexpr uint8_t kAFrame = CDaliControlModel::kRequestA | CDaliControlModel::kRequestATwice;
constexpr uint8_t kBFrame = CDaliControlModel::kRequestB | CDaliControlModel::kRequestBTwice;

} // namespace

void CDaliControlModel::RunInputEventMachine(uint8_t event)
{
    const bool hold = (event & CBaseDaliDE::kPressBit) != 0;
    const auto code = static_cast<uint8_t>(event & ~CBaseDaliDE::kPressBit);
    if (code < m_Traits.recordCount) {
        RunRecordEvent(code, hold);
    } else if (code >= 32 && code <= 63) {
        if (m_Traits.groupDimming && !m_Initialised)
            RunGroupDimming(code, hold);
    } else if (m_Traits.specialFunctions != 0) {
        RunSpecialFunction(code, hold);
    }
}

void CDaliControlModel::RunRecordEvent(uint32_t input, bool hold)
{
    LoadRecord(input);
    uint8_t kind = m_Record.kind;
    dtrValue = m_Record.value;
    targetAddress = m_Record.address;
    dataA = kStoreActualLevel;
    dataC = m_Record.data;
    SetSendTag(static_cast<uint8_t>(input));
    uint8_t request = kRequestC;
    const uint8_t action = kind & kActionMask;

    if (kind & kOwnAddress) {
        // The device's own "Key Press" command, which the maker's masters follow.
        m_Extension = true;
        if (m_Traits.ownEventsAbove71Shift && (E2(kDeviceMode) & kOwnEventShiftBit) && dataC > kLastLowOwnEvent)
            dataC = static_cast<uint8_t>(dataC + kOwnEventShift);
        if (action != 0 && hold) {
            dataC |= kKeyPressAlternate;
            if (action == 5) {
                dataA = dataC;
                StartModelTimer(kRepeatInput);
                return;
            }
        }
        SetRequest(request);
        return;
    }

    // Hold dimming with a command: frame A repeats, frames B and C step once.
    auto dim = [&](uint8_t command) {
        dataA = command;
        if (hold)
            StartModelTimer(kRepeatInput);
        if (dtrValue & 0x80) {
            dataC = dtrValue & 0x7F;
            dtrValue = kDefaultFadeRate;
            return;
        }
        const bool up = (command & 1) != 0;
        dataB = kRecallMin;
        dataC = up ? kStepUp : kStepDown;
        if (hold)
            request = static_cast<uint8_t>(request & ~kRequestC);
        if (up && GetStateBit(kSetOff, input))
            request |= kBFrame;
        if (dtrValue == 0)
            dtrValue = kDefaultFadeRate;
    };
    auto toggle = [&]() {
        const uint8_t off = dtrValue;
        const bool chooseOff = (off == 0 || off == 28 || off == 30) ? !GetStateBit(kSetOff, input)
                                                                     : GetStateBit(kSetOwn, input);
        if (!chooseOff)
            return;
        // Switching off a scene-15 target keeps its present level as scene 15.
        if (dataC == kGoToScene15)
            kind |= kStoreScene15;
        dataC = off;
        m_Record.data = off;
    };

    switch (action) {
    case 0:
        if (kind & kEventFrames) {
            m_Extension = true;
            break;
        }
        if ((targetAddress & 1) != 0 && dataC >= 32 && dataC <= 143) {
            // A configuration command goes twice.
            dataA = dataC;
            SetRequest(static_cast<uint8_t>(kAFrame | ((kind & kFade) ? kRequestDTR : 0)));
            return;
        }
        break;
    case 1:
        if (hold && !IsPanelLocked()) {
            // A scene command becomes STORE DTR AS SCENE, RECALL MAX and MIN the limits.
            dataB = static_cast<uint8_t>(dataC + (dataC >= 16 ? 48 : 37));
            SetRequest(kAFrame | kBFrame);
            return;
        }
        break;
    case 2:
        if (hold) {
            kind |= kFade;
            dim(GetStateBit(kSetDown, input) ? kUp : kDown);
        } else {
            toggle();
        }
        break;
    case 3:
        toggle();
        break;
    case 4:
        if (m_Traits.kind4DirectLevel)
            targetAddress = static_cast<uint8_t>(targetAddress & 0xFE);
        break;
    case 5:
        dim(m_Record.data);
        break;
    case 6:
        if (hold) {
            // The DTR value is the command; the fade rate is then the default.
            const uint8_t command = dtrValue;
            dtrValue = 0;
            kind |= kFade;
            dim(command);
        }
        break;
    default:
        break;
    }

    // The common end.
    unsigned counted = action;
    if ((targetAddress & 1) == 0) {
        request |= kRequestC | kRequestCDirect;
        counted = 0;
    }
    if (kind & kFade) {
        if (counted <= 1) {
            request |= kRequestDTR | kAFrame;
            dataA = kStoreDtrAsFadeTime;
        } else if (hold && dtrValue != 0) {
            request |= kRequestDTR | kRequestC;
            dataC = kStoreDtrAsFadeRate;
        }
    }
    if (kind & kStoreScene15) {
        // Frame A must take the present level: a fade set-up put its own command there.
        dataA = kStoreActualLevel;
        dataB = kStoreDtrAsScene15;
        request = kAFrame | kBFrame | kRequestC;
    }
    m_Record.kind = kind;
    m_Record.value = dtrValue;
    SetRequest(request);
}

void CDaliControlModel::RunGroupDimming(uint8_t code, bool hold)
{
    targetAddress = static_cast<uint8_t>(E2(kEventAddress) + 2 * (code & 15));
    if (code < 48) {
        dataC = kOnAndStepUp;
        dataA = kUp;
    } else {
        dataC = kStepDownAndOff;
        dataA = kDown;
    }
    SetSendTag(code);
    SetRequest(kRequestC);
    if (hold)
        StartModelTimer(kRepeatInput);
}

void CDaliControlModel::RunSpecialFunction(uint8_t code, bool hold)
{
    if (code == 131 && m_Initialised && m_Traits.initialised131SetsToggle) {
        const uint8_t kind = (RecordByte(0, 0) & kActionMask) != 3 ? 3 : 0;
        WriteE2(m_Traits.recordBase, kind);
        WriteE2(m_Traits.recordBase + 6u, kind);
        return;
    }
    if (!hold)
        return;
    const bool panel = (m_Traits.specialFunctions & kSpecialPanel) != 0;
    const bool free = !m_Initialised && !IsPanelLocked();
    // A new special function ends the sequence that waits for its reply.
    auto start = [&](uint8_t state, uint8_t scanCount) {
        m_SpecialFunction = code;
        m_CommissioningState = state;
        m_ScanAddress = 0;
        m_ScanCount = scanCount;
        m_ReplyCount = 0;
    };
    switch (code) {
    case 26:
        if (free)
            start(kCommissionGroupScan, kGroupCount);
        break;
    case 27:
    case 29:
    case 31:
        if (free)
            start(kCommissionAddressScan, kShortAddressCount);
        break;
    case 28:
        m_SavedCommissioningState = m_CommissioningState;
        start(kCommissionPause, 0);
        break;
    case 30:
        if (!m_Initialised)
            start(kCommissionLockPanel, 0);
        break;
    case 128:
        if (panel && free) {
            m_SpecialFunction = code;
            EnterFadeProgramming();
        }
        break;
    case 129:
    case 130:
        // Only a sequence waiting for its reply takes note of one.
        if (m_Initialised &&
            (m_CommissioningState == kCommissionGroupScanWait || m_CommissioningState == kCommissionAddressScanWait))
            ++m_ReplyCount;
        break;
    case 132:
        if (!panel)
            break;
        [[fallthrough]];
    case 131:
        if (!free)
            break;
        if ((E2(kDeviceMode) & kProgramScenesBit) && !m_Flag134) {
            start(kCommissionIdle, 0);
            RestartSceneProgramming();
        } else {
            start(kCommissionResetAll, 0);
        }
        break;
    default:
        break;
    }
}

void CDaliControlModel::RunCommissioningStep()
{
    // A paced repeat owns frame A and the target until its key is released.
    if (GetRepeatMode() != 0)
        return;
    switch (m_CommissioningState) {
    case kCommissionGroupScan:
    case kCommissionAddressScan:
        m_Extension = false;
        targetAddress = m_CommissioningState == kCommissionGroupScan ? kGroup0
                                                                      : static_cast<uint8_t>(m_ScanAddress * 2 + 1);
        dataC = kQueryControlGear;
        SetSendTag(kTagCommissioning);
        SetRequest(kRequestC);
        ++m_CommissioningState;
        return;
    case kCommissionLockPanel:
        m_Extension = true;
        targetAddress = kBroadcast;
        dataC = kLockPanelCommand;
        SetSendTag(kTagCommissioning);
        SetRequest(kRequestC);
        m_CommissioningState = kCommissionIdle;
        return;
    case kCommissionResetAll:
        m_Extension = false;
        targetAddress = kBroadcast;
        dataA = kResetCommand;
        SetSendTag(kTagSceneProgramming);
        SetRequest(kAFrame);
        m_CommissioningState = kCommissionIdle;
        return;
    case kCommissionIdle:
    case kCommissionPause:
        break;
    default:
        // A sequence waits for a reply.
        return;
    }

    if (IsSceneProgrammingDone() || m_Traits.scenePlan == nullptr)
        return;
    const uint8_t n = m_SceneCounter;
    if (n < m_Traits.scenePlanLength) {
        dtrValue = m_Traits.scenePlan[n].level;
        dataA = static_cast<uint8_t>(kStoreDtrAsScene + m_Traits.scenePlan[n].scene);
        m_SceneCounter = static_cast<uint8_t>(n + 1);
    } else {
        m_SceneCounter = static_cast<uint8_t>(0x80 | n);
        if (!m_Traits.sceneMinLevelStep || (E2(kState) & kSceneMinLevelBit) == 0)
            return;
        dtrValue = kSceneMinLevel;
        dataA = kStoreDtrAsMinLevel;
    }
    const uint8_t targetByte = m_SpecialFunction == 132 ? m_Traits.sceneTargetAfter132 : m_Traits.sceneTargetByte;
    m_Extension = false;
    targetAddress = E2(targetByte);
    SetSendTag(kTagSceneProgramming);
    SetRequest(kRequestDTR | kAFrame);
}

void CDaliControlModel::AbandonCommissioningSequence()
{
    m_CommissioningState = kCommissionIdle;
}

void CDaliControlModel::RestartSceneProgramming()
{
    m_SceneCounter = 0;
}
