// CDaliSubnet: the fade table, the line's fade time and fade rate, and the
// acceleration of group messages through DALI groups.
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <map>
#include <vector>

#include "devices/LoadIntDE.h"
#include "foundation/ColourValue.h"
#include "foundation/CSLockGuard.h"
#include "foundation/Diagnostics.h"
#include "foundation/DiagnosticsTypes.h"
#include "model/SysXMessageNames.h"
#include "model/SysXMessageWrapper.h"
#include "subnets/DaliSubnet.h"
#include "subnets/OperationSendLevel.h"

namespace {
// Holds level and fade requests in m_FadeTable, with slots for short addresses, DALI groups and
// broadcast, and sends them slot by slot. StoreModifier fills a slot and raises kWorkFades;
// GenerateFade walks the slots in turn, first sending a fade time or rate the line still needs,
// then the request. The fade caches tell PrepareFadeTime and PrepareFadeRate which settings can be
// left out. AllocateAccelerationGroups gives the 16 DALI groups to the system groups with the most
// loads, and AccelerateMessage replaces equal requests of a group's loads by one request in a
// group slot.
constexpr const char* kModule = "DaliSubnet_fade";

constexpr uint32_t kFeatureFade = 0x400000;

// The low bit of a DALI address byte chooses what the second byte means: clear for a direct level,
// set for a command. Hence 0xFE and 0xFF both address all gear.
constexpr uint8_t kBroadcastDestination = 0xFE;
constexpr uint8_t kBroadcastCommand = 0xFF;
constexpr uint8_t kSetDtr0 = 0xA3;
constexpr uint8_t kEnableDeviceType = 0xC1;
constexpr uint8_t kStoreFlags = 0xD0; // configuration commands go out twice
constexpr uint8_t kStoreFadeTime = 0x2E;
constexpr uint8_t kStoreFadeRate = 0x2F;
constexpr uint8_t kStoreExtendedFadeTime = 0x30;
constexpr uint8_t kStoreFastFadeTime = 0xE4;
constexpr uint8_t kLedDeviceType = 6;
constexpr uint8_t kMaxFastFade = 27;

constexpr uint8_t kGoToScene = 0x10;
constexpr uint8_t kUp = 0x01;
constexpr uint8_t kDown = 0x02;
constexpr uint8_t kStepUp = 0x03;
constexpr uint8_t kStepDown = 0x04;

constexpr uint32_t kTypeStandard = 0x01;
constexpr uint32_t kTypeFast = 0x02;
constexpr uint32_t kTypeExtended = 0x04;
constexpr uint32_t kTypeLongExtended = 0x08;

// A direct level of this value is special to the loads; it is never merged.
constexpr uint16_t kSpecialLevel = 51202;

// The extended fade time bases, in hundredths, by multiplier 1..5.
constexpr uint32_t kExtendedBases[] = {10, 100, 1000, 6000, 60000};

DaliMessage ClearedEntry()
{
    // Emptying a slot relies on a default DaliMessage having the kind DALISendRq_None; only mode
    // is set here by hand.
    DaliMessage entry;
    entry.mode = 0;
    return entry;
}

uint64_t ColourWord(const DaliMessage& message)
{
    ColourValue colour;
    const uint32_t words[2] = {message.colour1, message.colour2};
    // The two words are copied as raw bytes, colour1 first, so ColourValue has to be trivially
    // copyable and no larger than eight bytes.
    std::memcpy(&colour, words, sizeof(colour));
    return colour.GetWord();
}

// The send-level operation's first step: the load's option names the colour
// step its gear takes; it applies only to a colour of the kind it expects,
// anything else sends the level alone.
uint32_t SendLevelStart(uint8_t colourKind, uint32_t option)
{
    switch (option) {
    case COperationSendLevel::kStateColourXY:
    case COperationSendLevel::kStateRgb:
        return colourKind == kColourXY ? option : COperationSendLevel::kStateLevel;
    case COperationSendLevel::kStateColourTemperature:
        return colourKind == kColourTemperature ? option : COperationSendLevel::kStateLevel;
    default:
        return COperationSendLevel::kStateLevel;
    }
}
} // namespace

