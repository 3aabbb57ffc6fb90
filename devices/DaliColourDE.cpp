// CDaliColourDE: the colour field, the colour on the level paths, the gear's
// colour replies, the image defaults and the protocol answers.
#include "devices/DaliColourDE.h"

#include <cmath>
#include <cstring>
#include <memory>

#include "foundation/ColourMaths.h"
#include "foundation/Diagnostics.h"
#include "model/ApplicationState.h"
#include "model/NodeData.h"
#include "model/NodeLayouts.h"
#include "model/records/BrenikNetMsg.h"
#include "model/records/DaliDeviceProductInfo.h"
#include "products/NodeFactory.h"

namespace {

constexpr const char* kModule = "DaliColourDE.cpp";
constexpr const char* kModuleHeader = "DaliColourDE.h";

// The colour queries of DALI device type 8, as the read operation names them:
// (DTR0 << 16) | (8 << 8) | command.
constexpr uint32_t kQueryGearFeatures = 0x0008F7;
constexpr uint32_t kQueryColourTypeFeatures = 0x0008F9;
// Compared with the low 16 bits of a query alone: the DTR number in the upper bits picks the
// value, so 0x4108FA asks for value 65, the y of primary 0.
constexpr uint32_t kQueryColourValue = 0x0008FA;
constexpr uint32_t kDtrPrimaryFirst = 64;    // x of primary 0; y at 65; 3 apart
constexpr uint32_t kDtrPrimaryCount = 82;
constexpr uint32_t kDtrColourTemperatureFirst = 128; // coolest, physical coolest, warmest, physical warmest

// Text-protocol queries.
constexpr uint16_t kQueryLoadColour = 157;
constexpr uint16_t kQueryColourSceneInfo = 168;
constexpr uint16_t kQueryLoadPrimaries = 260;
constexpr uint32_t kErrorNotSupported = 12;
constexpr uint32_t kFeatureQueries = 0x1000009;
constexpr uint32_t kGenericDaliDeviceType = 2049;
constexpr uint32_t kFamilyDaliDevice = 21;

// Browse-set of the colour field to the router.
constexpr uint16_t kColourFieldMask = 0x40;
constexpr uint32_t kBrowseDestinations = 4;

constexpr uint32_t kFieldBytes = 184;
// Indexed by ColourTemperatureWord, whose order is coolest, physical coolest, warmest, physical
// warmest. The bits follow another order: coolest 0x1, warmest 0x2, physical coolest 0x4, physical
// warmest 0x8.
constexpr uint32_t kColourTemperatureChangeBits[] = {0x1, 0x4, 0x2, 0x8};
constexpr uint32_t kLastBlockOneScene = 15;

// Memory-image bytes the map comparison keeps in order.
constexpr unsigned kImageField = 3;
// Offsets inside field 3: CompareMaps lifts the minimum level to the physical minimum when it lies
// below it.
constexpr unsigned kMinLevelByte = 43;
constexpr unsigned kPhysicalMinimumByte = 53;

// Generic DALI gear: a load of the DALI device family without a catalogue product.
bool IsGenericDaliGear(const CXNode& node)
{
    return node.GetGTIN() == 0 && node.GetFamily() == kFamilyDaliDevice;
}

// The kind sits in the lowest byte of a colour's word, so this value has the ignore kind and zeros
// in its other bytes.
ColourValue IgnoreColour()
{
    ColourValue colour;
    colour.SetWord(kColourIgnore);
    return colour;
}

// A colour that changes what the lamp shows: none (0) and ignore (0xFF) leave it.
bool ChangesColour(const ColourValue& colour)
{
    return colour.GetKind() != kColourNone && colour.GetKind() != kColourIgnore;
}

// The 16-bit value of bytes i and i + 1 of a colour, most significant first.
uint16_t ColourPair(const ColourValue& colour, unsigned i)
{
    // Byte 0 is the least significant byte of the word. With word 0x34120001 and i = 2, byte 2
    // (0x12) becomes the high half and byte 3 (0x34) the low half, which gives 0x1234. The index
    // may be at most 6, or the second shift would reach 64 bits.
    const uint64_t word = colour.GetWord();
    return static_cast<uint16_t>((word >> (8 * i) & 0xFF) << 8 | (word >> (8 * (i + 1)) & 0xFF));
}

uint16_t XWord(const ColourValue& colour)
{
    return ColourPair(colour, 2);
}

uint16_t YWord(const ColourValue& colour)
{
    return ColourPair(colour, 4);
}

// A product value in mirek to a colour-temperature word, rounded half away
// from zero; 0 (not set) for a value that is not given or no word.
uint16_t ProductMirek(double mirek)
{
    // Infinities and NaN have to go before the range test: NaN fails both comparisons there and
    // would reach the integer cast.
    if (!std::isfinite(mirek))
        return 0;
    const double rounded = std::round(mirek);
    // The test runs on the rounded value: 0.5 becomes 1 and is kept, 0.4 becomes 0 and counts as
    // not set, and 65534.5 becomes 0xFFFF and is turned away.
    if (rounded < 1.0 || rounded > 0xFFFE)
        return 0;
    return static_cast<uint16_t>(rounded);
}

// A chromaticity coordinate as a 16-bit fraction of 65536, within 0..0xFFFF.
uint16_t Fraction(double v)
{
    // Written as a negated comparison so that NaN gives 0 as well as zero and negative input.
    if (!(v > 0.0))
        return 0;
    // The product is cut, not rounded: 0.3127 gives 20493.1 and is stored as 20493. A coordinate
    // of 1.0 would give 65536, which does not fit 16 bits, so the upper end saturates.
    const double scaled = v * 65536.0;
    return scaled >= 65535.0 ? 0xFFFF : static_cast<uint16_t>(scaled);
}

} // namespace

