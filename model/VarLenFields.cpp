/*
 * Owns a node's fields and keeps two counters over them, one for unsent changes and one for
 * pending saves, that have to agree with the bits in the fields' flags. Changes come in through
 * AddFieldsChanged, which informs the parent and the node's observers, and leave through
 * SendChangedFields or SaveToFlashStep, where ClearChanged on the field calls back into
 * OneChangeSent. Saves run the same way from PrepareSave to FieldSaved. Fields are addressed by
 * position, so the order of the AddField calls fixes the index used in messages.
 */
#include "model/VarLenFields.h"

#include "foundation/Diagnostics.h"
#include "foundation/Observer.h"
#include "foundation/TickClock.h"
#include "model/SysXMessageNames.h"
#include "model/SysXMessageWrapper.h"
#include "model/SysXMsg.h"
#include "model/VarLenField.h"
#include "model/XNode.h"
#include "model/XParent.h"

namespace {
constexpr const char* kModule = "VarLenFields";
// Where a field's message goes unless the node's address builder changes it.
constexpr uint32_t kDefaultDestinations = Send_Routers | Send_Clients;
// Used in place of the address builder's result while the node is not flagged as discovered; it
// adds Send_Internal to the default.
constexpr uint32_t kUndiscoveredDestinations = Send_Internal | Send_Routers | Send_Clients;
} // namespace

CVarLenFields::CVarLenFields() = default;

CVarLenFields::~CVarLenFields() = default;

size_t CVarLenFields::GetMemorySize() const
{
    size_t size = 0;
    for (const auto& field : m_Fields)
        size += field->GetMemorySize();
    return size;
}

void CVarLenFields::AddField(CVarLenField* field)
{
    if (field == nullptr) {
        ReportAssert(kModule, __LINE__);
        return;
    }
    // The back pointer lets the field report its changes; without it the field's AddFieldsChanged
    // only raises an assertion.
    field->m_pVarLenFields = this;
    m_Fields.emplace_back(field);
}

CVarLenField* CVarLenFields::GetField(size_t index) const
{
    return index < m_Fields.size() ? m_Fields[index].get() : nullptr;
}

void CVarLenFields::MessageIn(const CXMsg& msg)
{
    uint32_t operation = 0;
    if (!msg.TryGetOperation(operation))
        return;
    // The index comes from the message and may be too large; GetField then returns null and the
    // message is ignored.
    CVarLenField* field = GetField(operation & 0xFFFF);
    if (field != nullptr)
        field->MessageIn(msg);
}

void CVarLenFields::AddFieldsChanged()
{
    if (m_pNode != nullptr) {
        // The parent counts this node as one changed child from its first change on.
        if (!m_pNode->IsModified()) {
            CXParent* parent = m_pNode->GetParent();
            if (parent != nullptr)
                parent->BeginChildChange();
        }
        m_pNode->FieldChanged(0);
        m_pNode->NotifyObservers(ONT_UpdateNode, 0, m_pNode);
    }
    // The count rises even without a node. It rises last, so code run inside the calls above still
    // reads the old count.
    ++m_nFieldsChanged;
}

void CVarLenFields::OneChangeSent()
{
    if (m_nFieldsChanged == 0) {
        ReportAssert(kModule, __LINE__);
        return;
    }
    --m_nFieldsChanged;
}

void CVarLenFields::MarkAllChanged()
{
    for (auto& field : m_Fields) {
        // Must come before the bits are set: a field already marked as changed is not counted a
        // second time.
        field->AddFieldsChanged();
        field->m_flags |= CVarLenField::kModifiedSinceSave | CVarLenField::kChanged;
    }
}

void CVarLenFields::ClearAllChanged()
{
    if (m_nFieldsChanged == 0)
        return;
    // Counter and bits are cleared together; a bit left set would make a later ClearChanged call
    // OneChangeSent with the count at zero.
    m_nFieldsChanged = 0;
    for (auto& field : m_Fields)
        field->m_flags &= ~CVarLenField::kChanged;
}

void CVarLenFields::AssignFrom(const CVarLenFields& other)
{
    if (other.m_Fields.size() != m_Fields.size()) {
        ReportAssert(kModule, __LINE__);
        return;
    }
    for (size_t i = 0; i < m_Fields.size(); ++i) {
        // Fields are paired by index, and equal ones are skipped so that they are not marked as
        // changed and sent again.
        if (m_Fields[i]->DiffersFrom(*other.m_Fields[i]))
            m_Fields[i]->Assign(*other.m_Fields[i]);
    }
}

bool CVarLenFields::IsSameAs(const CVarLenFields& other) const
{
    if (other.m_Fields.size() != m_Fields.size()) {
        ReportAssert(kModule, __LINE__);
        return true;
    }
    for (size_t i = 0; i < m_Fields.size(); ++i) {
        if (!m_Fields[i]->IsSameAs(*other.m_Fields[i]))
            return false;
    }
    return true;
}