// ---- The fade table ------------------------------------------------------------------------

void CDaliSubnet::StoreModifier(uint8_t shortAddress, const DaliMessage& message)
{
    if (shortAddress > kFadeBroadcast) {
        ReportAssert(kModule, __LINE__);
        return;
    }
    DaliMessage& entry = m_FadeTable[shortAddress];
    // A step or proportion change never replaces a level or command still to go out.
    if ((entry.kind == DALISendRq_Level || entry.kind == DALISendRq_Command) && message.kind >= DALISendRq_StepUp) {
        Log(kFeatureFade, DL_DETAIL, "Discard Modifier as higher priority message already stored %u %u\n",
            static_cast<unsigned>(GetID() + 1), static_cast<unsigned>(message.value));
        return;
    }
    // Otherwise the newest request wins: a second level for the same slot replaces a first one
    // still waiting there.
    entry = message;
    if ((m_SubnetWork & kWorkFades) == 0)
        AddSubnetWork(kWorkFades);
}

bool CDaliSubnet::IsSameRequest(const DaliMessage& a, const DaliMessage& b)
{
    return a.kind == b.kind && a.value == b.value && a.data == b.data && a.colour1 == b.colour1 &&
           a.colour2 == b.colour2;
}

void CDaliSubnet::ClearLoadRequestState(CXNode* load)
{
    auto* device = dynamic_cast<CLoadIntDE*>(load);
    if (device == nullptr) {
        ReportAssert(kModule, __LINE__);
        return;
    }
    device->ClearPendingRequestState();
}

bool CDaliSubnet::GenerateFade()
{
    // One turn around the table at most, starting where the last call stopped, so the slots take
    // turns. False means the turn ended without a request being handled.
    for (uint32_t attempt = 0; attempt < kFadeEntries; ++attempt) {
        if (m_FadeCursor >= kFadeEntries)
            m_FadeCursor = 0;
        DaliMessage& entry = m_FadeTable[m_FadeCursor];
        if (entry.kind == DALISendRq_None) {
            ++m_FadeCursor;
            continue;
        }
        if (entry.kind > DALISendRq_Down) {
            ReportAssert(kModule, __LINE__);
            ++m_FadeCursor;
            continue;
        }
        // The line's fade setting goes out first; the entry follows in the next packet.
        bool setUp = false;
        // Up and down run at the fade rate and the other kinds use the fade time, so data holds a
        // rate in one case and a time in the other.
        if (entry.kind == DALISendRq_Up || entry.kind == DALISendRq_Down)
            setUp = PrepareFadeRate(entry.data);
        else if (entry.data != kNoFadeChange)
            setUp = PrepareFadeTime(entry.data, entry.levelKind) != 0;
        // The entry stays stored and the cursor stays put, so the next call comes back to this
        // slot and sends the request once the setting needs no more frames.
        if (setUp)
            return true;

        // The code below works on a copy, because entry refers to the table slot and is blank from
        // the next line on.
        const DaliMessage request = entry;
        entry = ClearedEntry();
        if (m_FadeCursor < kFadeGroupBase)
            ClearLoadRequestState(GetChild(m_FadeCursor));
        // The address byte is the slot number doubled: slot 5 gives 0x0A for a level and, one
        // higher, 0x0B for a command. Broadcast has its own fixed byte.
        const auto destination =
            static_cast<uint8_t>(m_FadeCursor == kFadeBroadcast ? kBroadcastDestination : 2 * m_FadeCursor);
        const auto command = static_cast<uint8_t>(destination + 1);
        switch (request.kind) {
        case DALISendRq_Level: {
            Log(kFeatureFade, DL_DETAIL,
                "GenerateFade - Send Direct Level (operation) -  DaliDestination: 0x%02X, FadeValue: 0x%02X",
                static_cast<unsigned>(destination), static_cast<unsigned>(request.value & 0xFF));
            COperationSendLevel::ColourRecord colour{};
            const uint32_t words[2] = {request.colour1, request.colour2};
            std::memcpy(colour.data(), words, colour.size());
            const auto level = static_cast<uint8_t>(request.value);
            const uint32_t start = SendLevelStart(colour[0], request.mode);
            // A kept level without a colour the gear takes leaves nothing to send.
            if (start == COperationSendLevel::kStateLevel && level == COperationSendLevel::kKeepLevel)
                break;
            StartOperation(new COperationSendLevel(this, destination, level, colour, start));
            break;
        }
        case DALISendRq_Command:
            // Scene n goes out as 0x10 + n, so scene 5 is 0x15. The values 128 to 130 become the
            // direct levels 0, 1 and 0xFE, hence the plain destination byte; 0xFE is the highest
            // level DALI has.
            if (request.value <= 15) {
                SendDaliFrame(kFlagsForward, command, kGoToScene + request.value);
            } else if (request.value == 128) {
                SendDaliFrame(kFlagsForward, destination, 0x00);
            } else if (request.value == 129) {
                SendDaliFrame(kFlagsForward, destination, 0x01);
            } else if (request.value == 130) {
                SendDaliFrame(kFlagsForward, destination, 0xFE);
            } else {
                ReportAssert(kModule, __LINE__);
                // The cursor isn't moved here, but the slot is already empty, so the next attempt
                // skips it.
                continue;
            }
            break;
        case DALISendRq_StepUp:
            SendDaliFrame(kFlagsForward, command, kStepUp);
            break;
        case DALISendRq_StepDown:
            SendDaliFrame(kFlagsForward, command, kStepDown);
            break;
        case DALISendRq_Up:
            SendDaliFrame(kFlagsForward, command, kUp);
            break;
        case DALISendRq_Down:
            SendDaliFrame(kFlagsForward, command, kDown);
            break;
        default:
            break;
        }
        ++m_FadeCursor;
        return true;
    }
    return false;
}

