/*
 * Keeps a duration as four integer fields and shows them through the multi-field edit's texts. A
 * typed character or step key goes to the current field first; if the field takes it, the texts
 * are rebuilt and then the owner is told. SetValue rebuilds the texts without telling the owner,
 * so a handler may call it without being called again.
 */
#include "ui/grids/TimeEdit.h"

#include <cctype>
#include <cstdio>
#include <string>
#include <vector>

#include "foundation/Diagnostics.h"
#include "ui/properties/GCIntegerField.h"

namespace {

constexpr const char* kSource = "TimeEdit";
constexpr int kHours = 0;
constexpr int kMinutes = 1;
constexpr int kSeconds = 2;
constexpr int kHundredths = 3;

} // namespace

CTimeEdit::CTimeEdit()
{
    // The fields must exist before RefreshText, which reads every one of them.
    m_Fields[kHours] = std::make_unique<CGCIntegerField>(0, 45, 1);
    m_Fields[kMinutes] = std::make_unique<CGCIntegerField>(0, 59, 1);
    m_Fields[kSeconds] = std::make_unique<CGCIntegerField>(0, 59, 1);
    m_Fields[kHundredths] = std::make_unique<CGCIntegerField>(0, 99, 1);
    SetFieldLayout({"00", "00", "00", "00"}, {":", ":", "."}, std::string(), std::string());
    RefreshText();
}

// Defined here because the header only forward-declares CGCIntegerField, and unique_ptr needs the
// complete type to delete it.
CTimeEdit::~CTimeEdit() = default;

uint32_t CTimeEdit::GetValue() const
{
    // The largest value, 45:59:59.99, is 16559999 and fits easily in 32 bits.
    return static_cast<uint32_t>(m_Fields[kHours]->GetInt()) * 360000u +
           static_cast<uint32_t>(m_Fields[kMinutes]->GetInt()) * 6000u +
           static_cast<uint32_t>(m_Fields[kSeconds]->GetInt()) * 100u +
           static_cast<uint32_t>(m_Fields[kHundredths]->GetInt());
}

void CTimeEdit::SetValue(uint32_t hundredths)
{
    // For example 372304 splits into 1 hour, 2 minutes, 3 seconds and 4 hundredths.
    m_Fields[kHours]->SetValue(static_cast<int32_t>(hundredths / 360000u));
    m_Fields[kMinutes]->SetValue(static_cast<int32_t>((hundredths % 360000u) / 6000u));
    m_Fields[kSeconds]->SetValue(static_cast<int32_t>((hundredths % 6000u) / 100u));
    m_Fields[kHundredths]->SetValue(static_cast<int32_t>(hundredths % 100u));
    RefreshText();
}

void CTimeEdit::RefreshText()
{
    std::vector<std::string> texts;
    for (const auto& field : m_Fields) {
        char text[16];
        std::snprintf(text, sizeof(text), "%02u", static_cast<unsigned>(field->GetInt()));
        texts.emplace_back(text);
    }
    SetFieldTexts(texts);
}

CGCIntegerField* CTimeEdit::CurrentField() const
{
    const int index = GetCurrentField();
    if (index < 0 || index >= static_cast<int>(m_Fields.size())) {
        ReportAssert(kSource, __LINE__);
        return nullptr;
    }
    return m_Fields[static_cast<size_t>(index)].get();
}

void CTimeEdit::OnChar(char ch)
{
    // toupper is undefined for negative values other than EOF, hence the unsigned cast.
    ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    CGCIntegerField* field = CurrentField();
    if (field != nullptr && field->OnChar(ch)) {
        RefreshText();
        NotifyParent();
    }
}

void CTimeEdit::OnKeyDown(uint32_t key)
{
    CGCMultiFieldEdit::OnKeyDown(key);
    switch (key) {
    case kKeyBack:
    case kKeyDelete:
    case kKeyUp:
    case kKeyDown:
        if (StepOrReset(CurrentField(), key)) {
            RefreshText();
            NotifyParent();
        }
        break;
    case kKeyH:
        // H goes to the hours from any other field, and from the hours to the hundredths. Choosing
        // a field changes no value, so the owner is not told.
        SelectField(GetCurrentField() == kHours ? kHundredths : kHours);
        break;
    case kKeyM:
        SelectField(kMinutes);
        break;
    case kKeyS:
        SelectField(kSeconds);
        break;
    default:
        break;
    }
}

void CTimeEdit::NotifyParent()
{
    // Calling an empty std::function throws, so an edit without a handler skips the call.
    if (m_OnNotify)
        m_OnNotify();
}