// ---- Construction ------------------------------------------------------------------------------

CDaliColourDE::CDaliColourDE(const CProductId& productId, uint32_t id, const CEntity* productInfo)
    : CLoadIntDE(productId, id, productInfo)
{
    BuildLoadNodeData(kDaliColourDELayout);
}

CDaliColourDE::~CDaliColourDE() = default;

// ---- Colour maths --------------------------------------------------------------------------------

uint32_t CDaliColourDE::ColourTemperatureToKelvin(uint16_t mirek)
{
    // An unset word gives 0 K, the value KelvinToColourTemperature refuses, so "not set" never
    // turns into a real temperature on the way back.
    return IsColourTemperatureSet(mirek) ? MirekToKelvin(mirek) : 0;
}

bool CDaliColourDE::KelvinToColourTemperature(uint32_t kelvin, uint16_t& mirek)
{
    // 0 K means "not set": it is refused here, and never divides.
    if (kelvin == 0)
        return false;
    // Adding 0.5 before the cut rounds to the nearest mirek: 6500 K gives 153.85 and so 154, 2700
    // K gives 370.37 and so 370.
    const uint32_t value = static_cast<uint32_t>(1000000.0 / kelvin + 0.5);
    // The set test sees the value cut to 16 bits, so the full value needs its own limit: 10 K
    // gives 100000, which would pass on as 34464. On refusal mirek keeps what the caller had in
    // it.
    if (!IsColourTemperatureSet(static_cast<uint16_t>(value)) || value > 0xFFFF)
        return false;
    mirek = static_cast<uint16_t>(value);
    return true;
}

// Translates a scene index to its place among the colour items: scenes 0 to 15 keep their number,
// power-on and system-fail have items of their own. For another index the answer is false and item
// is left alone, so callers must test the result before using it.
bool CDaliColourDE::ColourItemOfScene(uint32_t index, unsigned& item)
{
    if (index <= kLastBlockOneScene) {
        item = index;
        return true;
    }
    if (index == kScenePowerOn) {
        item = kPowerOnColourItem;
        return true;
    }
    if (index == kSceneSystemFail) {
        item = kSystemFailColourItem;
        return true;
    }
    return false;
}

// Decides between a colour-temperature load and a full-colour one from the feature bits and the
// channel count. Temperature with xy and 2 channels is still a temperature load, while the same
// features with 4 channels, or with a primary bit set, make it full colour. Gear that reports xy
// alone with 2 channels or fewer is also answered as full, with inconsistent set for the caller to
// report.
uint8_t CDaliColourDE::ColourTypeOf(uint16_t typeFeatures, uint16_t channels, bool& inconsistent)
{
    const bool xy = (typeFeatures & kFeatureXY) != 0;
    const bool temperature = (typeFeatures & kFeatureColourTemperature) != 0;
    const bool primaries = (typeFeatures & kFeaturePrimaryBits) != 0;
    inconsistent = false;
    if (temperature && !primaries && (!xy || channels < 3))
        return kColourTypeTemperature;
    inconsistent = xy && channels <= 2 && !temperature && !primaries;
    return kColourTypeFull;
}

// ---- The colour field ----------------------------------------------------------------------------

