// CDevice: its answers to the text-protocol queries of outside systems.
#include "devices/Device.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "foundation/Diagnostics.h"
#include "foundation/ReplyBuffer.h"
#include "model/NodeData.h"
#include "model/NodeServices.h"
#include "model/records/BrenikNetMsg.h"

namespace {

constexpr const char* kModule = "Device.cpp";

// Error codes written into the reply.
constexpr uint32_t kErrorNotSupported = 12;
constexpr uint32_t kErrorBelowDevice = 24;

// Command numbers of the queries a device answers.
constexpr uint16_t kQueryLampRunningHours = 70;
constexpr uint16_t kQueryTemperatureMin = 75;
constexpr uint16_t kQueryDeviceTypesAndAddresses = 100;
constexpr uint16_t kQueryDeviceType = 104;
constexpr uint16_t kQueryDeviceState = 110;
constexpr uint16_t kQueryInputs = 151;
constexpr uint16_t kQueryLoadLevel = 152;
constexpr uint16_t kQueryPowerConsumption = 160;
constexpr uint16_t kQueryGroupPowerConsumption = 161;
constexpr uint16_t kQueryNumberOfLoads = 162;
constexpr uint16_t kQueryGroupNumberOfLoads = 163;
constexpr uint16_t kQueryGroup = 164;
constexpr uint16_t kQuerySceneInfo = 167;

// The longest children list of query 100, without its terminating zero.
constexpr size_t kChildrenTextLimit = 255;

// The load level as the protocol gives it: a rounded percentage, at least 1
// for any lit level.
uint32_t RoundedPercent(uint16_t level)
{
    // Worked values: 512 gives 1, 767 gives 1, 768 gives 2 because (768 + 256) / 512 is 2, and
    // 51200 gives 100. Without the separate branch for 1..512, levels under 256 would round to 0
    // and read as off.
    if (level == 0)
        return 0;
    if (level <= CDevice::kLevelsPerPercent)
        return 1;
    if (level <= CDevice::kLevelFull)
        return (uint32_t{level} + 256) / CDevice::kLevelsPerPercent;
    // Values above 51200 are markers, not levels, such as 51201 (kLevelLast), and go out unscaled.
    return level;
}

// Stores the word in host byte order. When the room is too small nothing is written, so the caller
// can return false with the reply untouched.
bool WriteWord(uint8_t* reply, uint32_t capacity, uint32_t word)
{
    if (capacity < sizeof(word)) {
        ReportAssert(kModule, __LINE__);
        return false;
    }
    std::memcpy(reply, &word, sizeof(word));
    return true;
}

// Room for n more bytes after the used ones; false (with the reply's own
// report) when the reply cannot grow so far.
bool MakeRoom(ReplyBuffer& reply, size_t n)
{
    // The used count is 16 bits wide. This test also keeps the cast of n below from dropping bits.
    if (reply.GetUsed() + n > 0xFFFF)
        return false;
    reply.Reserve(static_cast<uint16_t>(n));
    // The outcome of Reserve is judged by the buffer itself, so callers may write n bytes only
    // after a true result.
    return reply.GetData() != nullptr && reply.GetUsed() + n <= reply.GetCapacity();
}

} // namespace

bool CDevice::ReadReplyWord(const uint8_t* reply, uint32_t capacity, uint32_t& word)
{
    if (reply == nullptr || capacity < sizeof(word)) {
        ReportAssert(kModule, __LINE__);
        return false;
    }
    std::memcpy(&word, reply, sizeof(word));
    return true;
}

void CDevice::WriteReplyWord(uint8_t* reply, uint32_t word)
{
    std::memcpy(reply, &word, sizeof(word));
}

bool CDevice::AnswerDeviceTypeQuery(const BrenikNetMsg& query, uint8_t* reply, uint32_t& replyLength) const
{
    uint32_t word = 0;
    // The word read is discarded; the call serves as the null and size check before the write. On
    // entry replyLength is the room in the reply, on success it becomes the size of the answer.
    if (!ReadReplyWord(reply, replyLength, word))
        return false;
    WriteReplyWord(reply, GetBrenikNetDeviceType());
    replyLength = BrenikNetMsg::GetReplySize(query);
    return true;
}

bool CDevice::AnswerNumberOfLoadsQuery(const BrenikNetMsg& query, uint8_t* reply, uint32_t& replyLength,
                                       bool counts, uint32_t& loads)
{
    // Group 0 is turned away before membership is looked up. Query 162 names no group and skips
    // both tests.
    if (query.GetCommand() == kQueryGroupNumberOfLoads && (query.GetGroup() == 0 || !IsInGroup(query.GetGroup(), 0)))
        return false;
    if (!ReadReplyWord(reply, replyLength, loads))
        return false;
    // The reply word is a running total, so a word of 3 becomes 4 when this device counts. A
    // device that doesn't count leaves the word alone but still returns its value in loads.
    if (counts)
        WriteReplyWord(reply, ++loads);
    replyLength = BrenikNetMsg::GetReplySize(query);
    return true;
}

