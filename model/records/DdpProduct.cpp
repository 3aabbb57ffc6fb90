/*
 * Reads a fixed-size binary device-description record, from a file or from memory, and answers
 * questions about the product and its keys. Loading checks that a whole record was read and passes
 * it to the decoder, which checks the key count before it copies fields out of their fixed
 * offsets. The lighting default of a key and the text outputs work only on those copied members,
 * so a record must be decoded before they are of use. The panel block belongs to the whole
 * product, yet it also decides how one particular key default is resolved.
 */
#include "model/records/DdpProduct.h"

#include <cstdio>
#include <iterator>

#include "foundation/Diagnostics.h"
#include "foundation/StringUtils.h"
#include "platform/AnsiCodePage.h"
#include "model/records/Gtin.h"

namespace {

constexpr size_t kGtinOffset = 0x003;
// Six single bytes in a row, 0x015 to 0x01A, which end just before the instance count at 0x01B.
constexpr size_t kVersionsOffset = 0x015; // 101, 102, 103 versions, the address counts, the control index
constexpr size_t kInstanceCountOffset = 0x01B;
constexpr size_t kNameOffset = 0x020;
constexpr size_t kProductCodeOffset = 0x040;
constexpr size_t kE2ChecksumBaseOffset = 0x054;
constexpr size_t kE2SizeOffset = 0x056;
constexpr size_t kKeyDefinitionsOffset = 0x080;
constexpr size_t kKeyPositionsOffset = 0x180;
constexpr size_t kPanelBlockOffset = 0x280;
constexpr size_t kEntrySize = 8;

// These checks tie the offsets to the instance limit: 0x080 plus 32 entries of 8 bytes is 0x180,
// and the same again is 0x280. Raising the limit without moving the tables stops the build instead
// of letting one table run into the next.
static_assert(kKeyDefinitionsOffset + DdpProduct::kMaxInstances * kEntrySize == kKeyPositionsOffset);
static_assert(kKeyPositionsOffset + DdpProduct::kMaxInstances * kEntrySize == kPanelBlockOffset);
static_assert(kPanelBlockOffset + DdpProduct::kPanelBlockSize <= DdpProduct::kRecordSize);

uint16_t LittleEndian16(const uint8_t* bytes)
{
    // The low byte comes first, so the bytes 0x34 0x12 give 0x1234.
    return static_cast<uint16_t>(bytes[0] | bytes[1] << 8);
}

uint32_t BigEndian32(const uint8_t* bytes)
{
    // Each byte is widened before its shift; a top byte of 0x80 or more would otherwise be shifted
    // into the sign bit of an int.
    return static_cast<uint32_t>(bytes[0]) << 24 | static_cast<uint32_t>(bytes[1]) << 16 |
           static_cast<uint32_t>(bytes[2]) << 8 | bytes[3];
}

// The three forms of the panel block that tell the level control's kinds apart.
using PanelBlock = std::array<uint8_t, DdpProduct::kPanelBlockSize>;
// Joins 4 head bytes, 24 bytes common to the three patterns and 7 tail bytes into indexes 0-3,
// 4-27 and 28-34. It runs at compile time, where a write past the block would be a build error.
constexpr PanelBlock MakePanelPattern(std::array<uint8_t, 4> head, std::array<uint8_t, 7> tail)
{
    constexpr uint8_t kShared[24] = {0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                                     0xFF, 0x1F, 0x00, 0x1F, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7D, 0x02};
    PanelBlock block{};
    for (size_t i = 0; i < 4; ++i)
        block[i] = head[i];
    for (size_t i = 0; i < 24; ++i)
        block[4 + i] = kShared[i];
    for (size_t i = 0; i < 7; ++i)
        block[28 + i] = tail[i];
    return block;
}
constexpr PanelBlock kPanelPatterns[] = {
    MakePanelPattern({0x00, 0xFF, 0xFF, 0xFF}, {0, 0, 0, 0, 0, 0, 0}),
    MakePanelPattern({0x01, 0x04, 0xFF, 0xFF}, {0x04, 0, 0, 0, 0, 0, 0}),
    MakePanelPattern({0x01, 0x02, 0x04, 0xFF}, {0x01, 0x03, 0, 0, 0, 0, 0}),
};
// Entry i belongs to kPanelPatterns[i], so both lists must keep the same order and length.
constexpr uint16_t kPatternDefaults[] = {DdpProduct::kLevelControl, DdpProduct::kLevelControlColourTemperature,
                                         DdpProduct::kLevelControlHueSaturation};
constexpr const char* kModule = "Ddp";

const char* TrueFalse(bool value)
{
    return value ? "True" : "False";
}

} // namespace