uint16_t CDaliColourDE::GetColourWord(uint16_t offset) const
{
    // The offset counts bytes from the start of the colour field, and words are stored high byte
    // first: 0x01 0x72 reads as 370. A missing or short field is reported and reads as 0xFFFF.
    const NodeData* data = GetNodeData();
    if (data == nullptr || data->GetFieldLength(kColourField) < offset + 2u) {
        ReportAssert(kModuleHeader, __LINE__);
        return 0xFFFF;
    }
    const uint8_t* bytes = data->GetFieldData(kColourField) + offset;
    return static_cast<uint16_t>(bytes[0] << 8 | bytes[1]);
}

bool CDaliColourDE::SetColourWord(uint16_t offset, uint16_t value, bool send)
{
    NodeData* data = GetNodeData();
    // An odd offset is refused because the write below addresses the field in two-byte elements,
    // hence offset / 2 there, while GetColourWord uses the byte offset as it is. QueryReplyResult
    // takes a true result as a change.
    if (data == nullptr || data->GetFieldLength(kColourField) < offset + 2u || offset % 2 != 0) {
        ReportAssert(kModuleHeader, __LINE__);
        return false;
    }
    const uint8_t bytes[2] = {static_cast<uint8_t>(value >> 8), static_cast<uint8_t>(value)};
    return data->SetFieldBytes(kColourField, offset / 2, bytes, send, 2) != 0;
}

// Items are kept as the raw bytes of a ColourValue, not as high-byte-first words, so they must be
// read and written whole through this pair of methods. A bad item number or a short field is
// reported and gives a default colour.
ColourValue CDaliColourDE::GetColourItem(unsigned item) const
{
    ColourValue colour;
    const NodeData* data = GetNodeData();
    if (item >= kColourItems || data == nullptr || data->GetFieldLength(kColourField) < kFieldBytes) {
        ReportAssert(kModuleHeader, __LINE__);
        return colour;
    }
    std::memcpy(static_cast<void*>(&colour), data->GetFieldData(kColourField) + item * kColourItemSize,
                sizeof colour);
    return colour;
}

bool CDaliColourDE::SetColourItem(unsigned item, const ColourValue& colour, bool send)
{
    NodeData* data = GetNodeData();
    if (item >= kColourItems || data == nullptr || data->GetFieldLength(kColourField) < kFieldBytes) {
        ReportAssert(kModule, __LINE__);
        return false;
    }
    uint8_t bytes[kColourItemSize];
    std::memcpy(bytes, &colour, sizeof bytes);
    // The position is an item number, counted in elements of kColourItemSize. Storing does not
    // mark the item for writing to the gear; SetSceneLevelLow and SetField raise
    // m_ColourWriteNeeded themselves.
    return data->SetFieldBytes(kColourField, item, bytes, send, kColourItemSize) != 0;
}

uint16_t CDaliColourDE::GetColourTemperature(ColourTemperatureWord word) const
{
    if (word > kPhysicalWarmest) {
        ReportAssert(kModuleHeader, __LINE__);
        return 0;
    }
    // The four limits are consecutive two-byte words that start at kCoolestOffset, in enum order.
    // Reordering the enum would change both the stored layout and the DTR numbers QueryReplyResult
    // derives from it.
    return GetColourWord(static_cast<uint16_t>(kCoolestOffset + 2 * word));
}

bool CDaliColourDE::SetColourTemperature(ColourTemperatureWord word, uint16_t mirek, bool send)
{
    if (word > kPhysicalWarmest) {
        ReportAssert(kModuleHeader, __LINE__);
        return false;
    }
    return SetColourWord(static_cast<uint16_t>(kCoolestOffset + 2 * word), mirek, send);
}

bool CDaliColourDE::GetPrimary(unsigned n, uint16_t& x, uint16_t& y) const
{
    if (n >= kMaxPrimaries)
        return false;
    // A primary takes four bytes, x then y: primary 2 has its x at kPrimariesOffset + 8 and its y
    // at + 10. For an n out of range neither output is written.
    x = GetColourWord(static_cast<uint16_t>(kPrimariesOffset + 4 * n));
    y = GetColourWord(static_cast<uint16_t>(kPrimariesOffset + 4 * n + 2));
    return true;
}

// True while a scene colour still waits to be written to the gear. SetSceneLevelLow and SetField
// raise the flags, IsConfigByteChanged takes them down one by one.
bool CDaliColourDE::IsAnyColourWriteNeeded() const
{
    for (const bool needed : m_ColourWriteNeeded)
        if (needed)
            return true;
    return false;
}

