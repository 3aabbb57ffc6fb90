// The property page of a routing entry. Each property id names one value of
// the entry record; the table below (Classify) gives its value size and what
// it is. Writes go through the record's setters, so that every change is
// marked to be sent, and mark the container and the logic as the edit needs.
#include <algorithm>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "foundation/Diagnostics.h"
#include "logic/Scheduler.h"
#include "logic/XEvent.h"
#include "logic/XEvents.h"
#include "model/ApplicationState.h"
#include "model/BigSceneType.h"
#include "model/PropertyDescriptor.h"
#include "model/PropertyResultCodes.h"
#include "system/SysXRoot.h"
#include "system/XDomain.h"
#include "logic/LocalDomain.h"

namespace {

constexpr const char* kDesignModule = "XEvent_w";

// The observers of the container hear of a changed entry with this code.
constexpr uint32_t kNotifyEntryChanged = 4;
// The answer bit of a value that changes by itself (the grid refreshes it).
constexpr uint32_t kPropChanging = 0x2000;
// Below this access level the test mode is shown read-only.
constexpr uint32_t kUserLevelTestMode = 0x2000000;
// The shortest presence timeouts the property page stores, in hundredths.
constexpr uint32_t kShortestTimeout = 9000;
// With 500 hundredths the floor is 5 seconds, with 9000 above it is 90 seconds. The Timeout case
// of WritePropertyValue raises a shorter entry to the floor instead of refusing it.
constexpr uint32_t kShortestTimeoutTopLevel = 500;

// The kind of value behind a property id. Several ids may share one kind, and index or range then
// tells them apart. A new kind needs a case in both the reading and the writing switch, and one in
// IsReadOnly if it cannot be written.
enum class Prop {
    // Not handled here: GetProperty and SetProperty leave such an id to CXEventBase.
    None,
    Heading,
    ActionCode,
    Word10,
    FadeTime,
    OptionFlag, // index: the options bit
    FurtherRouting,
    Condition,
    LinkAbort,
    LightReading,
    TriggerGroup,
    TriggerBlock,
    TriggerScene,
    PercentageWord,
    InputSource,
    ActionGroup,
    // Written exactly like ActionGroup, while a read of it is passed on to CXEventBase.
    ActionGroupWriteOnly,
    ActionBlock,
    ActionScene,
    CallSceneCode,
    Timeout, // index: the record word
    TestMode,
    FadeHundredths, // index: the record word
    InhibitLevel,   // index: the scene
    PresenceCondition,
    AbsenceCondition,
    AbsenceBit, // index: the bit of word 15
    Percentage,
    UpRate,
    DownRate,
    DeadBand,
    TargetLevel, // index: the scene; range: 0 or 1
    LightsOffLevel,
    LoTFourthOption,
    LoTRelativeMode,
    LoTOptionFlag,
    LoTRepeat,
    SunSensing,
    SunTracking,
    SunStatus,
    FieldOfViewFrom,
    FieldOfViewTo,
    SunElevation,
    ElevationProfile, // index: the entry
    SceneTargetLevel, // index: the scene
    Word11,
    Word12,
    SceneHeading, // index: the value read
    CommandByte,  // index: the entry
    PositionByte, // index: the entry
    InterfaceId,
    RFChannel,
};

// The result of classifying an id. The defaults describe an unknown id: kind None, a four-byte
// value, index and range 0.
struct Classified {
    Prop prop = Prop::None;
    // Bytes the caller's buffer must hold: 1 for flags, 4 for numbers, 120 for the status text. A
    // descriptor with another size is turned down before the buffer is touched.
    uint32_t size = 4;
    uint32_t index = 0;
    // Only chooses the element of g_TargetQuestions on a write; both ranges read the same target
    // level.
    uint32_t range = 0;
};

// None of these ids falls inside the numeric ranges that Classify tests, so the order of the tests
// does not matter. A heading added here must keep that true, because the headings are looked up
// first.
constexpr uint32_t kHeadings[] = {323, 335, 340, 347, 350, 355, 360, 362, 365, 370, 374, 377,
                                  397, 399, 402, 404, 417, 430, 443, 445, 452, 456, 474, 491,
                                  493, 563, 615, 618, 624, 628, 632, 635, 639, 643};

template <size_t N>
bool IsOneOf(uint32_t id, const uint32_t (&ids)[N])
{
    return std::find(std::begin(ids), std::end(ids), id) != std::end(ids);
}

Classified Make(Prop prop, uint32_t size = 4, uint32_t index = 0, uint32_t range = 0)
{
    return Classified{prop, size, index, range};
}

// What a property id of a routing entry stands for.
Classified Classify(uint32_t id)
{
    if (IsOneOf(id, kHeadings))
        return Make(Prop::Heading);
    // Id 380 is bit 0 and id 391 is bit 11. Bits 14 and 15 follow in the switch below as ids 392
    // and 393; bits 12 and 13 have no id. The ids from 646 to 659 repeat the same layout.
    if (id >= 380 && id <= 391)
        return Make(Prop::AbsenceBit, 1, id - 380);
    if (id >= 646 && id <= 657)
        return Make(Prop::AbsenceBit, 1, id - 646);
    // Twelve scenes, so id 407 is scene 2. Ids 418 to 429 name the same twelve levels again but
    // keep their own question state through range 1.
    if (id >= 405 && id <= 416)
        return Make(Prop::TargetLevel, 4, id - 405, 0);
    if (id >= 418 && id <= 429)
        return Make(Prop::TargetLevel, 4, id - 418, 1);
    if (id >= 431 && id <= 442)
        return Make(Prop::LightsOffLevel, 4, id - 431);
    if (id >= 458 && id <= 473)
        return Make(Prop::ElevationProfile, 4, id - 458);
    if (id >= 475 && id <= 490)
        return Make(Prop::SceneTargetLevel, 4, id - 475);
    if (id >= 497 && id <= 562) {
        // Somfy scenes: a heading, the command and two position entries per scene.
        const uint32_t scene = (id - 497) / 4;
        // Id 502 has offset 5, which gives scene 1 and remainder 1: the command of scene 1. Ids
        // 503 and 504, remainders 2 and 3, both name the position byte of scene 1. The heading id
        // 501 reads as 4. The range ends with the command of scene 16, which has no position id.
        switch ((id - 497) % 4) {
        case 0: return Make(Prop::SceneHeading, 4, 4 * scene);
        case 1: return Make(Prop::CommandByte, 4, scene);
        default: return scene <= 15 ? Make(Prop::PositionByte, 4, scene) : Classified{};
        }
    }
    if (id >= 567 && id <= 614) {
        // QMotion scenes: a heading, the command and the position per scene.
        const uint32_t scene = (id - 567) / 3;
        // Id 572 has offset 5, which gives scene 1 and remainder 2: the position of scene 1. Its
        // heading, id 570, reads as 3. Command and position use the same record bytes as the
        // four-id layout above.
        switch ((id - 567) % 3) {
        case 0: return Make(Prop::SceneHeading, 4, 3 * scene);
        case 1: return Make(Prop::CommandByte, 4, scene);
        default: return Make(Prop::PositionByte, 4, scene);
        }
    }
    // Ids on one line are interchangeable for reading and writing. The same record word can also
    // appear under different kinds: word 10 is raw under id 325 and in seconds under ids 366 and
    // 636.
    switch (id) {
    case 324: case 625: return Make(Prop::ActionCode);
    case 325: return Make(Prop::Word10);
    // The fade time as stored, without conversion. Ids 371 and 640 show the same word in whole
    // seconds.
    case 326: case 444: return Make(Prop::FadeTime);
    case 327: return Make(Prop::OptionFlag, 1, CXEventBase::kOptCalledAtPowerUp);
    case 328: case 626: return Make(Prop::OptionFlag, 1, CXEventBase::kOptCancelTriggerSceneRecall);
    case 329: return Make(Prop::OptionFlag, 1, CXEventBase::kOptLogCancelledTriggerSceneRecall);
    // Kept apart from the plain option flags because the entry may decide the value by itself when
    // it is read, and because a write also has to mark the routing as changed.
    case 330: case 627: return Make(Prop::FurtherRouting, 1);
    case 331: return Make(Prop::OptionFlag, 1, CXEventBase::kOptEnableLEDTellback);
    case 332: return Make(Prop::Condition);
    case 333: return Make(Prop::LinkAbort);
    case 334: return Make(Prop::LightReading);
    case 336: case 337: case 341: case 342: case 629: case 630: return Make(Prop::TriggerGroup);
    case 338: case 343: case 631: return Make(Prop::TriggerBlock);
    case 339: case 344: return Make(Prop::TriggerScene);
    case 345: return Make(Prop::PercentageWord);
    case 346: return Make(Prop::InputSource);
    case 348: case 349: case 351: case 352: case 356: case 357: return Make(Prop::ActionGroup);
    case 395: case 396: return Make(Prop::ActionGroupWriteOnly);
    case 353: case 358: return Make(Prop::ActionBlock);
    case 354: case 359: case 363: case 633: return Make(Prop::ActionScene);
    // One option bit shown as a scene code: set reads as 15, clear as 14.
    case 361: case 364: case 634: return Make(Prop::CallSceneCode);
    case 366: case 636: return Make(Prop::Timeout, 4, CXEventBase::kWord10);
    case 367: case 637: return Make(Prop::Timeout, 4, CXEventBase::kWord11);
    case 368: case 638: return Make(Prop::Timeout, 4, CXEventBase::kWord12);
    case 369: return Make(Prop::TestMode);
    case 371: case 640: return Make(Prop::FadeHundredths, 4, CXEventBase::kWordFadeTime);
    case 372: case 641: return Make(Prop::FadeHundredths, 4, CXEventBase::kWord13);
    case 373: case 642: return Make(Prop::FadeHundredths, 4, CXEventBase::kWord14);
    case 375: return Make(Prop::InhibitLevel, 4, 0);
    case 376: return Make(Prop::InhibitLevel, 4, 1);
    case 378: case 644: return Make(Prop::PresenceCondition);
    case 379: case 645: return Make(Prop::AbsenceCondition);
    case 392: case 658: return Make(Prop::AbsenceBit, 1, 14);
    case 393: case 659: return Make(Prop::AbsenceBit, 1, 15);
    case 398: return Make(Prop::Percentage);
    case 400: return Make(Prop::UpRate);
    case 401: return Make(Prop::DownRate);
    case 403: return Make(Prop::DeadBand);
    case 446: return Make(Prop::LoTFourthOption, 1);
    case 447: return Make(Prop::LoTRelativeMode);
    case 448: return Make(Prop::LoTOptionFlag, 1);
    case 449: return Make(Prop::LoTRepeat);
    case 450: return Make(Prop::SunSensing);
    case 451: return Make(Prop::SunTracking);
    // The one text value of the table; the 120 bytes include the closing zero.
    case 453: return Make(Prop::SunStatus, 120);
    case 454: return Make(Prop::FieldOfViewFrom);
    case 455: return Make(Prop::FieldOfViewTo);
    case 457: return Make(Prop::SunElevation);
    case 494: return Make(Prop::Word11);
    case 495: case 496: return Make(Prop::Word12);
    case 565: return Make(Prop::InterfaceId);
    case 566: return Make(Prop::RFChannel);
    default: return Classified{};
    }
}

// The entry's classification, with the properties its kind does not have left out.
Classified ClassifyFor(const CXEvent& entry, uint32_t id)
{
    // GetProperty and SetProperty both classify through this function, so an id left out for
    // reading is left out for writing too. Setting the kind to None is enough, since both test it
    // before they use the size or index.
    Classified c = Classify(id);
    switch (c.prop) {
    case Prop::PresenceCondition:
    case Prop::AbsenceCondition:
        if (entry.GetSubFamily() != RE_PresenceRedirect)
            c.prop = Prop::None;
        break;
    case Prop::SunSensing:
    case Prop::SunTracking:
        if (entry.GetSubFamily() != RE_SunTracking)
            c.prop = Prop::None;
        break;
    default:
        break;
    }
    return c;
}

// Properties that only read.
bool IsReadOnly(Prop prop)
{
    // SetProperty does not pass these kinds to WritePropertyValue; a write to one of them gets the
    // answer of CXEventBase::SetProperty.
    switch (prop) {
    case Prop::Heading:
    case Prop::ActionCode:
    case Prop::LightReading:
    case Prop::SunStatus:
    case Prop::SunElevation:
    case Prop::SceneHeading:
        return true;
    default:
        return false;
    }
}

// The trigger and action words the container's maps file the entry under.
bool RefilesEntry(uint32_t id)
{
    // Covers the group, block and scene ids of trigger and action; the gaps 340, 350 and 355 are
    // headings. The test goes by id and not by Prop, so a new id for one of these words has to be
    // added here as well as in Classify.
    return (id >= 336 && id <= 339) || (id >= 341 && id <= 344) || id == 348 || id == 349 ||
           (id >= 351 && id <= 354) || (id >= 356 && id <= 359) || id == 363 || (id >= 629 && id <= 631) ||
           id == 633;
}

// A changed condition may change the groups the logic of the entry reaches:
// the local domain's sequences and group links are marked to be rebuilt.
void MarkLogicChange(const CXEvent& entry, uint32_t newReference, uint32_t oldReference)
{
    // The caller must read the old reference before it calls the setter, or both arguments would
    // be the new one. An answer of 0 means no related group is touched, and nothing is marked.
    const uint32_t change = entry.CollectRelated(newReference, oldReference);
    if (change == 0)
        return;
    CXDomain* local = LocalDomainOf(entry);
    auto* events = local != nullptr ? dynamic_cast<CXEvents*>(local->GetRoutingsContainer()) : nullptr;
    auto* scheduler = local != nullptr ? dynamic_cast<CScheduler*>(local->GetSchedulerContainer()) : nullptr;
    // A missing events container is reported, but the scheduler and the pending flag are still
    // dealt with.
    if (events == nullptr) {
        ReportAssert(kDesignModule, __LINE__);
    } else {
        events->SetSequenceState(change);
        events->SetGroupLinksDirtyWord(change);
    }
    if (scheduler != nullptr)
        scheduler->SetGroupLinksDirtyWord(0);
    SetChangesPending(true);
}

// Widens a record byte with its sign: 0xF6 is 246 as a byte and becomes -10. Used for the rates
// and the elevation profile, which share this form in the record.
int32_t SignedByte(uint8_t byte)
{
    return static_cast<int8_t>(byte);
}

// One question state for each range of target level ids: element 0 for ids 405 to 416, element 1
// for 418 to 429. They belong to no single entry, so they last across calls for different entries
// until ResetSpreadQuestions clears them.
CXEvents::QuestionState g_TargetQuestions[2];

// A Somfy destination is an address (0), a group (1) or every blind (2).
constexpr uint32_t kLastDestinationType = 2;

// Stores one value that SetProperty has already checked: value must not be null and must hold
// c.size bytes, which is 1 or 4 for the writable kinds. Range checks come before the first setter
// of a case, so a refused value leaves the record as this function found it.
uint32_t WritePropertyValue(CXEvent& e, const Classified& c, const void* value)
{
    const Prop prop = c.prop;
    const uint32_t index = c.index;
    const uint32_t range = c.range;
    const uint32_t size = c.size;
    uint32_t word = 0;
    // Reading four bytes from a one-byte flag would run past the caller's buffer. The wider value
    // is copied with memcpy because the pointer need not be aligned.
    if (size == 1)
        word = *static_cast<const uint8_t*>(value);
    else
        std::memcpy(&word, value, sizeof(word));
    const bool on = word != 0;
    // The same 32 bits read with a sign, for the kinds whose grid value may be negative:
    // 0xFFFFFFF6 is -10.
    const auto signedWord = static_cast<int32_t>(word);

    // Logs and gives the refusal to return. The value is printed unsigned, so a refused -200 shows
    // up as 4294967096.
    auto refuse = [&](const char* what) {
        DIAG_LOG(DF_EVENTS, DL_ERROR, 0, "CXEvent::SetProperty - %s %u of %s is out of range; refused", what,
                 static_cast<unsigned>(word), e.GetNameAtAddress().c_str());
        return kPropRefused;
    };
    // A level or option byte of the record: a wider value would wrap round.
    auto byteValue = [&](uint8_t& out) {
        // Without this test 300 would be stored as 44.
        if (word > 0xFF)
            return false;
        out = static_cast<uint8_t>(word);
        return true;
    };
    // Seconds of the grid as hundredths of the record, without wrapping round.
    auto hundredths = [&](uint32_t& out) {
        // The largest value accepted is 42949672. One more, times 100, would wrap round to 4.
        if (word > std::numeric_limits<uint32_t>::max() / 100)
            return false;
        out = word * 100;
        return true;
    };
    // Null when the parent is not a CXEvents. The cases that use the container test it themselves.
    auto* container = dynamic_cast<CXEvents*>(e.GetParent());
    // Local copies of the packed words. Changing them does not reach the record until a case hands
    // Word() back to a setter.
    BigSceneType trigger(e.GetTrigger());
    BigSceneType action(e.GetAction());
    uint8_t byte = 0;
    uint32_t time = 0;

    switch (prop) {
    case Prop::Word10:
        e.SetRecordWord(CXEventBase::kWord10, word, true);
        break;
    case Prop::FadeTime:
        e.SetFadeTime(word, true);
        break;
    case Prop::OptionFlag:
        e.SetOptionBit(index, on, true);
        break;
    case Prop::FurtherRouting:
        e.SetOptionBit(CXEventBase::kOptAllowFurtherRouting, on, true);
        e.MarkRoutingChanged();
        break;
    case Prop::Condition: {
        // The old reference has to be fetched before SetConditionRef replaces it, since
        // MarkLogicChange compares the two.
        const uint32_t old = e.GetConditionRef();
        e.SetConditionRef(word, true);
        MarkLogicChange(e, word, old);
        break;
    }
    case Prop::LinkAbort:
        e.SetOptionBit(CXEventBase::kOptLinkAbortTest, on, true);
        break;
    case Prop::TriggerGroup: {
        // Checked first, so that an invalid number does not cost the entry its present group.
        if (!ValidateGroupNumber(word))
            return kPropRefused;
        // Taken before SetGroup overwrites it in the copy. It names the group to leave, and a
        // value other than 0 tells ChangeGroupAndMarkSequences that there was a group before.
        const uint16_t old = trigger.Group();
        e.LeaveGroupKeepDefault(old);
        trigger.SetGroup(static_cast<uint16_t>(word));
        e.SetTrigger(trigger.Word(), true);
        e.ChangeGroupAndMarkSequences(word, old != 0);
        break;
    }
    case Prop::TriggerBlock:
    case Prop::ActionBlock: {
        // The block is a nibble of the scene byte.
        if (word > 15)
            return refuse("block");
        const bool isTrigger = prop == Prop::TriggerBlock;
        // Clears bits 12 to 15 and puts the block there: block 5 turns 0x1234 into 0x5234. A block
        // above 15 would spill into the upper half of the word, hence the refusal above.
        const uint32_t scene = ((isTrigger ? trigger : action).Word() & 0xFFFF0FFFu) | (word << 12);
        if (isTrigger)
            e.SetTrigger(scene, true);
        else
            e.SetAction(scene, true);
        e.MarkRoutingChanged();
        break;
    }
    case Prop::TriggerScene:
    case Prop::ActionScene: {
        // A scene too large is cut to 15 and not refused as a block is: 200 is stored as 15.
        const auto scene = static_cast<uint8_t>(std::min<uint32_t>(word, 15));
        if (prop == Prop::TriggerScene) {
            trigger.SetScene(scene);
            e.SetTrigger(trigger.Word(), true);
        } else {
            action.SetScene(scene);
            e.SetAction(action.Word(), true);
        }
        e.MarkRoutingChanged();
        break;
    }
    case Prop::PercentageWord:
        e.SetPercentageWord(word);
        break;
    case Prop::InputSource:
        e.SetInputSource(word, true);
        break;
    case Prop::ActionGroup:
    case Prop::ActionGroupWriteOnly: {
        if (!ValidateGroupNumber(word))
            return kPropRefused;
        const uint16_t old = action.Group();
        // An action group that is also the trigger group stays joined for the trigger.
        if (old != trigger.Group())
            e.LeaveGroup(old);
        action.SetGroup(static_cast<uint16_t>(word));
        e.SetRecordWord(CXEventBase::kWordAction, action.Word(), true);
        // Takes no group number, so it has to follow the store of the new action word.
        e.BuildGroupAssociations();
        e.ChangeGroupAndMarkSequences(word, old != 0);
        break;
    }
    case Prop::CallSceneCode:
        // Only 15 sets the bit; 14 and every other code clear it.
        e.SetOptionBit(CXEventBase::kOptConstantLight, word == 15, true);
        break;
    case Prop::Timeout: {
        if (!hundredths(time))
            return refuse("timeout");
        const bool top = GetApplicationState().GetUserMode() >= kUserLevelHighest;
        // The floor applies to 0 as well. An entry of 60 seconds is 6000 and becomes 9000, so it
        // reads back as 90; at the highest user level it stays 6000, while 3 seconds becomes 500
        // and reads back as 5.
        time = std::max(time, top ? kShortestTimeoutTopLevel : kShortestTimeout);
        e.SetRecordWord(index, time, true);
        break;
    }
    case Prop::TestMode:
        e.SetTestMode(on);
        break;
    case Prop::FadeHundredths:
        if (!hundredths(time))
            return refuse("fade time");
        // The fade time has its own setter, and the reading side uses GetFadeTime for this word in
        // the same way. The other two words are plain record words.
        if (index == CXEventBase::kWordFadeTime)
            e.SetFadeTime(time, true);
        else
            e.SetRecordWord(index, time, true);
        break;
    case Prop::InhibitLevel:
    case Prop::SceneTargetLevel:
        if (!byteValue(byte))
            return refuse("level");
        // These levels are set on the entry directly, whereas TargetLevel goes through the
        // container although it reads from the same getter.
        e.SetConstantLightTargetLevel(index, byte, false, true);
        break;
    case Prop::PresenceCondition: {
        const uint32_t old = e.GetConditionRef();
        // Marks the logic only when the setter answers true, unlike the Condition case, which
        // leaves that decision to MarkLogicChange.
        if (e.SetConditionRef(word, true))
            MarkLogicChange(e, word, old);
        break;
    }
    case Prop::AbsenceCondition: {
        const uint32_t old = e.GetAbsenceConditionRef();
        if (e.SetAbsenceConditionRef(word, true))
            MarkLogicChange(e, word, old);
        break;
    }
    case Prop::AbsenceBit: {
        const uint32_t mask = e.GetSceneAbsenceChecking();
        // Changes one bit and keeps the others: with index 3, switching on turns 0xF0 into 0xF8
        // and switching off turns it back.
        e.SetSceneAbsenceChecking(on ? (mask | (1u << index)) : (mask & ~(1u << index)), true);
        break;
    }
    case Prop::Percentage:
        if (!byteValue(byte))
            return refuse("percentage");
        e.SetPercentage(byte, true);
        // The container also gets the percentage as the reference of the trigger group. Without a
        // container the entry's own value is still stored.
        if (container != nullptr)
            container->SetConstantLightReference(trigger.Group(), byte);
        break;
    case Prop::UpRate:
    case Prop::DownRate:
        // The rates are bytes; the grid may show them signed.
        if (signedWord < -128 || signedWord > 255)
            return refuse("rate");
        if (prop == Prop::UpRate)
            e.SetUpRate(static_cast<uint8_t>(word), true);
        else
            e.SetDownRate(static_cast<uint8_t>(word), true);
        break;
    case Prop::DeadBand:
        if (!byteValue(byte))
            return refuse("dead band");
        e.SetDeadBand(byte, true);
        break;
    case Prop::TargetLevel:
    case Prop::LightsOffLevel:
        if (!byteValue(byte))
            return refuse("level");
        // These two levels are applied by the container for the trigger group, so without one
        // there is nothing that could carry out the write.
        if (container == nullptr) {
            ReportAssert(kDesignModule, __LINE__);
            return kPropRefused;
        }
        if (prop == Prop::TargetLevel)
            container->ApplyConstantLightTarget(&e, trigger.Group(), index, byte, g_TargetQuestions[range]);
        else
            container->ApplyLightsOffLevel(&e, trigger.Group(), index, byte);
        break;
    case Prop::LoTFourthOption:
        e.SetLoTOption(3, on ? 1 : 0, true);
        break;
    case Prop::LoTRelativeMode:
        if (!byteValue(byte))
            return refuse("relative mode");
        e.SetLoTOption(1, byte, true);
        break;
    case Prop::LoTOptionFlag:
        // The byte is stored as it came, not reduced to 0 or 1, and is read back the same way. The
        // cast loses nothing because this kind is one byte wide.
        e.SetLoTOption(0, static_cast<uint8_t>(word), true);
        break;
    case Prop::LoTRepeat:
        e.SetLoTRepeatMinutes(word, true);
        break;
    case Prop::SunSensing: {
        const uint32_t old = e.GetSunSensingCondition();
        e.SetSunSensingCondition(word, true);
        MarkLogicChange(e, word, old);
        break;
    }
    case Prop::SunTracking: {
        const uint32_t old = e.GetSunTrackingCondition();
        e.SetSunTrackingCondition(word, true);
        MarkLogicChange(e, word, old);
        break;
    }
    case Prop::FieldOfViewFrom:
        // The limit comes before the cast: 65537 becomes 360, where the cast alone would give 1. A
        // negative entry is a huge unsigned number and also ends at 360.
        e.SetFieldOfViewFrom(static_cast<uint16_t>(std::min<uint32_t>(word, 360)), true);
        break;
    case Prop::FieldOfViewTo:
        e.SetFieldOfViewTo(static_cast<uint16_t>(std::min<uint32_t>(word, 360)), true);
        break;
    case Prop::ElevationProfile: {
        // 165 marks an entry below the lowest elevation the profile knows.
        if (signedWord > 90)
            byte = 90;
        else if (signedWord < -92)
            byte = 165;
        else
            byte = static_cast<uint8_t>(static_cast<int8_t>(signedWord));
        e.SetElevationProfile(index, byte, true);
        break;
    }
    // The blinds entries' destination and scene commands: the grid offers
    // them for editing, so an edit must reach the record or be refused.
    case Prop::Word11:
        // The type is refused when out of range, whereas the destination itself in the next case
        // goes to its setter unchecked here.
        if (word > kLastDestinationType)
            return refuse("destination type");
        e.SetDestinationType(word, true);
        break;
    case Prop::Word12:
        e.SetSomfyDestination(word, true);
        break;
    case Prop::CommandByte:
    case Prop::PositionByte: {
        if (!byteValue(byte))
            return refuse(prop == Prop::CommandByte ? "command" : "position");
        if (prop == Prop::CommandByte)
            e.SetCommandByte(index, byte, true);
        else
            e.SetPositionByte(index, byte, true);
        break;
    }
    case Prop::InterfaceId:
        e.SetInterfaceId(word, true);
        break;
    case Prop::RFChannel:
        e.SetRFChannel(word, true);
        break;
    // Reached only by None and the read-only kinds, which SetProperty filters out before the call.
    default:
        return kPropNotSupported;
    }
    return kPropSupported;
}

} // namespace