uint32_t CVarLenFields::ComputeCRC() const
{
    uint32_t crcRegister = 0;
    // Fields are visited in list order, and an empty one leaves the register as it is.
    for (const auto& field : m_Fields)
        field->ContributeToCRCCalc(crcRegister);
    return crcRegister;
}

void CVarLenFields::PrepareSave()
{
    // A new round may start only when the previous one has been counted down to zero, otherwise
    // fields still pending would be counted twice.
    if (m_nPendingSaves != 0) {
        ReportAssert(kModule, __LINE__);
        return;
    }
    for (auto& field : m_Fields) {
        if (field->IsModifiedSinceSave()) {
            field->m_flags |= CVarLenField::kSavePending;
            ++m_nPendingSaves;
        }
    }
}

void CVarLenFields::FieldSaved()
{
    if (m_nPendingSaves == 0) {
        ReportAssert(kModule, __LINE__);
        return;
    }
    --m_nPendingSaves;
    // The parent is told once, by the last pending field, and only if the node's own save is not
    // pending as well.
    if (m_nPendingSaves == 0 && m_pNode != nullptr && !m_pNode->IsSavePending()) {
        CXParent* parent = m_pNode->GetParent();
        if (parent != nullptr)
            parent->ChildSaved(false);
    }
}

bool CVarLenFields::SaveToFlashStep()
{
    if (m_pNode == nullptr) {
        ReportAssert(kModule, __LINE__);
        return false;
    }
    if (m_nFieldsChanged == 0 && m_nPendingSaves == 0)
        return false;
    // Settles one mark per call, so the caller repeats it until it returns false. A single field
    // that is both changed and save pending takes two calls: the first clears the change, the
    // second the pending save, and the third returns false.
    for (auto& field : m_Fields) {
        if (field->IsChanged()) {
            field->ClearChanged();
            return true;
        }
        if (field->IsSavePending()) {
            field->FieldSaved();
            return true;
        }
    }
    return false;
}

int CVarLenFields::SendChangedFields(bool stampNow, bool updateVersions)
{
    const int count = static_cast<int>(m_Fields.size());
    if (count < 1)
        return 0;
    if (m_pNode == nullptr) {
        ReportAssert(kModule, __LINE__);
        return 0;
    }
    if (m_nFieldsChanged == 0)
        return count;

    for (size_t index = 0; index < m_Fields.size(); ++index) {
        CVarLenField* field = m_Fields[index].get();
        if (!field->IsChanged())
            continue;

        SysXMsgBuffer buffer{};
        uint32_t destinations = kDefaultDestinations;
        m_pNode->BuildAddressEx(buffer.data(), &destinations, false);
        CXMsg msg;
        if (!msg.ChangeTree(buffer.data(), false)) {
            DIAG_LOG(DF_SYSTEM, DL_ERROR, 0, "CVarLenFields::SendChangedFields - no address for field %u @ %s",
                     static_cast<unsigned>(index), m_pNode->GetNameAtAddress().c_str());
            // The change is dropped, not kept for a retry, so the counter can still reach zero.
            field->ClearChanged();
            continue;
        }
        msg.AddOperation(SysXMakeOperation(SysXBrowseSetVarLenField, static_cast<uint32_t>(index)));

        const uint32_t upload = GetUploadTimeStamp();
        // The node's stamp is set before it is copied into the message. A nonzero upload stamp
        // wins over the clock, so the fields sent during an upload share its time.
        if (stampNow)
            m_pNode->UpdateTimeStamp(upload != 0 ? upload : NowSeconds());
        msg.AddTimeStamp(m_pNode->GetTimeStamp());

        const uint32_t length = field->GetLength();
        const uint8_t* data = field->GetData();
        if (length > 0 && data != nullptr) {
            if (msg.GetLength() + length > SYSXMSGSIZE_MAX) {
                // Nothing can carry it: drop the change rather than write past the message.
                DIAG_LOG(DF_SYSTEM, DL_ERROR, 0,
                         "CVarLenFields::SendChangedFields - field %u: %u bytes do not fit a message @ %s",
                         static_cast<unsigned>(index), length, m_pNode->GetNameAtAddress().c_str());
                field->ClearChanged();
                continue;
            }
            msg.SetPayload(data, static_cast<uint16_t>(length));
        }

        if (updateVersions)
            m_pNode->UpdateAllVersions(m_pNode->GetRouterNode(), msg, 0);
        // A node that is not live sends nothing, yet the change below is still cleared.
        if (m_pNode->IsLive())
            m_pNode->SendToTransport(msg, m_pNode->HasFlag(CXNode::Discovered) ? destinations
                                                                                : kUndiscoveredDestinations);
        field->ClearChanged();
    }
    return count;
}