void CDaliColourDE::SetRefreshBit(unsigned index)
{
    if (index > 3) {
        ReportAssert(kModuleHeader, __LINE__);
        return;
    }
    // The shift binds tighter than the or, so index 2 sets 0x4. Four indexes, 0 to 3, are allowed.
    m_RefreshBits = static_cast<uint8_t>(m_RefreshBits | 1u << index);
}

// Reading a bit consumes it: a second call for the same index answers false until SetRefreshBit is
// called again.
bool CDaliColourDE::TestAndClearRefreshBit(unsigned index)
{
    if (index > 3) {
        ReportAssert(kModuleHeader, __LINE__);
        return false;
    }
    const bool set = (m_RefreshBits & 1u << index) != 0;
    m_RefreshBits = static_cast<uint8_t>(m_RefreshBits & ~(1u << index));
    return set;
}

void CDaliColourDE::LogColourItems(const char* title) const
{
    // Tested once up front so that the items are not read and unpacked when nothing would be
    // logged. The pairs printed are the raw x and y bytes, whatever the kind of the colour.
    if (!DiagShouldLog(kFeatureColour, DL_DETAIL))
        return;
    DIAG_LOG(kFeatureColour, DL_DETAIL, 0, "%s", title != nullptr ? title : "");
    for (unsigned item = 0; item < kColourItems; ++item) {
        const ColourValue colour = GetColourItem(item);
        DIAG_LOG(kFeatureColour, DL_DETAIL, 0, "(%u,%u)", static_cast<unsigned>(XWord(colour)),
                 static_cast<unsigned>(YWord(colour)));
    }
}

void CDaliColourDE::RequestImageWrite()
{
    // The work is queued once however many colours change before it runs; the flags tell which
    // items it concerns.
    if ((GetPendingWork() & kWorkWriteImage) == 0)
        AddPendingWork(kWorkWriteImage);
}

// ---- Colour questions --------------------------------------------------------------------------

uint32_t CDaliColourDE::GetColourInfo() const
{
    const NodeData* data = GetNodeData();
    if (data == nullptr || data->GetFieldLength(kColourField) < kFieldBytes) {
        ReportAssert(kModuleHeader, __LINE__);
        return 0;
    }
    // The answer is a position, that of the first primary within the node data, and not a colour.
    // 0 stands for a missing or short field.
    return data->GetFieldOffset(kColourField, kPrimariesOffset);
}

uint8_t CDaliColourDE::GetDefaultColourType() const
{
    // The or binds tighter than the conditional: either of the two abilities gives 0, neither
    // gives 4.
    return SupportsColourXY() || SupportsColourTemperature() ? 0 : 4;
}

uint8_t CDaliColourDE::GetColourType() const
{
    bool inconsistent = false;
    const uint8_t type = ColourTypeOf(GetColourTypeFeatures(), static_cast<uint16_t>(GetColourChannelCount()),
                                      inconsistent);
    // An inconsistent answer from the gear is reported, but the type is still returned, so callers
    // need no failure case.
    if (inconsistent)
        ReportAssert(kModule, __LINE__);
    return type;
}

// ---- The level paths ---------------------------------------------------------------------------

void CDaliColourDE::NativeDirectLevel(uint16_t level, const ColourValue& colour, uint32_t fade,
                                      uint32_t firstCommand, uint16_t scene)
{
    // Two sources of colour meet here. Without a DALI scene (scene above 15) the caller's colour
    // counts; for scenes 0 to 15 the stored scene colour replaces it. Either way m_ColourPoint
    // follows what the lamp will show, and observers hear of it just when the word differs and the
    // colour is neither none nor ignore.
    ColourValue applied = colour;
    if (scene > kLastBlockOneScene) {
        if (colour.GetWord() != m_ColourPoint.GetWord() && ChangesColour(colour)) {
            if (colour.GetKind() == kColourXY && GetColourChannelCount() == 2) {
                // Tunable-white gear has no xy point to go to.
                applied.SetWord(applied.GetWord() & ~uint64_t{0xFF});
                // Clearing the lowest byte turned the kind into none, so the level still goes out
                // below without a colour, and m_ColourPoint stays as it was.
                DIAG_LOG(kFeatureColour, DL_DETAIL, 0, "Colour XY Command Ignored");
            } else {
                // The new colour must be in place before the notification, since observers may
                // read it at once.
                m_ColourPoint = colour;
                NotifyObservers(kNotifyColour, 0);
            }
        }
    } else {
        uint8_t arc = 0;
        ColourValue sceneColour;
        // This class's own override is reached here, which fills sceneColour from the colour
        // field. The arc level is not used, as the level to send came in as a parameter.
        GetDaliSceneValue(scene, arc, sceneColour);
        // A scene without a colour of its own leaves the lamp's colour as it is.
        if (ChangesColour(sceneColour) && sceneColour.GetWord() != m_ColourPoint.GetWord()) {
            m_ColourPoint = sceneColour;
            NotifyObservers(kNotifyColour, 0);
        }
        // Done even when the scene has no colour of its own: the caller's colour must not reach
        // the base class in a scene recall.
        applied = sceneColour;
    }
    CLoadIntDE::NativeDirectLevel(level, applied, fade, firstCommand, scene);
}

