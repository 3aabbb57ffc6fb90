/*
 * Edits an address through four integer fields, one per octet. SetAddress spreads m_address over
 * the fields and GetAddress gathers them again; m_address itself is not changed by typing. Key and
 * character input goes to the current field, then the texts are rebuilt.
 */
#include "ui/properties/MFEIPAddressCtrl.h"

#include <cctype>
#include <cstdio>

#include "foundation/Diagnostics.h"
#include "ui/properties/GCIntegerField.h"

namespace {

constexpr const char* kSource = "MFEIPAddressCtrl";

// The first octet is the most significant byte of the word.
int OctetShift(int index)
{
    return 8 * (3 - index);
}

} // namespace

CMFEIPv4Ctrl::CMFEIPv4Ctrl()
{
    for (int i = 0; i < kOctets; ++i)
        m_Fields.push_back(std::make_unique<CGCIntegerField>(0, 255, 1));
    SetFieldLayout(BuildFieldTexts(), {"."}, std::string(), std::string());
}

CMFEIPv4Ctrl::~CMFEIPv4Ctrl() = default;

std::vector<std::string> CMFEIPv4Ctrl::BuildFieldTexts() const
{
    std::vector<std::string> texts;
    for (const auto& field : m_Fields) {
        if (field == nullptr) {
            ReportAssert(kSource, __LINE__);
            continue;
        }
        char text[16];
        // Four digits' width plus a blank make the five characters: 10 becomes "  10 ".
        std::snprintf(text, sizeof(text), "%4u ", static_cast<unsigned>(field->GetInt()));
        texts.emplace_back(text);
    }
    return texts;
}

void CMFEIPv4Ctrl::RefreshFields()
{
    SetFieldTexts(BuildFieldTexts());
}

void CMFEIPv4Ctrl::SetAddress()
{
    const uint32_t word = m_address.Get();
    for (int i = 0; i < kOctets; ++i) {
        // 0xC0A8000A fills the fields with 192, 168, 0 and 10.
        if (m_Fields[i] != nullptr)
            m_Fields[i]->SetValue(static_cast<int32_t>((word >> OctetShift(i)) & 0xFF));
    }
    RefreshFields();
}

void CMFEIPv4Ctrl::GetAddress(IPv4& address) const
{
    uint32_t word = address.Get();
    for (int i = 0; i < kOctets; ++i) {
        if (m_Fields[i] == nullptr)
            continue;
        const uint32_t octet = static_cast<uint32_t>(m_Fields[i]->GetInt()) & 0xFF;
        // Clears the octet's eight bits before putting in the new ones; an octet without a field
        // keeps the caller's bits.
        word = (word & ~(0xFFu << OctetShift(i))) | (octet << OctetShift(i));
    }
    address.Set(word);
}

bool CMFEIPv4Ctrl::IsChanged() const
{
    // The starting address does not matter, since the constructor makes all four fields and each
    // replaces its octet.
    IPv4 address;
    GetAddress(address);
    return address.Get() != m_address.Get();
}

CGCIntegerField* CMFEIPv4Ctrl::FieldAt(int position) const
{
    if (position < 0 || position >= kOctets || m_Fields[position] == nullptr) {
        ReportAssert(kSource, __LINE__);
        return nullptr;
    }
    return m_Fields[position].get();
}

void CMFEIPv4Ctrl::OnChar(char ch)
{
    // The cast keeps characters above 127 from reaching toupper as negative numbers, which is
    // undefined.
    ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    if (ch == '.') {
        // In the last field a '.' is swallowed without effect.
        if (GetCurrentField() < kOctets - 1)
            SelectField(GetCurrentField() + 1);
    } else if (CGCIntegerField* field = FieldAt(GetCurrentField()); field != nullptr && field->OnChar(ch)) {
        // Raised only when the field accepts the character, so a refused key is no change.
        m_bModified = true;
    }
    RefreshFields();
}

void CMFEIPv4Ctrl::OnKeyDown(uint32_t key)
{
    CGCMultiFieldEdit::OnKeyDown(key);
    // The field is looked up after the base class has handled the key, so a step applies to the
    // field that is current by then.
    if (StepOrReset(FieldAt(GetCurrentField()), key))
        m_bModified = true;
    RefreshFields();
}