void CDevice::AddLoadPowerToReply(uint8_t* reply) const
{
    // A range of devices sums into the one reply word.
    float sum = 0;
    // Neither the pointer nor the room is checked here; the caller must have made sure of a whole
    // float. A reply holding 12.5 and a load power of 40 leave 52.5.
    std::memcpy(&sum, reply, sizeof(sum));
    sum += static_cast<float>(GetLoadPower());
    std::memcpy(reply, &sum, sizeof(sum));
}

bool CDevice::ServiceBrenikNetQuery(BrenikNetMsg& query, uint8_t* reply, uint32_t& replyLength)
{
    if (reply == nullptr) {
        ReportAssert(kModule, __LINE__);
        return false;
    }
    // replyLength is both input and output, so the room is kept here before any branch overwrites
    // it with the answer's length.
    const uint32_t capacity = replyLength;
    const uint32_t replySize = BrenikNetMsg::GetReplySize(query);
    const uint16_t command = query.GetCommand();

    if (command >= kQueryLampRunningHours && command <= kQueryTemperatureMin) {
        query.SetErrorCode(kErrorNotSupported);
        return false;
    }
    switch (command) {
    case kQueryDeviceTypesAndAddresses: {
        if (IsLoadDevice())
            return false;
        // An address part one position past this device's own names something beneath it. That
        // gets error 24 instead of a children list.
        if (query.GetAddressPart(static_cast<uint32_t>(GetLevel()) + 1) >= 0) {
            query.SetErrorCode(kErrorBelowDevice);
            return false;
        }
        // Zero-filled, so a device without children answers with an empty text and length 0, which
        // still counts as answered.
        char text[kChildrenTextLimit + 1] = {};
        if (GetChildCount() != 0)
            ListChildrenText(text, sizeof(text));
        size_t length = std::strlen(text);
        if (ReplyBuffer* textReply = query.GetTextReply()) {
            // Resetting the used count replaces earlier text instead of appending to it. The
            // terminating zero is copied as well but not counted as used.
            textReply->SetUsed(0);
            if (!MakeRoom(*textReply, length + 1))
                return false;
            std::memcpy(textReply->GetData(), text, length + 1);
            textReply->SetUsed(static_cast<uint16_t>(length));
        } else {
            // Without a growable reply the text is cut to the fixed reply.
            length = std::min<size_t>(length, capacity);
            // A text that fills the reply exactly has no terminating zero, so the reader must rely
            // on replyLength.
            std::memcpy(reply, text, length);
            if (length < capacity)
                reply[length] = 0;
        }
        replyLength = static_cast<uint32_t>(length);
        return true;
    }
    case kQueryDeviceType:
        // Answered higher up: a device is never asked.
        ReportAssert(kModule, __LINE__);
        return false;
    case kQueryDeviceState:
        return CXNode::ServiceBrenikNetQuery(query, reply, replyLength);
    case kQueryInputs: {
        if (CXParent::ServiceBrenikNetQuery(query, reply, replyLength))
            return true;
        uint32_t inputs = 0;
        for (CXNode* child : ChildNodes()) {
            uint32_t answer = 0;
            uint32_t answerLength = sizeof(answer);
            // Each child gets its own copy, so an error code set by a child doesn't end up in the
            // caller's query.
            BrenikNetMsg childQuery = query;
            child->ServiceBrenikNetQuery(childQuery, reinterpret_cast<uint8_t*>(&answer), answerLength);
            // The child's return value is ignored and only its answer word decides; 0 and all ones
            // leave the bit clear. The child with ID 3 sets 0x8, and IDs wrap after 31.
            if (answer != 0 && answer != 0xFFFFFFFF)
                inputs |= 1u << (child->GetID() % 32);
        }
        if (!WriteWord(reply, capacity, inputs))
            return false;
        replyLength = replySize;
        return true;
    }
    case kQueryLoadLevel:
        if (!IsLoadDevice()) {
            // Other devices answer their state, as to the state query.
            BrenikNetMsg stateQuery(kQueryDeviceState);
            const bool answered = CXNode::ServiceBrenikNetQuery(stateQuery, reply, replyLength);
            // The state query is a separate message, so its error has to be carried over to the
            // one the caller holds.
            if (stateQuery.GetErrorCode() != 0)
                query.SetErrorCode(stateQuery.GetErrorCode());
            return answered;
        }
        if (!WriteWord(reply, capacity, RoundedPercent(GetCurrentLevel())))
            return false;
        replyLength = replySize;
        return true;
    case kQueryGroupPowerConsumption:
        // A device outside the group still reports success and leaves the sum untouched, as it has
        // nothing to add.
        if (query.GetGroup() == 0 || !IsInGroup(query.GetGroup(), 0)) {
            replyLength = replySize;
            return true;
        }
        [[fallthrough]];
    case kQueryPowerConsumption: {
        // AddLoadPowerToReply relies on this check. A missing device, or one without the special
        // channel, passes it but adds nothing.
        if (capacity < sizeof(float)) {
            ReportAssert(kModule, __LINE__);
            return false;
        }
        if (HasSpecialChannel() && !IsMissing()) {
            AddLoadPowerToReply(reply);
        }
        replyLength = replySize;
        return true;
    }
    case kQueryNumberOfLoads:
    case kQueryGroupNumberOfLoads:
        return false;
    case kQueryGroup:
        return AnswerGroupQuery(query, replyLength);
    case kQuerySceneInfo: {
        if (!IsLoadDevice())
            return false;
        const NodeData* data = GetNodeData();
        // The room must equal the reply size exactly, and the scene field must hold at least that
        // many bytes. The entries are copied from the first one on, as stored, without conversion
        // to host order.
        if (capacity != replySize || data == nullptr || data->GetFieldLength(kSceneField) < replySize) {
            ReportAssert(kModule, __LINE__);
            return false;
        }
        std::memcpy(reply, data->GetFieldData(kSceneField), replySize);
        replyLength = replySize;
        return true;
    }
    default:
        break;
    }
    if (CXParent::ServiceBrenikNetQuery(query, reply, replyLength))
        return true;
    query.SetErrorCode(kErrorNotSupported);
    // The length is set although the result is false, so the caller finds the nominal reply size
    // beside error 12.
    replyLength = replySize;
    return false;
}

