/*
 * Holds a field's data together with a flag word that packs its length and state bits, and keeps
 * the owning list's counters in step with those bits. The list counts a field when its changed bit
 * goes from clear to set, and counts it down when ClearChanged clears the bit. SetData sets the
 * bit first and then compares with the old state, while Assign and MarkChangedAndCount count first
 * and set the bit afterwards. The base class stores a text; a subclass can override the virtual
 * methods to keep other data under the same bookkeeping.
 */
#include "model/VarLenField.h"

#include <arpa/inet.h>
#include <cstdio>
#include <cstring>

#include "foundation/Crc32.h"
#include "foundation/Diagnostics.h"
#include "foundation/EngineDebugLog.h"
#include "foundation/StringUtils.h"
#include "model/SysXMessageNames.h"
#include "model/SysXMessageWrapper.h"
#include "model/VarLenFields.h"
#include "model/XNode.h"
#include "model/XParent.h"

namespace {
constexpr const char* kModule = "VarLenField";
constexpr uint32_t kTraceFeature = 0x40001; // DF_NODES with its variable-length sub-feature
// The longest item is a dotted IPv4 text of 15 characters; decimal and hexadecimal values take at
// most 10.
constexpr size_t kMaxItemText = 40;
} // namespace

CVarLenField::CVarLenField() = default;

// The length lives in the flags and no bytes are copied, so the flags must start fresh too: the
// other's flags would give an empty field a length.
CVarLenField::CVarLenField(const CVarLenField& /*other*/) : m_flags(kInitialFlags), m_pVarLenFields(nullptr) {}

CVarLenField::~CVarLenField() = default;

size_t CVarLenField::GetMemorySize() const
{
    return sizeof(*this);
}

CXNode* CVarLenField::GetNode() const
{
    return m_pVarLenFields != nullptr ? m_pVarLenFields->GetNode() : nullptr;
}

std::string CVarLenField::NodeText() const
{
    const CXNode* node = GetNode();
    return node != nullptr ? node->GetNameAtAddress() : std::string("m_pNode==NULL");
}

void CVarLenField::AddFieldsChanged()
{
    if (m_pVarLenFields == nullptr) {
        ReportAssert(kModule, __LINE__);
        return;
    }
    // An unsent change counts once, so a field whose bit is already set is not counted again. All
    // that is left then is to log a list count of zero, which contradicts the set bit.
    if (!IsChanged()) {
        m_pVarLenFields->AddFieldsChanged();
        return;
    }
    if (m_pVarLenFields->GetFieldsChanged() == 0)
        DIAG_LOG(DF_SYSTEM, DL_ERROR, 0,
                 "CVarLenField::AddFieldsChanged - m_flags.b.changed: true, m_pVarLenFields->GetFieldsChanged:false@ %s",
                 NodeText().c_str());
}

void CVarLenField::MarkChangedAndCount()
{
    // Counting comes first because AddFieldsChanged skips a field whose bit is already set.
    AddFieldsChanged();
    m_flags |= kChanged;
}

uint8_t* CVarLenField::GetData()
{
    return m_Text.empty() ? nullptr : m_Text.data();
}

const uint8_t* CVarLenField::GetData() const
{
    return m_Text.empty() ? nullptr : m_Text.data();
}

void CVarLenField::MessageIn(const CXMsg& msg)
{
    DIAG_LOG(kTraceFeature, DL_DETAIL, 0, "\x1b" "38mCVarLenField::MessageIn @ %s", NodeText().c_str());
    const uint16_t size = msg.GetPayloadSize();
    // The data is made of whole 32-bit words, so a payload of 6 bytes, for example, is reported
    // and dropped with the field unchanged.
    if (size % 4 != 0) {
        ReportAssert(kModule, __LINE__);
        return;
    }
    uint32_t operation = 0;
    if (!msg.TryGetOperation(operation))
        return;
    // The high half holds the command; the low half is the field index, which the list's MessageIn
    // has used to pick this field.
    const uint32_t cmd = operation >> 16;
    if (cmd == SysXBrowseSetVarLenField || cmd == SysXBrowseFileVarLenField)
        SetFromPacked(size > 0 ? msg.GetPayload() : nullptr, size, nullptr);
}

