/*
 * Writes device-description records byte by byte and builds a device from them. The builder's
 * setters fill one record in place and return the builder, so calls can be chained and a later
 * call overwrites an earlier one. Decode runs the real reader over the bytes, MakeInfo wraps the
 * result as product information, and DdpDeviceBed puts a device with that information on the
 * recording subnet. Its frame and record helpers then act on that device.
 */
#include "tests/support/DdpTestFiles.h"

#include "devices/LumivexKey.h"
#include "model/records/ProductId.h"
#include "products/NodeFactory.h"

namespace ddptest {

namespace {
constexpr size_t kGtinOffset = 3;
constexpr size_t kInstanceCountOffset = 27;
constexpr size_t kNameOffset = 32;
constexpr size_t kChecksumLengthOffset = 84;
constexpr size_t kImageLengthOffset = 86;
constexpr size_t kDefinitionsOffset = 128;
constexpr size_t kPanelBlockOffset = 640;
constexpr size_t kEntrySize = 8;
} // namespace

// The form is an index from 0 to 2 and is not checked. The block is 4 head bytes, 24 shared bytes
// and 7 tail bytes, so the tail starts at 28; only head and tail differ between forms.
std::array<uint8_t, DdpProduct::kPanelBlockSize> PanelPattern(int form)
{
    static constexpr uint8_t kShared[24] = {0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                                            0xFF, 0x1F, 0x00, 0x1F, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7D, 0x02};
    static constexpr uint8_t kHeads[3][4] = {{0x00, 0xFF, 0xFF, 0xFF}, {0x01, 0x04, 0xFF, 0xFF}, {0x01, 0x02, 0x04, 0xFF}};
    static constexpr uint8_t kTails[3][7] = {{0, 0, 0, 0, 0, 0, 0}, {0x04, 0, 0, 0, 0, 0, 0}, {0x01, 0x03, 0, 0, 0, 0, 0}};
    std::array<uint8_t, DdpProduct::kPanelBlockSize> block{};
    for (size_t i = 0; i < 4; ++i)
        block[i] = kHeads[form][i];
    for (size_t i = 0; i < 24; ++i)
        block[4 + i] = kShared[i];
    for (size_t i = 0; i < 7; ++i)
        block[28 + i] = kTails[form][i];
    return block;
}

DdpRecordBuilder::DdpRecordBuilder(uint64_t gtin)
{
    Gtin(gtin);
    Name("Test panel");
    ImageLength(256);
    ChecksumLength(256);
    InstanceCount(0);
}

DdpRecordBuilder& DdpRecordBuilder::Gtin(uint64_t gtin)
{
    // The low 48 bits go in with the high byte first: 0x010203040506 is stored as 01 02 03 04 05
    // 06. The two length fields are the other way round, so 256 is stored as 00 01.
    for (size_t i = 0; i < 6; ++i)
        m_record[kGtinOffset + i] = static_cast<uint8_t>(gtin >> (40 - 8 * i));
    return *this;
}

DdpRecordBuilder& DdpRecordBuilder::Name(const std::string& name)
{
    // A short name is padded with zeros, which also clears a longer earlier one. A name that fills
    // the field has no terminating zero.
    for (size_t i = 0; i < DdpProduct::kNameSize; ++i)
        m_record[kNameOffset + i] = i < name.size() ? static_cast<uint8_t>(name[i]) : 0;
    return *this;
}

DdpRecordBuilder& DdpRecordBuilder::InstanceCount(uint8_t count)
{
    // Changes the record byte but not m_count, so a later Add writes its own count over this one.
    m_record[kInstanceCountOffset] = count;
    return *this;
}

DdpRecordBuilder& DdpRecordBuilder::ImageLength(uint16_t length)
{
    m_record[kImageLengthOffset] = static_cast<uint8_t>(length);
    m_record[kImageLengthOffset + 1] = static_cast<uint8_t>(length >> 8);
    return *this;
}

DdpRecordBuilder& DdpRecordBuilder::ChecksumLength(uint16_t length)
{
    m_record[kChecksumLengthOffset] = static_cast<uint8_t>(length);
    m_record[kChecksumLengthOffset + 1] = static_cast<uint8_t>(length >> 8);
    return *this;
}

DdpRecordBuilder& DdpRecordBuilder::PanelBlock(const std::array<uint8_t, DdpProduct::kPanelBlockSize>& block)
{
    for (size_t i = 0; i < block.size(); ++i)
        m_record[kPanelBlockOffset + i] = block[i];
    return *this;
}

DdpRecordBuilder& DdpRecordBuilder::Add(uint8_t keyType, uint16_t lighting, bool hidden, uint8_t memoryIndex)
{
    // The third instance, with m_count at 2, starts at 128 + 8 * 2 = 144. Key type 5 with the
    // hidden bit gives 0x85 in its first byte.
    const size_t at = kDefinitionsOffset + kEntrySize * m_count;
    if (m_count < DdpProduct::kMaxInstances) {
        m_record[at] = static_cast<uint8_t>((keyType & 0x3F) | (hidden ? 0x80 : 0));
        m_record[at + 1] = memoryIndex;
        m_record[at + 2] = static_cast<uint8_t>(lighting);
        m_record[at + 3] = static_cast<uint8_t>(lighting >> 8);
    }
    // Counts even when the table is full and nothing was written, so a test can build a record
    // that claims more instances than kMaxInstances.
    ++m_count;
    return InstanceCount(m_count);
}

DdpRecordBuilder& DdpRecordBuilder::Byte(size_t offset, uint8_t value)
{
    if (offset < m_record.size())
        m_record[offset] = value;
    return *this;
}

std::unique_ptr<DdpProduct> DdpRecordBuilder::Decode() const
{
    auto product = std::make_unique<DdpProduct>();
    if (!product->Decode(m_record))
        return nullptr;
    return product;
}

std::unique_ptr<CDaliDDpControlInfo> DdpRecordBuilder::MakeInfo(uint32_t subFamily) const
{
    std::unique_ptr<DdpProduct> product = Decode();
    if (product == nullptr)
        return nullptr;
    // GTIN and name are read before the product is moved, as the pointer is empty afterwards.
    const uint64_t gtin = product->GetGtin();
    const std::string name = product->GetName(false);
    return std::make_unique<CDaliDDpControlInfo>(166, 35, std::move(product), 123, CProductId(subFamily, gtin), name);
}

DdpDeviceBed::DdpDeviceBed(const DdpRecordBuilder& builder) : info(builder.MakeInfo())
{
    dalitest::RegisterDaliProducts();
    // Follows RegisterDaliProducts, which registers TestKey for the key kind, so that
    // CreateChildren makes real keys.
    RegisterKeyNodeClass(GetNodeFactory());
    RegisterLumivexControlDDPNodeClass(GetNodeFactory());
    bed = std::make_unique<dalitest::DaliDeviceTestBed>();
    // The bed already holds its default sensor at address 5; this device sits beside it at 6. If
    // the reader refused the record, the device gets GTIN 0 and a null information pointer.
    device = bed->tree.Add(bed->subnet, std::make_unique<TestLumivexControlDDP>(
                                            CProductId(CLumivexControlDE_DDP::kSubFamily, info ? info->GetProductId().GetGtin() : 0), kShortAddress,
                                            info.get()));
    device->SetDefaults(0);
    device->CreateChildren();
    // Drops the frames and queue entries left by the setup, so tests see only their own. Other
    // recordings, such as events, are kept.
    bed->subnet->frames.clear();
    bed->subnet->queued.clear();
}

DdpDeviceBed::~DdpDeviceBed()
{
    // Ends the tree while info, which the device was given as a raw pointer, still exists.
    bed.reset();
}

void DdpDeviceBed::Frame(uint8_t address, uint8_t data, bool frameFlag, uint32_t kind)
{
    const uint8_t bytes[3] = {static_cast<uint8_t>(frameFlag ? 0x58 : 0x50), address, data};
    device->OnDaliFrame(bytes, kind, 0);
}

void DdpDeviceBed::SetRecord(uint32_t input, std::array<uint8_t, 6> bytes)
{
    // Each input has six bytes from 32 on, so input 2 covers bytes 44 to 49.
    for (uint32_t n = 0; n < 6; ++n)
        SetE2(32 + 6 * input + n, bytes[n]);
}

std::array<uint8_t, 6> DdpDeviceBed::GetRecord(uint32_t input) const
{
    std::array<uint8_t, 6> bytes{};
    for (uint32_t n = 0; n < 6; ++n)
        bytes[n] = E2(32 + 6 * input + n);
    return bytes;
}

} // namespace ddptest