void CXEvent::ResetSpreadQuestions()
{
    // Clears both target level states and the lights-off state, which CXEvents keeps. As the
    // states are shared, this resets them for all entries at once.
    g_TargetQuestions[0] = {};
    g_TargetQuestions[1] = {};
    CXEvents::LightsOffQuestionState() = {};
}

// ---- Reading ---------------------------------------------------------------------------------------

uint32_t CXEvent::GetProperty(uint32_t id, void* value, const PropertyDescriptor* descriptor, bool first)
{
    const Classified c = ClassifyFor(*this, id);
    if (c.prop == Prop::None || c.prop == Prop::ActionGroupWriteOnly)
        return CXEventBase::GetProperty(id, value, descriptor, first);
    // Without value and descriptor the call only asks whether the property exists. With a
    // descriptor alone, the size is checked first and nothing is read.
    if (value == nullptr && descriptor == nullptr)
        return kPropSupported;
    if (descriptor != nullptr && descriptor->GetSize() != c.size) {
        ReportAssert(kDesignModule, __LINE__);
        return kPropSizeMismatch;
    }
    if (value == nullptr)
        return kPropSupported;

    // The helpers below hand the caller's first flag on to the compare-and-copy functions, and
    // their answer bits are combined with the read-only and changing bits.
    auto number = [&](uint32_t word) { return CompareAndCopy(value, &word, sizeof(word), first); };
    auto flag = [&](bool on) { return CompareAndCopyFlag(value, on, c.size, first); };
    auto text = [&](const std::string& source) {
        std::vector<char> bounded(c.size, 0);
        // Copies at most 119 of the 120 bytes into a zeroed buffer, so a long text is cut and
        // still ends in zero. The whole buffer is compared, and its zeroed tail keeps leftover
        // bytes from making equal texts differ.
        std::memcpy(bounded.data(), source.data(), std::min<size_t>(source.size(), c.size - 1));
        return CompareAndCopy(value, bounded.data(), c.size, first);
    };
    const BigSceneType trigger(GetTrigger());
    const BigSceneType action(GetAction());
    uint32_t answer = 0;
    // Without a default, so that a compiler can point out a kind that has no case. Such a kind
    // would leave the answer at 0.
    switch (c.prop) {
    // A heading has no record value; each entry contributes the constant 1.
    case Prop::Heading: answer = AccumulateWord(value, 1, first); break;
    case Prop::ActionCode: answer = number(GetActionCode()) | kPropReadOnly; break;
    case Prop::Word10: answer = number(GetRecordWord(kWord10)); break;
    case Prop::FadeTime: answer = number(GetFadeTime()); break;
    case Prop::OptionFlag: answer = flag(GetOptionBit(c.index)); break;
    case Prop::FurtherRouting: {
        bool decided = false;
        const bool on = AllowFurtherRouting(decided);
        // Kinds that decide it by themselves leave the user nothing to change.
        answer = flag(on) | (decided ? kPropReadOnly : 0);
        break;
    }
    case Prop::Condition: answer = number(GetConditionRef()); break;
    case Prop::LinkAbort: answer = number(GetOptionBit(kOptLinkAbortTest) ? 1 : 0); break;
    case Prop::LightReading:
        answer = number(GetTransientByte(kTrLightReading)) | kPropReadOnly | kPropChanging;
        break;
    case Prop::TriggerGroup: answer = number(trigger.Group()); break;
    case Prop::TriggerBlock: answer = number(trigger.GetBlock()); break;
    case Prop::TriggerScene: answer = number(trigger.GetScene()); break;
    case Prop::PercentageWord: answer = number(GetRecordWord(kWord16)); break;
    case Prop::InputSource: answer = number(GetRecordWord(kWord14)); break;
    case Prop::ActionGroup: answer = number(action.Group()); break;
    case Prop::ActionBlock: answer = number(action.GetBlock()); break;
    case Prop::ActionScene: answer = number(action.GetScene()); break;
    case Prop::CallSceneCode: answer = number(GetOptionBit(kOptConstantLight) ? 15 : 14); break;
    // Whole seconds, rounded down: 9050 hundredths read as 90.
    case Prop::Timeout: answer = number(GetRecordWord(c.index) / 100); break;
    case Prop::TestMode:
        answer = number(IsTestMode() ? 1 : 0) |
                 (GetApplicationState().GetUserMode() < kUserLevelTestMode ? kPropReadOnly : 0);
        break;
    case Prop::FadeHundredths:
        answer = number((c.index == kWordFadeTime ? GetFadeTime() : GetRecordWord(c.index)) / 100);
        break;
    case Prop::InhibitLevel: answer = number(GetConstantLightTargetLevel(c.index)); break;
    case Prop::PresenceCondition: answer = number(GetConditionRef()); break;
    case Prop::AbsenceCondition: answer = number(GetAbsenceConditionRef()); break;
    case Prop::AbsenceBit: answer = flag(((GetSceneAbsenceChecking() >> c.index) & 1) != 0); break;
    case Prop::Percentage: answer = number(GetPercentage()); break;
    // Sent as a sign-extended 32-bit number: the byte 0xFA arrives as 0xFFFFFFFA, which is -6.
    case Prop::UpRate: answer = number(static_cast<uint32_t>(SignedByte(GetUpRate()))); break;
    case Prop::DownRate: answer = number(static_cast<uint32_t>(SignedByte(GetDownRate()))); break;
    case Prop::DeadBand: answer = number(GetDeadBand()); break;
    case Prop::TargetLevel: answer = number(GetConstantLightTargetLevel(c.index)); break;
    case Prop::LightsOffLevel: answer = number(GetLightsOffLevel(c.index)); break;
    case Prop::LoTFourthOption: answer = flag(GetLoTOption(3) != 0); break;
    case Prop::LoTRelativeMode: answer = number(GetLoTOption(1)); break;
    case Prop::LoTOptionFlag: {
        // Copied as the raw byte, not through flag, which would reduce it to a yes or no.
        const uint8_t byte = GetLoTOption(0);
        answer = CompareAndCopy(value, &byte, sizeof(byte), first);
        break;
    }
    case Prop::LoTRepeat: answer = number(GetLoTRepeatMinutes()); break;
    case Prop::SunSensing: answer = number(GetSunSensingCondition()); break;
    case Prop::SunTracking: answer = number(GetSunTrackingCondition()); break;
    case Prop::SunStatus: answer = text(GetSunTrackingStatusText()) | kPropReadOnly | kPropChanging; break;
    case Prop::FieldOfViewFrom: answer = number(GetFieldOfViewFrom()); break;
    case Prop::FieldOfViewTo: answer = number(GetFieldOfViewTo()); break;
    case Prop::SunElevation:
        // The elevation is taken from the transient word named kTrLoTColour, not from the entry's
        // record.
        answer = number(GetTransientWord(kTrLoTColour)) | kPropReadOnly | kPropChanging;
        break;
    case Prop::ElevationProfile:
        answer = number(static_cast<uint32_t>(SignedByte(GetElevationProfile(c.index))));
        break;
    case Prop::SceneTargetLevel: answer = number(GetConstantLightTargetLevel(c.index)); break;
    case Prop::Word11: answer = number(GetRecordWord(kWord11)); break;
    case Prop::Word12: answer = number(GetRecordWord(kWord12)); break;
    case Prop::SceneHeading: answer = number(c.index); break;
    case Prop::CommandByte: answer = number(GetCommandByte(c.index)); break;
    case Prop::PositionByte: answer = number(GetPositionByte(c.index)); break;
    case Prop::InterfaceId: answer = number(GetInterfaceId()); break;
    case Prop::RFChannel: answer = number(GetRFChannel()); break;
    case Prop::None:
    case Prop::ActionGroupWriteOnly: break;
    }
    // Applied after the switch so that it covers every kind answered above: entries at address 0
    // or 1 are shown read-only. Ids left to CXEventBase have already returned.
    if (GetAddress() <= 1)
        answer |= kPropReadOnly;
    return answer;
}