bool CDaliColourDE::SetSceneLevelLow(uint32_t index, uint16_t level, const ColourValue* colour, bool send)
{
    unsigned item = 0;
    if (colour != nullptr && colour->GetWord() != 0 && ColourItemOfScene(index, item)) {
        DIAG_LOG(kFeatureLighting, DL_DETAIL, 0,
                 "CDaliColourDE::SetSceneLevelLow - S:%u, CI: %u, SL: %u, CX:%u, CY:%u, P:%u",
                 static_cast<unsigned>(index), item, static_cast<unsigned>(level),
                 static_cast<unsigned>(XWord(*colour)), static_cast<unsigned>(YWord(*colour)), send ? 1u : 0u);
        // The item is stored whether or not send is set, because SetColourItem is evaluated first.
        // Marking it for the gear also needs a successful store, send, and start-up mode 0, so
        // loading data locally queues no write.
        if (SetColourItem(item, *colour, send) && send && GetApplicationState().GetStartUpMode() == 0) {
            m_ColourWriteNeeded[item] = true;
            RequestImageWrite();
            DIAG_LOG(kFeatureLighting, DL_DETAIL, 0,
                     "CDaliColourDE::SetSceneLevelLow - SceneNeedstoBeWritten - ColourIndex:%u", item);
        }
    }
    // The level is handled by the base class in any case, also for a null colour, a zero word or a
    // scene without a colour item.
    return CLoadIntDE::SetSceneLevelLow(index, level, colour, send);
}

uint16_t CDaliColourDE::ProcessSceneMessage(uint32_t sceneWord, ColourValue& colour) const
{
    const uint16_t level = CLoadIntDE::ProcessSceneMessage(sceneWord, colour);
    unsigned item = 0;
    // Bits 8 to 15 of the word carry the scene index: 0x0300 means scene 3. For an index without a
    // colour item the base class's colour stands.
    if (ColourItemOfScene(sceneWord >> 8 & 0xFF, item))
        colour = GetColourItem(item);
    return level;
}

void CDaliColourDE::GetSceneLevel(uint16_t& level, uint32_t index, ColourValue& colour) const
{
    // The base class goes first because it takes the same colour parameter; the stored item then
    // replaces whatever it left there.
    CLoadIntDE::GetSceneLevel(level, index, colour);
    unsigned item = 0;
    if (ColourItemOfScene(index, item))
        colour = GetColourItem(item);
}

void CDaliColourDE::GetSceneColour(ColourValue& colour, uint32_t sceneWord) const
{
    unsigned item = 0;
    // Unlike GetSceneLevel, this always writes colour: an index without an item gives a default
    // one.
    colour = ColourItemOfScene(sceneWord >> 8 & 0xFF, item) ? GetColourItem(item) : ColourValue();
}

bool CDaliColourDE::GetDaliSceneValue(uint32_t index, uint8_t& arc, ColourValue& colour) const
{
    // The result speaks for the base class's lookup alone. The colour is filled in from the field
    // even when that lookup answers false.
    const bool known = CLoadIntDE::GetDaliSceneValue(index, arc, colour);
    unsigned item = 0;
    if (ColourItemOfScene(index, item))
        colour = GetColourItem(item);
    return known;
}

void CDaliColourDE::GetPendingScene(uint16_t& level, ColourValue& colour) const
{
    CLoadIntDE::GetPendingScene(level, colour);
    colour = m_PendingColour;
}

