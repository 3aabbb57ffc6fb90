/*
 * Serves reads and writes of two kinds of property, told apart by whether m_pTag is set. A
 * standard property answers from its tag, reading the item afresh for value, quality and time
 * stamp. A vendor property looks its node up again on each read, under the global node lock, and
 * turns device state into a number or text. The return value and the quality are separate answers:
 * true with uncertain quality means the request was handled but gave no good data or changed
 * nothing.
 */
#include "opc/Property.h"

#include <chrono>
#include <cstdio>
#include <ctime>

#include "devices/DaliEmergencyDE.h"
#include "devices/Device.h"
#include "foundation/CSLockGuard.h"
#include "foundation/Diagnostics.h"
#include "foundation/ExLock.h"
#include "model/OpcItemCaptions.h"
#include "model/XNode.h"
#include "opc/OpcCodes.h"
#include "opc/Tag.h"

namespace {

constexpr const char* kModule = "Property";

// Read rejects ids outside kOutputLevel to kSorvaneEmergency before its switch, so an id added
// after the last one also needs that bound moved.
enum PropertyId : uint32_t {
    kOutputLevel = 5000,
    kSupplyFrequency = 5001,
    kSupplyVoltage = 5002,
    kTemperature = 5003,
    kLoadCurrent = 5004,
    kLoadPower = 5005,
    kLightLevel = 5006,
    kDefaultDescription = 5007,
    kIsMissing = 5008,
    kLampFailure = 5009,
    kFunctionTestState = 5010,
    kFunctionTestTime = 5011,
    kDurationTestState = 5012,
    kDurationTestTime = 5013,
    kBatteryState = 5014,
    kSorvaneBallast = 5015,
    kSorvaneFunctionTest = 5016,
    kSorvaneDurationTest = 5017,
    kSorvaneEmergency = 5018,
};

constexpr uint32_t kStatusMissingFlag = 0x8;
constexpr uint32_t kStatusLampFailureFlag = 0x100;
constexpr uint32_t kLightLevelDivisor = 327;
constexpr uint32_t kFreshDataRequest = 0x5E0000;
constexpr uint32_t kFreshDataReply = 0x5F0000;
constexpr uint32_t kFunctionTestCommand = 73;
constexpr uint32_t kDurationTestCommand = 74;

// Wider than the test behind kIsMissing, which does not look at the device's status flag: a device
// with only that flag set counts as missing for the Sorvane properties, yet kIsMissing reads 0.
bool IsDeviceOrRouterMissing(const CXNode& node)
{
    if (node.IsMissing() || CNodeAccess::IsRouterMissing(node))
        return true;
    const auto* device = dynamic_cast<const CDevice*>(&node);
    return device != nullptr && (device->GetStatusFlags() & kStatusMissingFlag) != 0;
}

bool HasLampFailure(const CXNode& node)
{
    const auto* device = dynamic_cast<const CDevice*>(&node);
    return device != nullptr && (device->GetStatusFlags() & kStatusLampFailureFlag) != 0;
}

// The code of a test state for the Sorvane test properties.
uint32_t SorvaneTestCode(uint32_t state, bool lampFailure)
{
    // Indexed by the whole state, so it applies only to states 0 to 7. Bit 0x10 is tested first,
    // then 0x20, and either one hides the low bits: 0x13 gives 2. Any other state, such as 8 or
    // 0x40, keeps 16.
    static constexpr uint32_t kCodes[8] = {0, 3, 4, 7, 5, 8, 9, 12};
    uint32_t code = 16;
    if (state & 0x10)
        code = 2;
    else if (state & 0x20)
        code = 1;
    else if (state < 8)
        code = kCodes[state];
    // Lamp failure sets the lowest bit, so it changes even codes only: state 2 gives 4, or 5 with
    // a lamp failure, while state 1 gives 3 either way.
    return code | (lampFailure ? 1u : 0u);
}

// The order of the tests decides the result. A state of exactly 16 wins over status flags and over
// the other test's low bits: f 16 with d 1 gives 4, but f 17 with d 0 gives 5.
uint32_t SorvaneEmergencyCode(uint32_t f, uint32_t d, bool anyStatus)
{
    if (f == 16 || d == 16)
        return 4;
    if (anyStatus || (f & 0x0F) != 0 || (d & 0x0F) != 0)
        return 5;
    // From here the low four bits of both states are zero and neither is 16. So f 32 with d 0
    // gives 2, f 32 with d 32 gives 3, f 0 with d 32 gives 1, and 0 is left for both being zero.
    if (f == 32)
        return d != 0 ? 3 : 2;
    if (f != 0)
        return 3;
    if (d == 32)
        return 1;
    if (d != 0)
        return 3;
    return 0;
}

// These values must stay in step with kFirstStandardId and kLastStandardId, which IsStandardId
// checks against.
enum StandardId : uint32_t {
    kCanonicalDataType = 1,
    kItemValue = 2,
    kItemQuality = 3,
    kItemTimestamp = 4,
    kItemAccessRights = 5,
    kServerScanRateId = 6,
};

// A time as UTC in ISO 8601 with milliseconds.
std::string Iso8601(std::chrono::system_clock::time_point time)
{
    const std::time_t seconds = std::chrono::system_clock::to_time_t(time);
    // time_t carries no fraction, so the milliseconds are taken from the time point itself: 1500
    // ms after the epoch becomes 1970-01-01T00:00:01.500Z.
    const auto millis =
        std::chrono::duration_cast<std::chrono::milliseconds>(time.time_since_epoch()).count() % 1000;
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char text[96];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", utc.tm_year + 1900, utc.tm_mon + 1,
                  utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec, static_cast<int>(millis));
    return text;
}

} // namespace

