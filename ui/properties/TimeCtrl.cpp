#include "ui/properties/TimeCtrl.h"

#include <cctype>
#include <cstdio>

#include "foundation/Diagnostics.h"
#include "foundation/TimeHelper.h"
#include "ui/properties/GCIntegerField.h"

namespace {

constexpr const char* kSource = "TimeCtrl";

} // namespace

CTimeCtrl::CTimeCtrl(uint8_t fieldMask, const std::vector<TimeFieldRange>& ranges)
    : m_FieldMask(static_cast<uint8_t>(TimeHelper::NormaliseFieldMask(fieldMask)))
{
    m_Fields.resize(kSlots);
    size_t next = 0;
    for (int slot = 0; slot < kSlots; ++slot) {
        if ((m_FieldMask & (1u << slot)) == 0)
            continue;
        TimeFieldRange range{0, 0, 1};
        if (next < ranges.size())
            range = ranges[next];
        else
            ReportAssert(kSource, __LINE__);
        ++next;
        m_Fields[slot] = std::make_unique<CGCIntegerField>(range.min, range.max, range.step);
        m_Fields[slot]->SetValue(range.max);
    }
    std::vector<std::string> separators{":"};
    if (m_FieldMask == 7)
        separators.emplace_back(":");
    else if (m_FieldMask == 15)
        separators.insert(separators.end(), {":", "."});
    SetFieldLayout(BuildFieldTexts(), separators, std::string(), std::string());
}

CTimeCtrl::~CTimeCtrl() = default;

std::vector<std::string> CTimeCtrl::BuildFieldTexts() const
{
    std::vector<std::string> texts;
    for (int slot = 0; slot < kSlots; ++slot) {
        if ((m_FieldMask & (1u << slot)) == 0)
            continue;
        const CGCIntegerField* field = m_Fields[slot].get();
        if (field == nullptr) {
            ReportAssert(kSource, __LINE__);
            continue;
        }
        const int width = field->GetMaximum() >= 1000 ? 4 : field->GetMaximum() >= 100 ? 3 : 2;
        char text[16];
        std::snprintf(text, sizeof(text), "%0*d", width, field->GetInt());
        texts.emplace_back(text);
    }
    return texts;
}

void CTimeCtrl::RefreshFields()
{
    SetFieldTexts(BuildFieldTexts());
}

void CTimeCtrl::SetTime()
{
    uint32_t parts[kSlots] = {};
    TimeHelper(m_value).SplitInts(m_FieldMask, &parts[0], &parts[1], &parts[2], &parts[3]);
    for (int slot = 0; slot < kSlots; ++slot) {
        if (m_Fields[slot] != nullptr && parts[slot] <= static_cast<uint32_t>(INT32_MAX))
            m_Fields[slot]->SetValue(static_cast<int32_t>(parts[slot]));
    }
    RefreshFields();
}

void CTimeCtrl::GetTime(uint32_t& value) const
{
    static constexpr uint32_t kFactors[] = {3600, 60, 1};
    value = 0;
    for (int slot = 0; slot < 3; ++slot) {
        if ((m_FieldMask & (1u << slot)) != 0 && m_Fields[slot] != nullptr)
            value += static_cast<uint32_t>(m_Fields[slot]->GetInt()) * kFactors[slot];
    }
    if ((m_FieldMask & THF_Hundredths) != 0 && m_Fields[3] != nullptr)
        value = value * 100 + static_cast<uint32_t>(m_Fields[3]->GetInt());
}

bool CTimeCtrl::IsChanged() const
{
    uint32_t value = 0;
    GetTime(value);
    return value != m_value;
}

CGCIntegerField* CTimeCtrl::FieldAt(int position) const
{
    int seen = 0;
    for (int slot = 0; slot < kSlots; ++slot) {
        if ((m_FieldMask & (1u << slot)) == 0)
            continue;
        if (seen == position) {
            if (m_Fields[slot] == nullptr)
                break;
            return m_Fields[slot].get();
        }
        ++seen;
    }
    ReportAssert(kSource, __LINE__);
    return nullptr;
}

void CTimeCtrl::OnChar(char ch)
{
    ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    if (CGCIntegerField* field = FieldAt(GetCurrentField()); field != nullptr && field->OnChar(ch))
        m_bModified = true;
    RefreshFields();
}

void CTimeCtrl::OnKeyDown(uint32_t key)
{
    CGCMultiFieldEdit::OnKeyDown(key);
    if (StepOrReset(FieldAt(GetCurrentField()), key))
        m_bModified = true;
    RefreshFields();
}