// ---- Fade time and fade rate ---------------------------------------------------------------

uint8_t CDaliSubnet::FadeTimeIndex(uint32_t fade)
{
    // Rounds up to the first table entry that isn't shorter than the wanted fade; a fade beyond
    // the table gets 15.
    for (uint32_t i = 0; i < kFadeTimes.size(); ++i)
        if (kFadeTimes[i] >= fade)
            return static_cast<uint8_t>(i);
    return 15;
}

int32_t CDaliSubnet::GetCachedFadeTimeHundredths() const
{
    return m_CachedFadeTime < kFadeTimes.size() ? kFadeTimes[m_CachedFadeTime] : -1;
}

uint8_t CDaliSubnet::EncodeExtendedFade(uint32_t fade, uint32_t type)
{
    const uint32_t multipliers = type == kTypeLongExtended ? 5 : 4;
    for (uint32_t m = 1; m <= multipliers; ++m) {
        const uint32_t base = kExtendedBases[m - 1];
        // Takes the finest base whose 16 steps still reach the fade after rounding. For base 10
        // the limit is 5 + 160 - 1 = 164, so 164 still fits, while 165 moves on to base 100.
        if (fade > base / 2 + 16 * base - 1)
            continue;
        // Rounds to the nearest step, then subtracts one because step 0 already means one base. A
        // fade of 250 with base 100 gives (250 + 50) / 100 = 3, stored as 2, and the result is 2 *
        // 16 + 2 = 0x22, or 3 seconds. A fade below half a base stays at 0 instead of wrapping.
        uint32_t n = (fade + base / 2) / base;
        n = n > 0 ? n - 1 : 0;
        if (n > 15) {
            ReportAssert(kModule, __LINE__);
            n = 15;
        }
        return static_cast<uint8_t>(m * 16 + n);
    }
    return type == kTypeLongExtended ? 0x5F : 0x4F;
}