bool CDaliColourDE::SetPendingScene(uint16_t level, const ColourValue& colour)
{
    // The base class takes the level first, so an observer told of the new colour finds the
    // matching level already pending. The result is true if either part changed.
    bool changed = CLoadIntDE::SetPendingScene(level, colour);
    if (colour.GetWord() != m_PendingColour.GetWord()) {
        m_PendingColour = colour;
        NotifyObservers(kNotifyColour, 0);
        changed = true;
    }
    return changed;
}

void CDaliColourDE::ClearPendingScene()
{
    CLoadIntDE::ClearPendingScene();
    m_PendingColour = ColourValue();
}

bool CDaliColourDE::HasPendingScene() const
{
    // A pending colour is enough on its own, so a scene that changes colour but not level still
    // counts as pending.
    return m_PendingColour.GetWord() != 0 || CLoadIntDE::HasPendingScene();
}

// ---- The DALI load's operations -------------------------------------------------------------------

bool CDaliColourDE::IsConfigByteChanged(uint32_t item) const
{
    // Asking takes the flag down, although the method is const: a caller that gets true must write
    // the item, as the next call will not report it again. With no flag up, the same number is
    // passed on to the base class.
    if (item < kColourItems && m_ColourWriteNeeded[item]) {
        m_ColourWriteNeeded[item] = false;
        return true;
    }
    return CLoadIntDE::IsConfigByteChanged(item);
}

uint32_t CDaliColourDE::QueryReplyResult(uint32_t query, uint32_t reply)
{
    const uint16_t value = static_cast<uint16_t>(reply);
    // The upper half names the value asked for and the lower half the command, so the colour-value
    // branches compare the two separately.
    const uint32_t dtr = query >> 16;
    bool changed = false;
    if (query == kQueryGearFeatures) {
        // Replies are stored with send false: they come from the gear, so there is nothing to send
        // back to it.
        changed = SetColourWord(kGearFeaturesOffset, value, false);
    } else if (query == kQueryColourTypeFeatures) {
        changed = SetColourWord(kTypeFeaturesOffset, value, false);
    } else if ((query & 0xFFFF) == kQueryColourValue && dtr >= kDtrPrimaryFirst &&
               dtr < kDtrPrimaryFirst + 3 * kMaxPrimaries && (dtr - kDtrPrimaryFirst) % 3 != 2) {
        // x and y of each primary; the third value of each triple is its level, not stored.
        const uint32_t primary = (dtr - kDtrPrimaryFirst) / 3;
        // DTR 67 gives primary 1 and coordinate 0, so its x is stored at kPrimariesOffset + 4; DTR
        // 68 gives coordinate 1 and + 6. DTR 66 leaves remainder 2 and never gets here.
        const uint32_t coordinate = (dtr - kDtrPrimaryFirst) % 3;
        changed = SetColourWord(static_cast<uint16_t>(kPrimariesOffset + 4 * primary + 2 * coordinate), value, false);
    } else if ((query & 0xFFFF) == kQueryColourValue && dtr == kDtrPrimaryCount) {
        changed = SetColourWord(kChannelCountOffset, value, false);
    } else if ((query & 0xFFFF) == kQueryColourValue && dtr >= kDtrColourTemperatureFirst &&
               dtr <= kDtrColourTemperatureFirst + kPhysicalWarmest) {
        // The DTR number less 128 is used directly as the enum value: 130 is the warmest limit.
        changed = SetColourTemperature(static_cast<ColourTemperatureWord>(dtr - kDtrColourTemperatureFirst), value,
                                       false);
    } else {
        // Replies that match no branch, the level of a primary among them, belong to the base
        // class.
        return CLoadIntDE::QueryReplyResult(query, reply);
    }
    // A reply that repeats the stored value sends nothing to the router, so regular polling stays
    // quiet.
    if (changed)
        SendBrowseSet(kColourFieldMask, kBrowseDestinations);
    return 0;
}

bool CDaliColourDE::CompareMaps()
{
    // Read before the base comparison, because a call to IsConfigByteChanged in the course of it
    // would clear the flags and lose the answer.
    const bool coloursPending = IsAnyColourWriteNeeded();
    const NodeData* data = GetNodeData();
    if (data != nullptr && data->GetFieldLength(kImageField) > kPhysicalMinimumByte) {
        const uint8_t* image = data->GetFieldData(kImageField);
        // The lamp cannot go below its physical minimum: with a physical minimum of 85 and a
        // minimum level of 1, the level becomes 85. This comes before the base comparison so that
        // the comparison sees the corrected byte.
        if (image[kPhysicalMinimumByte] > image[kMinLevelByte])
            SetFieldByte(kImageField, kMinLevelByte, image[kPhysicalMinimumByte], true);
    }
    // Kept in a variable so that the base comparison runs even when colours are pending; a direct
    // or with coloursPending first would skip it.
    const bool differs = CLoadIntDE::CompareMaps();
    return coloursPending || differs;
}