// m_pTag stays null here, and that is what sends Read and Write down the vendor path.
CProperty::CProperty(const OpcItemRow& row, const std::string& parentItemId, const CNodeAccess& node)
    : COpcItem(parentItemId + row.placeholder, row.dataType, row.accessRights), m_Id(row.id),
      m_Description(row.caption), m_Node(node)
{
}

// The tag must not be null, as the base class is built from it. Moving it into m_pTag works
// because that member is declared last, after the others have used the pointer. Holding it also
// keeps the tag findable in the server's cache, which has only weak references.
CProperty::CProperty(uint32_t standardId, std::shared_ptr<CTag> tag)
    : COpcItem(tag->GetItemId(), GetStandardDataType(standardId, *tag), kOpcAccessRead), m_Id(standardId),
      m_Description(GetStandardDescription(standardId)), m_Node(tag->GetNodeAccess()), m_pTag(std::move(tag))
{
}

const char* CProperty::GetStandardDescription(uint32_t id)
{
    switch (id) {
    case kCanonicalDataType:
        return "Item Canonical DataType";
    case kItemValue:
        return "Item Value";
    case kItemQuality:
        return "Item Quality";
    case kItemTimestamp:
        return "Item Timestamp";
    case kItemAccessRights:
        return "Item Access Rights";
    case kServerScanRateId:
        return "Server Scan Rate";
    default:
        // An unknown id gives an empty text, not null, because the constructor builds a
        // std::string from the result.
        return "";
    }
}

uint16_t CProperty::GetStandardDataType(uint32_t id, const COpcItem& tag)
{
    // The types the values travel in: the data type and the quality as 16-bit
    // numbers, the time stamp as a text, rights and rate as 32-bit numbers.
    switch (id) {
    case kCanonicalDataType:
    case kItemQuality:
        return kOpcVtUI2;
    case kItemValue:
        // The only entry that depends on the tag; the other types are fixed by the id.
        return tag.GetNativeType();
    case kItemTimestamp:
        return kOpcVtBstr;
    case kItemAccessRights:
    case kServerScanRateId:
        return kOpcVtUI4;
    default:
        return kOpcVtEmpty;
    }
}

bool CProperty::ReadStandard(OpcValue& value, uint16_t& quality)
{
    quality = kOpcQualityGood;
    switch (m_Id) {
    case kCanonicalDataType:
        value = m_pTag->GetNativeType();
        return true;
    case kItemValue:
    case kItemQuality:
    case kItemTimestamp: {
        // The item's value as a read of the item serves it now, and that
        // value's quality and time: an item keeps no value between requests.
        OpcValue itemValue;
        // Kept apart from the caller's quality, because only the value property passes the item's
        // quality on as its own.
        uint16_t itemQuality = kOpcQualityUncertain;
        if (!m_pTag->Read(itemValue, itemQuality))
            return false;
        if (m_Id == kItemValue) {
            value = std::move(itemValue);
            quality = itemQuality;
        } else if (m_Id == kItemQuality) {
            // The item's quality travels as the value here, and the property's own quality stays
            // good: an item read as uncertain still gives a good reading of that fact.
            value = itemQuality;
        } else {
            // The time of this read, not a time reported by the device.
            value = Iso8601(std::chrono::system_clock::now());
        }
        return true;
    }
    case kItemAccessRights:
        value = m_pTag->GetAccessRights();
        return true;
    case kServerScanRateId:
        value = kServerScanRate;
        return true;
    default:
        ReportAssert(kModule, __LINE__);
        quality = kOpcQualityUncertain;
        return false;
    }
}

