// CDiagnostics, tool half: the node properties of the diagnostics node.
#include <cstring>
#include <string>

#include <arpa/inet.h>

#include "diagnostics/DiagnosticReader.h"
#include "diagnostics/Diagnostics.h"
#include "model/PropsItemState.h"
#include "model/BigSceneType.h"
#include "foundation/StringUtils.h"
#include "settings/ProfileKeys.h"
#include "settings/UserProfile.h"

namespace {
constexpr const char* kModule = "Diagnostics_w.cpp";

enum class PropertyKind { kNone, kWord, kByte, kText };

// Both property methods size and check a value by this kind. An id outside the list gives kNone,
// which GetProperty answers with 0.
PropertyKind KindOf(uint32_t id)
{
    switch (id) {
    case CDiagnostics::kPropertyAlwaysOne:
    case CDiagnostics::kPropertyKeepLogsFor:
    case CDiagnostics::kPropertyMaxMessages:
    case CDiagnostics::kPropertyNetworkInterface:
        return PropertyKind::kWord;
    case CDiagnostics::kPropertyActivateConsoleOnError:
    case CDiagnostics::kPropertyBroadcastStartStop:
        return PropertyKind::kByte;
    case CDiagnostics::kPropertyAddressCaptureFilter:
    case CDiagnostics::kPropertyAddressDisplayFilter:
        return PropertyKind::kText;
    default:
        return PropertyKind::kNone;
    }
}

// A text also yields 4 here, so callers must rule out kText before they trust the result:
// GetProperty returns early for texts, and SetProperty compares sizes for words alone.
size_t SizeOf(PropertyKind kind)
{
    return kind == PropertyKind::kByte ? 1 : 4;
}

// A property descriptor is three 32-bit words; the third is the value size in bytes.
uint32_t DescriptorValueSize(const PropertyDescriptor* descriptor)
{
    // Copying the words out avoids reading the descriptor through another type. The pointer must
    // not be null, so callers test it first.
    uint32_t words[3];
    std::memcpy(words, static_cast<const void*>(descriptor), sizeof words);
    return words[2];
}

// An entry missing from the profile falls back to the default that the key table holds for the
// user profile.
uint32_t UserNumber(const char* entry)
{
    return GetUserProfile().GetUInt(entry, ProfileKeyDefaultNumber(ProfileId::kUser, entry));
}

// The text of a text property, never read beyond the descriptor's value size.
std::string PropertyText(const void* value, const PropertyDescriptor* descriptor)
{
    // The value must not be null. Without a descriptor the text must be terminated; with one, its
    // size is an upper bound, so a size of 16 and a text of 20 characters give the first 16.
    const char* text = static_cast<const char*>(value);
    if (descriptor == nullptr)
        return text;
    return std::string(text, strnlen(text, DescriptorValueSize(descriptor)));
}
} // namespace

uint32_t CDiagnostics::GetReaderInterface() const
{
    // The node may itself be a reader, and then its own interface counts before that of an
    // attached reader. With neither, the result is 0.
    const CDiagnosticReader* reader = dynamic_cast<const CDiagnosticReader*>(this);
    if (reader == nullptr)
        reader = GetAttachedReader();
    return reader != nullptr ? reader->GetNetworkInterface() : 0;
}

uint32_t CDiagnostics::GetProperty(uint32_t id, void* value, const PropertyDescriptor* descriptor, bool first)
{
    const PropertyKind kind = KindOf(id);
    if (kind == PropertyKind::kNone)
        return 0;
    // This existence query comes before the text check, so the two address filter properties
    // answer 1 here although their values cannot be read.
    if (value == nullptr && descriptor == nullptr)
        return 1; // the property exists
    if (kind == PropertyKind::kText)
        return 0; // the address filter texts are only written
    const size_t size = SizeOf(kind);
    // The copy or compare below touches exactly this many bytes of the caller's buffer, so a
    // descriptor with another size is refused before the buffer is used.
    if (descriptor != nullptr && DescriptorValueSize(descriptor) != size) {
        ReportAssert(kModule, __LINE__);
        return 2;
    }
    if (value == nullptr)
        return 1;

    uint32_t word = 0;
    uint8_t byte = 0;
    switch (id) {
    case kPropertyAlwaysOne:
        word = 1;
        break;
    case kPropertyActivateConsoleOnError:
        byte = m_bActivateConsoleOnError;
        break;
    case kPropertyBroadcastStartStop:
        // The answer comes from the user profile on each call, not from m_bBroadcastStartStop.
        byte = GetUserProfile().GetBool("Broadcast Staet and Stop messages",
                                        ProfileKeyDefaultNumber(ProfileId::kUser, "Broadcast Staet and Stop messages") != 0)
                   ? 1
                   : 0;
        break;
    case kPropertyKeepLogsFor:
        word = UserNumber("KeepLogsFor");
        break;
    case kPropertyMaxMessages:
        word = UserNumber("Diagnostics max messages");
        break;
    case kPropertyNetworkInterface:
        word = ntohl(GetReaderInterface());
        break;
    default:
        break;
    }
    const void* source = kind == PropertyKind::kByte ? static_cast<const void*>(&byte) : &word;
    // For the first node of a selection the value is written out. For later nodes the buffer is
    // input and stays untouched: if it holds 5000 and this node has 3000, the answer is
    // kPropertyValueDiffers.
    if (first) {
        std::memcpy(value, source, size);
        return kPropertyValueCopied;
    }
    return std::memcmp(value, source, size) == 0 ? kPropertyValueCopied : kPropertyValueDiffers;
}