void CDaliColourDE::SetE2Defaults()
{
    CLoadIntDE::SetE2Defaults();
    const auto* product = dynamic_cast<const CDaliDeviceProductInfo*>(GetProductInfo());
    if (product == nullptr) {
        ReportAssert("LoadIntDE.h", __LINE__);
        return;
    }
    const std::vector<ColourPoint>& primaries = product->GetColourGamutPrimaries();
    // Too many primaries would run past their place in the field, so none is stored and the
    // channel count stays. The temperature limits below are set all the same.
    if (primaries.size() > kMaxPrimaries) {
        ReportAssert(kModule, __LINE__);
    } else if (!primaries.empty()) {
        SetColourWord(kChannelCountOffset, static_cast<uint16_t>(primaries.size()), false);
        for (unsigned n = 0; n < primaries.size(); ++n) {
            // Coordinates are stored as fractions of 65536: an x of 0.64 becomes 41943.
            SetColourWord(static_cast<uint16_t>(kPrimariesOffset + 4 * n), Fraction(primaries[n].x), false);
            SetColourWord(static_cast<uint16_t>(kPrimariesOffset + 4 * n + 2), Fraction(primaries[n].y), false);
        }
    }
    // The coolest temperature has the fewest mirek.
    const uint16_t coolest = ProductMirek(product->GetMinCCT_Mireds());
    const uint16_t warmest = ProductMirek(product->GetMaxCCT_Mireds());
    // The product gives one range, so the working limits start out equal to the physical ones. A
    // limit the product does not give is stored as 0, not set.
    SetColourTemperature(kCoolest, coolest, false);
    SetColourTemperature(kPhysicalCoolest, coolest, false);
    SetColourTemperature(kWarmest, warmest, false);
    SetColourTemperature(kPhysicalWarmest, warmest, false);
}

// ---- Node-core operations ----------------------------------------------------------------------

void CDaliColourDE::SetField(SetFieldResult& result, unsigned n, const void* source, bool notify, uint16_t first,
                             uint16_t last)
{
    const NodeData* data = GetNodeData();
    // Changes are tracked just for a notifying write to a colour field of full length on a
    // reachable load. Other writes go straight to the base class and mark nothing for the gear.
    const bool watch = notify && n == kColourField && data != nullptr &&
                       data->GetFieldLength(kColourField) >= kFieldBytes && IsReachable();
    uint8_t before[kFieldBytes] = {};
    if (watch)
        std::memcpy(before, data->GetFieldData(kColourField), kFieldBytes);
    CLoadIntDE::SetField(result, n, source, notify, first, last);
    if (!watch)
        return;
    // The pointer is fetched again, not kept across the base call, which may have replaced the
    // field's storage.
    const uint8_t* after = data->GetFieldData(kColourField);
    bool changed = false;
    for (unsigned item = 0; item < kColourItems; ++item) {
        // Old and new bytes are compared, not the range first to last, so rewriting a colour with
        // the same value queues no write.
        if (std::memcmp(before + item * kColourItemSize, after + item * kColourItemSize, kColourItemSize) != 0) {
            m_ColourWriteNeeded[item] = true;
            changed = true;
        }
    }
    for (unsigned word = kCoolest; word <= kPhysicalWarmest; ++word) {
        const unsigned offset = kCoolestOffset + 2 * word;
        if (std::memcmp(before + offset, after + offset, 2) != 0) {
            // Bits add up over several writes. A change of the physical coolest word, index 1,
            // sets 0x4. The feature words, the channel count and the primaries are not compared,
            // as they describe the gear.
            m_ColourTemperatureChanges |= kColourTemperatureChangeBits[word];
            changed = true;
        }
    }
    if (changed)
        RequestImageWrite();
}

void CDaliColourDE::SetDefaults(uint32_t flags)
{
    SetColourWord(kTypeFeaturesOffset, kTypeFeaturesDefault, false);
    SetColourWord(kGearFeaturesOffset, 0, false);
    // A scene with the ignore kind leaves the lamp's colour as it is when recalled, so a new load
    // changes level but not colour until scene colours are set.
    const ColourValue none = IgnoreColour();
    for (unsigned item = 0; item < kColourItems; ++item)
        SetColourItem(item, none, false);
    CLoadIntDE::SetDefaults(flags);
}