bool CProperty::Read(OpcValue& value, uint16_t& quality)
{
    // Decided before the global lock is taken, so the tag's own Read is not called with this
    // function holding it.
    if (m_pTag)
        return ReadStandard(value, quality);
    // The answer for a property without data: cases that find no usable device or reading leave
    // this 0 with uncertain quality and still return true. False is kept for a node that is not
    // found or an id outside the range.
    value = uint32_t{0};
    quality = kOpcQualityUncertain;
    // Held to the end of the call, because the node pointer found next is used in the cases below.
    CCSLockGuard guard(&CXNode::GetGlobalLock(), "CProperty::read");
    CXNode* node = m_Node.FindNode();
    if (node == nullptr || m_Id < kOutputLevel || m_Id > kSorvaneEmergency)
        return false;
    const auto* device = dynamic_cast<const CDevice*>(node);
    const auto* emergency = dynamic_cast<const CDaliEmergencyDE*>(node);
    // The type alone is not enough: a node whose emergency state is 0 gives no test or battery
    // data.
    const bool isEmergency = emergency != nullptr && node->GetEmergencyState() != 0;
    const bool routerMissing = CNodeAccess::IsRouterMissing(*node);
    switch (m_Id) {
    case kOutputLevel: {
        uint32_t level = 0;
        if (m_Node.ReadLevel(level)) {
            value = level;
            quality = kOpcQualityGood;
        } else {
            // Unlike the other readings, an unreadable level is an empty value, so it cannot be
            // taken for a level of 0.
            value = OpcValue();
        }
        return true;
    }
    case kSupplyFrequency:
    case kSupplyVoltage:
    case kTemperature:
    case kLoadCurrent:
        if (device != nullptr && !routerMissing) {
            uint32_t reading = 0;
            switch (m_Id) {
            case kSupplyFrequency:
                // Only the low byte of this reading and the next two is passed on: 0x1E6 would
                // read as 230.
                reading = device->GetRVoxReading3() & 0xFF;
                break;
            case kSupplyVoltage:
                reading = device->GetRVoxReading2() & 0xFF;
                break;
            case kTemperature:
                reading = device->GetRVoxReading1() & 0xFF;
                break;
            default:
                reading = device->GetRVoxReading4() / 10;
                break;
            }
            value = reading;
            quality = kOpcQualityGood;
        }
        return true;
    case kLoadPower:
        if (device != nullptr && !routerMissing) {
            // Whole watts, with the fraction dropped: 43 quarter watts read as 10.
            value = device->GetLoadPowerQuarterWatts() / 4;
            quality = kOpcQualityGood;
        }
        return true;
    case kLightLevel:
        if (device != nullptr && !routerMissing) {
            // Integer division: a stored level of 32700 reads as 100, and 32699 as 99.
            value = static_cast<uint32_t>(device->GetCurrentLevel() / kLightLevelDivisor);
            quality = kOpcQualityGood;
        }
        // Asked for after the value is taken, so whatever it brings can show only in a later read.
        // It is sent even when no good value was found.
        node->RequestData(kFreshDataRequest, kFreshDataReply);
        return true;
    case kDefaultDescription:
        value = node->GetTypeName();
        quality = kOpcQualityGood;
        return true;
    case kIsMissing:
        // The conditional applies to both tests together. Being missing is itself a good reading,
        // so the quality is good either way.
        value = static_cast<uint32_t>(node->IsMissing() || routerMissing ? 1 : 0);
        quality = kOpcQualityGood;
        return true;
    case kLampFailure: {
        uint32_t failure = 0;
        if (m_Node.ReadLampFailure(failure)) {
            value = failure;
            quality = kOpcQualityGood;
        }
        return true;
    }
    case kFunctionTestState:
    case kDurationTestState:
        if (isEmergency) {
            value = (m_Id == kFunctionTestState ? emergency->GetFunctionTestState()
                                                : emergency->GetDurationTestState()) & 0xFF;
            quality = kOpcQualityGood;
        }
        return true;
    case kFunctionTestTime:
    case kDurationTestTime:
        if (isEmergency) {
            value = m_Id == kFunctionTestTime ? emergency->GetFunctionTestTime() : emergency->GetDurationTestTime();
            quality = kOpcQualityGood;
        }
        return true;
    case kBatteryState: {
        uint8_t charge = 0;
        if (isEmergency && emergency->GetBatteryCharge(charge)) {
            // Multiplying before dividing keeps the result from collapsing to 0: a charge of 127
            // gives 50, 200 gives 78 and 254 gives 100.
            value = static_cast<uint32_t>(charge) * 100 / 254;
            quality = kOpcQualityGood;
        }
        return true;
    }
    case kSorvaneBallast: {
        const uint32_t flags = device != nullptr ? device->GetStatusFlags() : 0;
        // The first match wins, from missing through lamp failure to any other status flag. The
        // codes 101 to 103 lie above the 0 to 100 that Write accepts, so writing one of them back
        // changes nothing.
        if (IsDeviceOrRouterMissing(*node)) {
            value = uint32_t{103};
        } else if (flags & kStatusLampFailureFlag) {
            value = uint32_t{102};
        } else if (flags != 0) {
            value = uint32_t{101};
        } else {
            uint32_t level = 0;
            if (m_Node.ReadLevel(level))
                value = level;
        }
        quality = kOpcQualityGood;
        return true;
    }
    case kSorvaneFunctionTest:
    case kSorvaneDurationTest:
        if (IsDeviceOrRouterMissing(*node)) {
            // SorvaneTestCode gives at most 17, so 32 cannot be confused with a test state.
            value = uint32_t{32};
            quality = kOpcQualityGood;
        } else if (isEmergency) {
            const uint32_t state =
                m_Id == kSorvaneFunctionTest ? emergency->GetFunctionTestState() : emergency->GetDurationTestState();
            value = SorvaneTestCode(state, HasLampFailure(*node));
            quality = kOpcQualityGood;
        }
        return true;
    case kSorvaneEmergency:
        if (IsDeviceOrRouterMissing(*node)) {
            // SorvaneEmergencyCode gives 0 to 5, which leaves 6 free for a missing device or
            // router.
            value = uint32_t{6};
            quality = kOpcQualityGood;
        } else if (isEmergency) {
            const bool lampFailure = HasLampFailure(*node);
            // The lamp failure bit makes both states odd, so neither can equal 16 and the result
            // is 5. With f 16 and d 0 the code is 4 without a lamp failure and 5 with one.
            const uint32_t f = emergency->GetFunctionTestState() | (lampFailure ? 1u : 0u);
            const uint32_t d = emergency->GetDurationTestState() | (lampFailure ? 1u : 0u);
            value = SorvaneEmergencyCode(f, d, device != nullptr && device->GetStatusFlags() != 0);
            quality = kOpcQualityGood;
        }
        return true;
    default:
        return false;
    }
}