uint8_t CDaliSubnet::PrepareFadeTime(uint32_t fade, uint32_t type)
{
    if (type >= 16) {
        ReportAssert(kModule, __LINE__);
        return 0;
    }
    uint32_t frames = 0;
    // A DALI store command takes its value from DTR0, so DTR0 has to be loaded before the store.
    // Both helpers add to frames, and a non-zero total makes GenerateFade hold the request back.
    const auto setDtr0 = [&](uint8_t value) { frames += SendDaliFrame(kFlagsForward, kSetDtr0, value); };
    const auto store = [&](uint8_t opcode) { frames += SendDaliFrame(kStoreFlags, kBroadcastCommand, opcode); };
    if (type & kTypeStandard) {
        const uint8_t index = FadeTimeIndex(fade);
        if (index == 0 && (type & kTypeExtended)) {
            // No extended fade may stay behind a fade time of 0.
            setDtr0(0);
            store(kStoreExtendedFadeTime);
        }
        if (index != m_CachedFadeTime) {
            setDtr0(index);
            store(kStoreFadeTime);
            m_CachedFadeTime = index;
        }
        if (index == 0 && (type & kTypeFast)) {
            // In units of 25 ms.
            const uint32_t fast = (4 * fade + 4) / 10;
            if (fast != m_CachedExtendedFade) {
                if (fast > kMaxFastFade) {
                    ReportAssert(kModule, __LINE__);
                    return static_cast<uint8_t>(frames);
                }
                m_CachedExtendedFade = static_cast<uint8_t>(fast);
                setDtr0(static_cast<uint8_t>(fast));
                // ENABLE DEVICE TYPE counts only for the command that follows it, so no other
                // frame may come between this one and the store.
                frames += SendDaliFrame(kFlagsForward, kEnableDeviceType, kLedDeviceType);
                store(kStoreFastFadeTime);
            }
        }
        return static_cast<uint8_t>(frames);
    }
    if ((type & kTypeExtended) == 0)
        return 0;
    const uint8_t value = EncodeExtendedFade(fade, type);
    // One cache byte holds both kinds of setting: plain indexes below kExtendedFadeBase, extended
    // codes from there up. A match means the same extended fade was the last one stored.
    if (kExtendedFadeBase + value == m_CachedFadeTime)
        return 0;
    if (m_CachedFadeTime < kExtendedFadeBase || m_CachedFadeTime == kFadeUnknown) {
        // The extended fade time applies only behind a fade time of 0.
        setDtr0(0);
        store(kStoreFadeTime);
    }
    setDtr0(value);
    store(kStoreExtendedFadeTime);
    m_CachedFadeTime = static_cast<uint8_t>(kExtendedFadeBase + value);
    return static_cast<uint8_t>(frames);
}

bool CDaliSubnet::PrepareFadeRate(uint32_t rate)
{
    if (rate == 0)
        return false;
    // Each doubling of the rate lowers the DALI code by two: 64 is 11, 128 is 9 and 512 is 5. Code
    // 7 is the place of 256 and also serves the rates not listed.
    uint8_t code = 7;
    switch (rate) {
    case 64: code = 11; break;
    case 128: code = 9; break;
    case 512: code = 5; break;
    case 1024: code = 3; break;
    default: break;
    }
    uint8_t& cached = m_AddressFadeTimes[kAddressFadeSlots - 1];
    if (code == cached)
        return false;
    SendDaliFrame(kFlagsForward, kSetDtr0, code);
    SendDaliFrame(kStoreFlags, kBroadcastCommand, kStoreFadeRate);
    cached = code;
    return true;
}

void CDaliSubnet::SetAddressFadeTime(uint32_t destination, uint32_t index)
{
    if (index >= 16 || destination >= kAddressFadeSlots) {
        ReportAssert(kModule, __LINE__);
        return;
    }
    const auto value = static_cast<uint8_t>(index);
    if (destination == kAddressFadeSlots - 1) {
        m_AddressFadeTimes.fill(value);
        return;
    }
    // A destination's setting leaves the destinations that overlap it unknown.
    const uint32_t from = destination < 64 ? 64 : 0;
    // For a short address only the slots from 64 up are checked, since other short addresses
    // aren't affected; for a group the check starts at 0. A slot with the same value stays valid:
    // setting address 5 to 4 keeps a group slot at 4 but makes one at 7 unknown.
    for (uint32_t i = from; i < kAddressFadeSlots; ++i)
        if (m_AddressFadeTimes[i] != value)
            m_AddressFadeTimes[i] = kFadeUnknown;
    // Has to come after the loop, which for a group also visits this slot and may mark it unknown.
    m_AddressFadeTimes[destination] = value;
}