uint32_t CDaliColourDE::GetStatusBits() const
{
    // A load that is not live or is missing has no current readings to judge, so it reports no
    // colour fault.
    if (!IsLive() || IsMissing())
        return 0;
    const uint32_t channels = GetColourChannelCount();
    if (channels > kMaxPrimaries)
        return kStatusBitsColourFault;
    if (channels == 4 && SupportsColourTemperature() && !SupportsColourXY()) {
        // Four channels of tunable white do not fit its two; the status word
        // keeps the fault for the views.
        const_cast<CDaliColourDE*>(this)->SetNodeStatus(kStatusChannelMismatch, 2);
        return kStatusBitsColourFault;
    }
    return 0;
}

bool CDaliColourDE::ServiceBrenikNetQuery(BrenikNetMsg& query, uint8_t* reply, uint32_t& replyLength)
{
    const uint16_t command = query.GetCommand();
    if (command != kQueryLoadColour && command != kQueryColourSceneInfo && command != kQueryLoadPrimaries) {
        // Commands other than the three colour queries go to the base class first, and the error
        // code is set here when it declines them.
        if (CLoadIntDE::ServiceBrenikNetQuery(query, reply, replyLength))
            return true;
        query.SetErrorCode(kErrorNotSupported);
        return false;
    }
    const uint32_t replySize = BrenikNetMsg::GetReplySize(query);
    const NodeData* data = GetNodeData();
    // The caller passes the size of its buffer in replyLength, and it must equal the size computed
    // from the query. The cases below copy fixed amounts, so GetReplySize has to agree with them
    // when a reply changes.
    if (reply == nullptr || replyLength != replySize || data == nullptr ||
        data->GetFieldLength(kColourField) < kFieldBytes) {
        ReportAssert(kModule, __LINE__);
        query.SetErrorCode(kErrorNotSupported);
        return false;
    }
    switch (command) {
    case kQueryLoadColour:
        std::memcpy(reply, &m_ColourPoint, sizeof m_ColourPoint);
        break;
    case kQueryColourSceneInfo:
        // The whole field goes out as stored: the scene colours as raw items, the words high byte
        // first.
        std::memcpy(reply, data->GetFieldData(kColourField), kFieldBytes);
        break;
    default: {
        // The reply is the number of colour channels as a 32-bit word in the machine's byte order,
        // not the coordinates of the primaries.
        const uint32_t primaries = GetColourChannelCount();
        std::memcpy(reply, &primaries, sizeof primaries);
        DIAG_LOG(kFeatureQueries, DL_DETAIL, 0, "SAV_QueryLoadPrimaries ReplySize: %u, Primaries: %u",
                 static_cast<unsigned>(replySize), static_cast<unsigned>(primaries));
        break;
    }
    }
    replyLength = replySize;
    return true;
}

uint32_t CDaliColourDE::GetBrenikNetDeviceType() const
{
    // The base is named explicitly, so an override of this method in CLoadIntDE would not be used
    // here.
    return IsGenericDaliGear(*this) ? kGenericDaliDeviceType : CBaseDaliDE::GetBrenikNetDeviceType();
}

// ---- Matching -------------------------------------------------------------------------------------

void CDaliColourDE::CopyMatchStateEx(CXNode* other, uint32_t flags)
{
    // A node of another class, or one with a short colour field, has nothing to preserve and gets
    // the plain copy.
    auto* load = dynamic_cast<CDaliColourDE*>(other);
    NodeData* theirs = load != nullptr ? load->GetNodeData() : nullptr;
    if (theirs == nullptr || theirs->GetFieldLength(kColourField) < kFieldBytes) {
        CopyMatchState(other, flags);
        return;
    }
    // The colour field describes the other's own gear (its colours as read and
    // its capabilities), which the copy must not overwrite.
    uint8_t saved[kFieldBytes];
    std::memcpy(saved, theirs->GetFieldData(kColourField), kFieldBytes);
    CopyMatchState(other, flags);
    // Put back after the copy with send false, since the gear already holds these values.
    theirs->SetFieldBytes(kColourField, 0, saved, false, kFieldBytes);
}

// ---- Registration --------------------------------------------------------------------------------

void RegisterDaliColourNodeClass(CNodeFactory& factory)
{
    // The factory is given the class name as text, so the string has to stay in step with the name
    // used to look the class up.
    RegisterNodeClassConstructor(factory, "CDaliColourDE", &MakeNodeOfClass<CDaliColourDE>);
}