// Reads one record from the start of the file and ignores whatever follows it. Each failure is
// logged and gives false, and the members change only if Decode accepts the record.
bool DdpProduct::Load(const std::string& path)
{
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        DIAG_LOG(kLogFeature, DL_ERROR, 0, "DdpProduct::Load() %s cannot be opened", path.c_str());
        return false;
    }
    // The buffer starts without defined contents, so it must not be decoded unless the size check
    // below has passed.
    Record record;
    const size_t read = std::fread(record.data(), 1, record.size(), file);
    std::fclose(file);
    if (read != record.size()) {
        DIAG_LOG(kLogFeature, DL_ERROR, 0, "DdpProduct::Load() %s holds %u bytes, less than one %u-byte record",
                 path.c_str(), static_cast<uint32_t>(read), static_cast<uint32_t>(kRecordSize));
        return false;
    }
    return Decode(record);
}

bool DdpProduct::Decode(const Record& record)
{
    const uint8_t* bytes = record.data();
    CGtin gtin;
    gtin.FromNetworkBytes(bytes + kGtinOffset);
    // The count comes from the file; only 32 entries of each key table fit
    // before the next table begins.
    const uint8_t instanceCount = bytes[kInstanceCountOffset];
    // This check comes before the first write to a member, so a refused record leaves the earlier
    // contents whole. A count of 32 is accepted and 33 is refused.
    if (instanceCount > kMaxInstances) {
        DIAG_LOG(kLogFeature, DL_ERROR, 0,
                 "DdpProduct::Decode() GTIN %s gives %u key instances, more than %u: record refused",
                 gtin.ToString().c_str(), static_cast<uint32_t>(instanceCount), static_cast<uint32_t>(kMaxInstances));
        return false;
    }

    m_gtin = gtin.GetValue();
    for (size_t i = 0; i < kPanelBlockSize; ++i)
        m_panelBlock[i] = bytes[kPanelBlockOffset + i];
    // Takes the full field, including any zero bytes that pad it; GetName cuts it at the first
    // zero.
    m_name.assign(reinterpret_cast<const char*>(bytes + kNameOffset), kNameSize);
    // The product code is stored high byte first, unlike the 16-bit fields: 00 00 03 E9 gives
    // 1001.
    m_productCode = BigEndian32(bytes + kProductCodeOffset);
    m_dali101Version = bytes[kVersionsOffset];
    m_dali102Version = bytes[kVersionsOffset + 1];
    m_dali103Version = bytes[kVersionsOffset + 2];
    m_controlAddressCount = bytes[kVersionsOffset + 3];
    m_loadAddressCount = bytes[kVersionsOffset + 4];
    m_controlIndex = bytes[kVersionsOffset + 5];
    m_instanceCount = instanceCount;
    m_e2ChecksumBase = LittleEndian16(bytes + kE2ChecksumBaseOffset);
    m_e2Size = LittleEndian16(bytes + kE2SizeOffset);

    // Clearing first lets the same object decode another record without keeping keys from the last
    // one.
    m_instances.clear();
    m_instances.reserve(instanceCount);
    for (size_t i = 0; i < instanceCount; ++i) {
        // A key is split over two tables that share its index: key 2 has its position at 0x190 and
        // its definition at 0x090.
        const uint8_t* position = bytes + kKeyPositionsOffset + kEntrySize * i;
        const uint8_t* definition = bytes + kKeyDefinitionsOffset + kEntrySize * i;
        Instance instance;
        instance.position = {LittleEndian16(position), LittleEndian16(position + 2), LittleEndian16(position + 4),
                             LittleEndian16(position + 6)};
        instance.definition = {definition[0], definition[1], definition[2], definition[3],
                               definition[4], definition[5], definition[6], definition[7]};
        m_instances.push_back(instance);
    }
    return true;
}