void CDaliSubnet::ForgetFadeCaches()
{
    m_CachedFadeTime = kFadeUnknown;
    m_CachedExtendedFade = kFadeUnknown;
}

// ---- Acceleration --------------------------------------------------------------------------

bool CDaliSubnet::AccelerateComms(CXMsg& msg, uint32_t group)
{
    if (GetDisableFadeAcceleration()) {
        m_AccelerationMap.clear();
        return false;
    }
    if (!msg.HasOperationData()) {
        ReportAssert(kModule, __LINE__);
        return false;
    }
    if (msg.GetCommand() == SysXDirectLevelLastTP && msg.GetParameter() == kSpecialLevel)
        return false;
    // AccelerateMessage looks for the loads' requests in m_FadeTable, so it runs after delivery.
    // Its result is ignored: requests that can't be merged stay in their own slots and go out
    // singly.
    if (DeliverGroupMessage(msg))
        AccelerateMessage(group);
    return true;
}

bool CDaliSubnet::AccelerateMessage(uint32_t group)
{
    const auto key = static_cast<uint16_t>(group);
    auto found = m_AccelerationMap.try_emplace(key, AccelerationGroup::kNew).first;
    const uint32_t index = AccelerationGroup::DaliGroup(found->second) | kFadeGroupBase;
    Log(kFeatureFade, DL_DETAIL, "AccelerateMessage: Group:%u - dali dest:%02X", static_cast<unsigned>(group),
        static_cast<unsigned>(index));
    if (index >= kFadeBroadcast) {
        ReportAssert(kModule, __LINE__);
        return false;
    }
    std::vector<uint32_t> members;
    DaliMessage common;
    for (uint32_t j = 0; j < kFadeGroupBase; ++j) {
        CXNode* child = GetChild(j);
        auto* device = dynamic_cast<CDevice*>(child);
        if (device == nullptr || !device->HasLevelParameters()) {
            m_FadeTable[j] = ClearedEntry();
            continue;
        }
        if (!child->IsInGroup(group, 0))
            continue;
        const DaliMessage& entry = m_FadeTable[j];
        // One member with nothing waiting is enough to give up: a group frame would reach it too
        // and change its level unasked.
        if (entry.kind == DALISendRq_None) {
            Log(kFeatureFade, DL_DETAIL, "AccelerateMessage - Fade State @ %u == DALISendRq_None - return false",
                static_cast<unsigned>(j + 1));
            return false;
        }
        if (members.empty()) {
            common = entry;
        } else if (!IsSameRequest(entry, common)) {
            Log(kFeatureFade, DL_DETAIL, "AccelerateMessage - Fade messages are not the same - %u",
                static_cast<unsigned>(j + 1));
            LogDaliMessage("AccelerateMessage - m_FadeTable[child]", entry);
            LogDaliMessage("AccelerateMessage - CurrentFade       ", common);
            return false;
        }
        members.push_back(j);
    }
    if (members.size() < 2)
        return false;
    for (const uint32_t j : members) {
        if (m_FadeTable[j].kind != common.kind) {
            ReportAssert(kModule, __LINE__);
            continue;
        }
        // The group slot takes over for the members; if their own slots stayed filled, each load
        // would get the request twice.
        m_FadeTable[j] = ClearedEntry();
    }
    StoreModifier(static_cast<uint8_t>(index), common);
    return true;
}

bool CDaliSubnet::CancelAcceleration(uint32_t group)
{
    Log(0, DL_INFO, "CancelAcceleration Group: %u\n", static_cast<unsigned>(group));
    const auto found = m_AccelerationMap.find(static_cast<uint16_t>(group));
    // False for a group without a record and for one no longer allocated, so a second cancel
    // returns false. A successful one clears just the allocated bit; the score and DALI group
    // number stay in the record.
    if (found == m_AccelerationMap.end() || (found->second & AccelerationGroup::kAllocated) == 0)
        return false;
    found->second &= ~AccelerationGroup::kAllocated;
    return true;
}