// ---- Writing ----------------------------------------------------------------------------------------

uint32_t CXEvent::SetProperty(uint32_t id, const void* value, const PropertyDescriptor* descriptor)
{
    auto* container = dynamic_cast<CXEvents*>(GetParent());
    const bool write = value != nullptr;
    // Set before anything is stored, so a write that is refused later has set it too. A mere
    // query, with a null value, does not.
    if (write && container != nullptr)
        container->SetWarningsFlag();
    // The base class sees every call, even for ids handled here. Its answer counts only when this
    // class does not handle the id.
    const uint32_t base = CXEventBase::SetProperty(id, value, descriptor);

    const Classified c = ClassifyFor(*this, id);
    const bool handled = c.prop != Prop::None && !IsReadOnly(c.prop);
    uint32_t answer = base;
    if (handled) {
        if (value == nullptr && descriptor == nullptr) {
            answer = kPropSupported;
        } else if (value == nullptr || (descriptor != nullptr && descriptor->GetSize() != c.size)) {
            ReportAssert(kDesignModule, __LINE__);
            answer = kPropSizeMismatch;
        } else {
            answer = WritePropertyValue(*this, c, value);
        }
    }
    // Queries, and writes whose answer lacks the supported bit, end here without re-filing or
    // notice. A write that only the base class supports goes on and is announced as well.
    if (!write || (answer & kPropSupported) == 0)
        return answer;
    // The value is already stored at this point, so the answer stands, but no observer is told.
    if (container == nullptr) {
        ReportAssert(kDesignModule, __LINE__);
        return answer;
    }
    if (RefilesEntry(id)) {
        // Both calls run after the new word is stored, so the removal must not count on the entry
        // still holding the old trigger or action.
        container->RemoveEntryFromMaps(this);
        container->AddEntryToMaps(this);
        container->SetRoutingChanged(true);
    }
    // Comes after the re-filing, so observers that look the entry up find it under its new words.
    container->NotifyObservers(kNotifyEntryChanged, 0, this);
    return answer;
}