// The base ignores packed data, so a message changes nothing unless a subclass overrides this.
void CVarLenField::SetFromPacked(const void* /*source*/, uint32_t /*size*/, void* /*context*/) {}

void CVarLenField::Assign(const CVarLenField& other)
{
    if (&other == this)
        return;
    // The base's data is its text: it goes with the length, so that the length
    // never describes more bytes than the field holds.
    const uint8_t* data = other.GetData();
    const uint32_t length = data != nullptr ? other.GetLength() : 0;
    // Equal lengths are required before memcmp, so it stays within both buffers; a zero length
    // skips it because the pointers may then be null.
    const bool sameData = length == GetLength() && (length == 0 || std::memcmp(data, GetData(), length) == 0);
    if (!sameData)
        m_Text.assign(data, data + length);
    if (other.m_flags == m_flags && sameData)
        return;
    AddFieldsChanged();
    // The other's value and length, but the change and save bookkeeping stays this
    // field's own: it has just been counted as changed, and only this list knows
    // what it has marked as pending.
    m_flags = (other.m_flags & ~(kChanged | kSavePending | kLengthMask)) | (m_flags & kSavePending) | kChanged |
              kModifiedSinceSave | length;
}

bool CVarLenField::IsSameAs(const CVarLenField& other) const
{
    const uint32_t length = GetLength();
    if (length != other.GetLength())
        return false;
    if (length == 0)
        return true;
    const uint8_t* mine = GetData();
    const uint8_t* theirs = other.GetData();
    // Reached when the flags give a length but a side has no data: two such fields are equal, a
    // single one is not.
    if (mine == nullptr || theirs == nullptr)
        return mine == theirs;
    return std::memcmp(mine, theirs, length) == 0;
}

bool CVarLenField::DiffersFrom(const CVarLenField& other) const
{
    return !IsSameAs(other);
}

bool CVarLenField::SetData(const void* source, uint32_t size, bool markChanged)
{
    const bool changedBefore = IsChanged();
    std::vector<uint8_t> text;
    if (size > 0 && source == nullptr) {
        ReportAssert(kModule, __LINE__);
    } else if (size > 0) {
        // Rounds up so that at least one zero byte follows the text: size 3 gives 4, sizes 4 and 5
        // give 8. Size 16379 still fits as 16380, while 16380 would need 16384, above the mask's
        // 16383.
        const uint32_t length = (size + 4) & ~3u;
        if (length > kLengthMask) {
            // The length has 14 bits: a longer text would spill into the flag bits.
            ReportAssert(kModule, __LINE__);
        } else {
            // The terminating zero and the fill come from the zeroed buffer; only
            // size bytes of the source are read.
            text.assign(length, 0);
            std::memcpy(text.data(), source, size);
        }
    }
    // After a rejected source the new buffer is still empty, so the field ends up empty instead of
    // keeping its old text.
    m_Text.swap(text);
    SetLength(static_cast<uint32_t>(m_Text.size()));
    m_flags |= kModifiedSinceSave;
    if (markChanged)
        m_flags |= kChanged;
    CheckAndAddFieldsChanged(changedBefore);
    return changedBefore;
}

bool CVarLenField::MarkChanged(bool changed)
{
    const bool changedBefore = IsChanged();
    m_flags |= kModifiedSinceSave;
    if (changed)
        m_flags |= kChanged;
    return changedBefore;
}

void CVarLenField::ClearChanged()
{
    const bool wasChanged = IsChanged();
    m_flags &= ~kChanged;
    if (m_pVarLenFields == nullptr) {
        ReportAssert(kModule, __LINE__);
        return;
    }
    // Only a counted change is counted down.
    if (!wasChanged)
        return;
    m_pVarLenFields->OneChangeSent();
    CXNode* node = GetNode();
    // Mirrors the BeginChildChange call in the list's AddFieldsChanged: the parent is told only
    // when the node no longer reports itself modified.
    if (node != nullptr && !node->IsModified()) {
        CXParent* parent = node->GetParent();
        if (parent != nullptr)
            parent->EndChildChange();
    }
}