void CDaliSubnet::AllocateAccelerationGroups()
{
    m_AccelerationMap.clear();
    const std::vector<CXNode*> children = ChildNodes();
    std::map<uint32_t, uint16_t> counts;
    for (CXNode* child : children) {
        auto* load = dynamic_cast<CLoadIntDE*>(child);
        if (load != nullptr && load->HasLevelParameters())
            load->CountLoadsPerGroup(counts);
    }
    for (const auto& [group, count] : counts)
        m_AccelerationMap[static_cast<uint16_t>(group)] += count;
    for (auto& [group, record] : m_AccelerationMap)
        record = (record & AccelerationGroup::kScoreMask) | AccelerationGroup::kNew;

    // Each round hands out one DALI group, highest score first, with the round as its number. With
    // scores of 5, 5 and 1 for groups 3, 7 and 9, group 3 gets DALI group 0, group 7 gets 1, and
    // the third round stops at the score of 1.
    for (uint32_t round = 0; round < 16; ++round) {
        uint32_t* best = nullptr;
        for (auto& [group, record] : m_AccelerationMap) {
            if (record & AccelerationGroup::kUsed)
                continue;
            // Strictly higher: on equal scores the lower group number stays.
            if (best == nullptr || (record & AccelerationGroup::kScoreMask) > (*best & AccelerationGroup::kScoreMask))
                best = &record;
        }
        // AccelerateMessage merges only two or more requests, so a DALI group for a single load
        // would be wasted.
        if (best == nullptr || (*best & AccelerationGroup::kScoreMask) < 2)
            break;
        *best = (*best & ~(0xFFu << AccelerationGroup::kDaliGroupShift)) | round << AccelerationGroup::kDaliGroupShift |
                AccelerationGroup::kAllocated | AccelerationGroup::kUsed;
    }
    std::erase_if(m_AccelerationMap,
                  [](const auto& item) { return (item.second & AccelerationGroup::kAllocated) == 0; });

    for (CXNode* child : children) {
        auto* load = dynamic_cast<CLoadIntDE*>(child);
        if (load == nullptr || !load->HasLevelParameters() || load->IsMissing())
            continue;
        std::vector<DaliGroupAllocation> entries;
        for (const auto& [group, record] : m_AccelerationMap)
            entries.push_back(DaliGroupAllocation{true, AccelerationGroup::DaliGroup(record), group, 0});
        load->AllocateDaliGroups(entries);
        // The flags are ORed in, so they gather over all loads; the mask lets through only
        // kLoadBits.
        for (const DaliGroupAllocation& entry : entries)
            m_AccelerationMap[static_cast<uint16_t>(entry.systemGroup)] |= entry.frameFlags & AccelerationGroup::kLoadBits;
    }
    for (const auto& [group, record] : m_AccelerationMap)
        LogAccelerationGroup("AllocateAccelerationGroups", record);
}

// ---- Logs ----------------------------------------------------------------------------------

void CDaliSubnet::LogDaliMessage(const char* prefix, const DaliMessage& message) const
{
    char text[160];
    std::snprintf(text, sizeof(text), "State:%u, Value: %u, Time%u, Type:%u, Colour:%016" PRIX64,
                  static_cast<unsigned>(message.kind), static_cast<unsigned>(message.value),
                  static_cast<unsigned>(message.data), static_cast<unsigned>(message.levelKind), ColourWord(message));
    Log(0, DL_DETAIL, "%s - %s", prefix != nullptr ? prefix : "", text);
}

void CDaliSubnet::LogAccelerationGroup(const char* prefix, uint32_t record) const
{
    // A null prefix is printed as an empty string, because passing a null pointer for %s is
    // undefined.
    Log(0, DL_DETAIL, "%s - Score:%u, DaliGroup:%u, Allocated: %u, Used:%u\n", prefix != nullptr ? prefix : "",
        static_cast<unsigned>(record & AccelerationGroup::kScoreMask),
        static_cast<unsigned>(AccelerationGroup::DaliGroup(record)),
        static_cast<unsigned>((record & AccelerationGroup::kAllocated) != 0),
        static_cast<unsigned>((record & AccelerationGroup::kUsed) != 0));
}