uint32_t CDiagnostics::SetProperty(uint32_t id, const void* value, const PropertyDescriptor* descriptor)
{
    const bool writable = id == kPropertyMaxMessages || id == kPropertyNetworkInterface ||
                          id == kPropertyAddressCaptureFilter || id == kPropertyAddressDisplayFilter;
    // Ids that the node does not know also end here with 1, unlike in GetProperty, which answers 0
    // for them.
    if (!writable)
        return 1; // nothing to change
    if (value == nullptr) {
        if (descriptor == nullptr)
            return 1; // the property is accepted
        ReportAssert(kModule, __LINE__);
        return 0;
    }
    const PropertyKind kind = KindOf(id);
    // Texts skip this check because their descriptor size is a limit, not an exact length.
    if (kind == PropertyKind::kWord && descriptor != nullptr && DescriptorValueSize(descriptor) != SizeOf(kind)) {
        ReportAssert(kModule, __LINE__);
        return 2;
    }

    switch (id) {
    case kPropertyMaxMessages: {
        uint32_t maximum = 0;
        std::memcpy(&maximum, value, sizeof maximum);
        uint32_t result = 1;
        // The limit itself is accepted: 1000000 is stored, 1000001 leaves the earlier maximum in
        // place. The profile is written in both cases, with the maximum then in force.
        if (maximum <= kMaxMessagesLimit)
            m_nMaxMessages.store(maximum, std::memory_order_relaxed);
        else
            result = kPropertyValueTooLarge;
        GetUserProfile().SetUInt("Diagnostics max messages", GetMaxMessages(), false);
        return result;
    }
    case kPropertyNetworkInterface: {
        CXNode* root = CXNode::GetAppRoot();
        // A live root is only reported; the interface is changed all the same.
        if (root != nullptr && root->IsLive())
            ReportAssert(kModule, __LINE__);
        uint32_t host = 0;
        std::memcpy(&host, value, sizeof host);
        const uint32_t address = htonl(host);
        // The order is this node if it is a reader, then the attached reader, then the
        // process-wide one, so there is a reader to take the address even before one is attached.
        CDiagnosticReader* reader = dynamic_cast<CDiagnosticReader*>(this);
        if (reader == nullptr)
            reader = GetAttachedReader() != nullptr ? GetAttachedReader() : &GetDiagnosticReader();
        reader->SetNetworkInterface(address);
        std::string dotted;
        GetUserProfile().SetString("Diagnostics Network Interface", IPv4ToString(address, dotted));
        // The reader's sockets are rebuilt on the new interface once the reader has sockets.
        return 1;
    }
    case kPropertyAddressCaptureFilter:
        // The text reaches the process-wide writer through GetDiagnostics, whichever diagnostics
        // node received the write.
        StoreAndApplyAddressFilter("Diagnostics Address Capture Filter", PropertyText(value, descriptor));
        return 1;
    case kPropertyAddressDisplayFilter: {
        std::string text = PropertyText(value, descriptor);
        GetUserProfile().SetString("Diagnostics Address Display Filter", text);
        CDiagnosticReader* reader = dynamic_cast<CDiagnosticReader*>(this);
        if (reader == nullptr)
            reader = GetAttachedReader() != nullptr ? GetAttachedReader() : &GetDiagnosticReader();
        reader->ParseAddressFilter(text);
        // While the diagnostics are on, the reader sends its filter to all routers; otherwise only
        // the observers of this node learn of the change.
        if (IsDiagnosticsOn())
            reader->SendCaptureFilter(true, CDiagnosticReader::kAllRouters);
        else
            NotifyObservers(kDisplayFilterChangedCode, 0, GetLocalNodeOrNull());
        return 1;
    }
    default:
        return 1;
    }
}

void CDiagnostics::BuildProperties(CPropertyList& /*list*/) {}

void CDiagnostics::NotifyProperty(uint32_t id, uint32_t value, bool apply, ShowHideVector& states)
{
    // The base runs first, then the three states are appended on every call, whichever id changed.
    CXNode::NotifyProperty(id, value, apply, states);
    for (const uint32_t reported : {kPropertyActivateConsoleOnError, kPropertyBroadcastStartStop, kPropertyKeepLogsFor})
        states.push_back({reported, true, true, false, 0});
}