bool CProperty::Write(const OpcValue& value, uint16_t& quality)
{
    // Stays uncertain unless the node accepts the write, so a caller can tell an ignored value
    // from one that took effect although both return true.
    quality = kOpcQualityUncertain;
    if (m_pTag) {
        // Standard properties are read-only: the request ends unchanged.
        ReportAssert(kModule, __LINE__);
        return true;
    }
    switch (m_Id) {
    case kOutputLevel:
    case kSorvaneBallast: {
        // A text, an array, an empty value or a number above 65535 gives nullopt and ends like a
        // per cent out of range, before the global lock is taken.
        const std::optional<uint32_t> percent = value.ToUnsigned(0xFFFF);
        // A per cent outside 0..100 changes nothing.
        if (!percent || *percent > 100)
            return true;
        CCSLockGuard guard(&CXNode::GetGlobalLock(), "CProperty::write");
        if (!m_Node.WriteLevel(*percent))
            return false;
        quality = kOpcQualityGood;
        return true;
    }
    case kFunctionTestState:
    case kDurationTestState: {
        // Any unsigned number passes, 0 included, and goes on unchanged to SendEmergencyTest.
        // Anything else ends the request with no command sent.
        const std::optional<uint32_t> on = value.ToUnsigned(0xFFFFFFFF);
        if (!on)
            return true;
        CCSLockGuard guard(&CXNode::GetGlobalLock(), "CProperty::write");
        if (!m_Node.SendEmergencyTest(m_Id == kFunctionTestState ? kFunctionTestCommand : kDurationTestCommand, *on))
            return false;
        quality = kOpcQualityGood;
        return true;
    }
    // The remaining vendor properties can only be read, so a write that gets here is reported and
    // fails.
    default:
        ReportAssert(kModule, __LINE__);
        return false;
    }
}