bool CDevice::AnswerGroupQuery(BrenikNetMsg& query, uint32_t& replyLength)
{
    const uint8_t category = query.GetCategory();
    DIAG_LOG(kFeatureQueries, DL_DETAIL, 0, "SAV_QueryGroup: DeviceCategory: %u, IsLoadInterface(%u), IsLumivexControl(%u)\n",
             static_cast<unsigned>(category), IsLoadDevice() ? 1u : 0u, IsControlDevice() ? 1u : 0u);
    const bool categoryMatches =
        category == 0 || (category == 1 && IsLoadDevice()) || (category == 2 && IsControlDevice());
    // Taking no part is not a failure: the result is true, with the text and replyLength
    // unchanged.
    if (!categoryMatches || !HasSpecialChannel() || !IsInGroup(query.GetGroup(), 0))
        return true;

    std::string text = "@";
    if (query.GetVersion() >= 3) {
        text += GetAddressPath();
    } else {
        const uint32_t local = GetLocalNodeAddress(); // network order
        uint8_t octets[4];
        // Copying bytes out of the network-order word keeps the octets in written order on any
        // host.
        std::memcpy(octets, &local, sizeof(octets));
        const CXNode* subnet = GetParent();
        char address[48];
        std::snprintf(address, sizeof(address), "%u.%u.%u.%u", static_cast<unsigned>(octets[2]),
                      static_cast<unsigned>(octets[3]), static_cast<unsigned>(subnet != nullptr ? subnet->GetID() + 1 : 0),
                      static_cast<unsigned>(GetID() + 1));
        text += address;
    }

    ReplyBuffer* textReply = query.GetTextReply();
    if (textReply == nullptr) {
        // The group listing needs the growable reply; none given is a fault of the caller.
        ReportAssert(kModule, __LINE__);
        return false;
    }
    const bool comma = textReply->GetUsed() != 0;
    // Room is asked for the comma, the text and its terminating zero together, so a failure leaves
    // the listing as it was.
    if (!MakeRoom(*textReply, (comma ? 1 : 0) + text.size() + 1))
        return false;
    // Fetched only after MakeRoom, since growing may move the storage.
    uint8_t* data = textReply->GetData();
    uint16_t used = textReply->GetUsed();
    if (comma) {
        data[used++] = ',';
        ++replyLength;
    }
    // The write starts on the previous terminating zero and adds a new one. With 8 characters
    // used, another 8-character address brings the used count to 17 and replyLength up by 9, comma
    // included.
    std::memcpy(data + used, text.c_str(), text.size() + 1);
    replyLength += static_cast<uint32_t>(text.size());
    used = static_cast<uint16_t>(used + text.size());
    if (used < textReply->GetCapacity())
        textReply->SetUsed(used);
    return true;
}