void CVarLenField::FieldSaved()
{
    if (m_pVarLenFields == nullptr) {
        ReportAssert(kModule, __LINE__);
        return;
    }
    const bool wasPending = IsSavePending();
    m_flags &= ~kSavePending;
    // The list counts only the fields it marked as pending.
    if (wasPending)
        m_pVarLenFields->FieldSaved();
}

bool CVarLenField::CheckAndAddFieldsChanged(bool changedBefore)
{
    if (m_pVarLenFields == nullptr)
        return false;
    const bool changed = IsChanged();
    if (changed != changedBefore) {
        DIAG_LOG(kTraceFeature, DL_DETAIL, 0, "\x1b" "38mAddFieldsChanged bChangedBefore(%u) != (%u)m_flags.b.changed @ %s",
                 changedBefore ? 1u : 0u, changed ? 1u : 0u, NodeText().c_str());
        // Goes straight to the list: this field's own AddFieldsChanged would find the bit already
        // set and count nothing.
        m_pVarLenFields->AddFieldsChanged();
    }
    return changed;
}

void CVarLenField::ContributeToCRCCalc(uint32_t& crcRegister) const
{
    const uint8_t* data = GetData();
    const uint32_t length = GetLength();
    if (data == nullptr || length == 0)
        return;
    Crc32UpdateU32(crcRegister, Crc32(data, length));
    DIAG_LOG(kTraceFeature, DL_DETAIL, 0, "\x1b" "38mCVarLenField::ContributeToCRCCalc remainder: 0x%08x @ %s",
             crcRegister, NodeText().c_str());
}

std::string CVarLenField::ToText(int kind) const
{
    std::string text;
    const uint8_t* data = GetData();
    const uint32_t count = data != nullptr ? GetLength() / 4 : 0;
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t stored = 0;
        // Values are stored in network byte order. Bytes 0A 00 00 01 give 167772161 for kind 0 and
        // 0x0a000001 for kind 1; kind 2 passes them on unswapped for 10.0.0.1. An unknown kind
        // discards the whole text.
        std::memcpy(&stored, data + 4 * i, 4);
        char item[kMaxItemText + 1] = {0};
        switch (kind) {
        case 0:
            std::snprintf(item, sizeof(item), "%u", ntohl(stored));
            break;
        case 1:
            std::snprintf(item, sizeof(item), "0x%08x", ntohl(stored));
            break;
        case 2: {
            std::string address;
            IPv4ToString(stored, address);
            std::snprintf(item, sizeof(item), "%s", address.c_str());
            break;
        }
        default:
            return std::string();
        }
        if (i > 0)
            text += ",";
        text += item;
    }
    return text;
}

void CVarLenField::Trace(uint32_t featureWord, const char* caller) const
{
    // Tested before ToText so that no text is built for nothing; the same test also gates the
    // debug output.
    if (!DiagShouldLog(featureWord, DL_WARNING))
        return;
    const std::string values = ToText(2);
    const char* callerText = caller != nullptr ? caller : "";
    DiagLog(featureWord, DL_WARNING, 0, "%s - %s", callerText, values.c_str());
    EngineDebugOutput("%s - %s\n", callerText, values.c_str());
}

void CVarLenField::TraceMembers(uint32_t featureWord, const char* prefix, int kind, const CXNode* node) const
{
    if (!DiagShouldLog(featureWord, DL_DETAIL))
        return;
    const std::string name = node != nullptr ? node->GetName() : std::string("Broadcast or Unknown Group");
    DiagLog(featureWord, DL_DETAIL, 0, "%s %s - %s", prefix != nullptr ? prefix : "", name.c_str(),
                         ToText(kind).c_str());
}