// Returns the key's stored default except in two cases: one value is replaced for a certain key
// type, and kLevelControl is refined by the panel block. An index past the decoded keys is
// reported and gives 0.
uint16_t DdpProduct::GetLightingDefault(uint32_t instance) const
{
    if (instance >= m_instances.size()) {
        ReportAssert(kModule, __LINE__);
        return 0;
    }
    const KeyDefinition& key = m_instances[instance].definition;
    const uint16_t value = key.GetDefaultValue();
    if (value == kLevelDefault799 && key.GetBehaviourCode() == kKeyType5)
        return kLevelDefault1010;
    if (value != kLevelControl)
        return value;
    // The whole block has to match, so a single differing byte rules a pattern out. With no match,
    // the case is reported and the unrefined kLevelControl is returned.
    for (size_t i = 0; i < std::size(kPanelPatterns); ++i) {
        if (m_panelBlock == kPanelPatterns[i])
            return kPatternDefaults[i];
    }
    ReportAssert(kModule, __LINE__);
    return kLevelControl;
}

std::string DdpProduct::GetName(bool withCode) const
{
    // Going through c_str() makes the view end at the first zero byte, which drops the padding
    // before the conversion to UTF-8.
    std::string name = platform::AnsiToUtf8(std::string_view(m_name.c_str()));
    // Only the last three digits are added, without leading zeros: code 12345 adds " 345" and
    // 12005 adds " 5".
    if (withCode)
        AppendFormat(name, " %u", m_productCode % 1000);
    return name;
}

std::string DdpProduct::ToString() const
{
    std::string text;
    AppendFormat(text, "Product Name   :- %s\n", GetName(false).c_str());
    AppendFormat(text, "Product Code   :- %u\n", m_productCode);
    AppendFormat(text, "GTIN           :- %s\n", CGtin(m_gtin).ToString().c_str());
    // The small fields are widened to match the %u and %x formats, which read an unsigned int.
    AppendFormat(text, "DALI 101 Version      :- %u\n", static_cast<uint32_t>(m_dali101Version));
    AppendFormat(text, "DALI 102 Version      :- %u\n", static_cast<uint32_t>(m_dali102Version));
    AppendFormat(text, "DALI 103 Version      :- %u\n", static_cast<uint32_t>(m_dali103Version));
    AppendFormat(text, "Control Address count :- %u\n", static_cast<uint32_t>(m_controlAddressCount));
    AppendFormat(text, "Load Address Count    :- %u\n", static_cast<uint32_t>(m_loadAddressCount));
    AppendFormat(text, "Control Index         :- %u\n", static_cast<uint32_t>(m_controlIndex));
    AppendFormat(text, "Instance Count        :- %u\n", static_cast<uint32_t>(m_instanceCount));
    // Walks the decoded keys in record order and closes each with blank lines, so a product
    // without keys ends after the instance count.
    for (const Instance& instance : m_instances) {
        const KeyDefinition& key = instance.definition;
        AppendFormat(text, "Behaviour    :- %u\n", static_cast<uint32_t>(key.GetBehaviourCode()));
        AppendFormat(text, "Haptic On   :- %s\n", TrueFalse(key.IsHapticOn()));
        AppendFormat(text, "Hidden      :- %s\n", TrueFalse(key.IsHidden()));
        AppendFormat(text, "E2Base      :- %u\n", static_cast<uint32_t>(key.e2Base));
        AppendFormat(text, "Command     :- 0x%x\n", static_cast<uint32_t>(key.command));
        AppendFormat(text, "Mode        :- 0x%x\n", static_cast<uint32_t>(key.mode));
        AppendFormat(text, "Input       :- 0x%x\n", static_cast<uint32_t>(key.input));
        AppendFormat(text, "Default     :- 0x%x\n", static_cast<uint32_t>(key.GetDefaultValue()));
        AppendFormat(text, "LED         :- %u\n", static_cast<uint32_t>(key.led));
        AppendFormat(text, "Selection   :- %u\n", static_cast<uint32_t>(key.selection));
        AppendFormat(text, "Temp Shape  :- %u\n", static_cast<uint32_t>(key.tempShape));
        const KeyPosition& at = instance.position;
        AppendFormat(text, "x       :- %u\n", static_cast<uint32_t>(at.x));
        AppendFormat(text, "y       :- %u\n", static_cast<uint32_t>(at.y));
        AppendFormat(text, "A       :- %u\n", static_cast<uint32_t>(at.a));
        AppendFormat(text, "B       :- %u\n", static_cast<uint32_t>(at.b));
        text += "\n\n";
    }
    return text;
}
