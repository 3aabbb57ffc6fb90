/*
 * Turns a fixed-size diagnostics record into editable child items and back. The constructor reads
 * the record and prepares the children as pending items, OnAddChildItem hands them to the grid
 * item tree and keeps plain pointers to them, and GetDiagnosticsRecord writes their current values
 * over a copy of the record. The stored record itself stays as it was given, so the bytes that
 * have no child keep their original values.
 */
#include "ui/properties/GridPropertyDiagnostics.h"

#include <algorithm>
#include <cstring>

#include <utf8.h>

#include "foundation/Lang.h"
#include "ui/properties/GridItemText.h"
#include "ui/properties/GridPropertyDiagnosticsSubFeatures.h"
#include "ui/properties/PropertyValueConverter.h"
#include "ui/properties/XTPPropertyGridItemEnum.h"

namespace {
constexpr uint16_t kDisabled = 0;
constexpr uint16_t kAllLevels = 3;

// Fields are copied out byte by byte because the record is a plain byte array, which guarantees no
// alignment for a wider type. The caller must keep offset plus sizeof(T) within the record.
template <typename T>
T Read(const CGridPropertyDiagnostics::Record& record, size_t offset)
{
    T value{};
    std::memcpy(&value, record.data() + offset, sizeof(T));
    return value;
}

template <typename T>
void Write(CGridPropertyDiagnostics::Record& record, size_t offset, T value)
{
    std::memcpy(record.data() + offset, &value, sizeof(T));
}

// The data is the number kept in the record's mode word. In kModes it works as two bits, 1 for
// capture and 2 for display, so 3 is both.
struct Choice {
    const char* text;
    int32_t data;
};
// The modes' own words, in the order they are offered.
constexpr Choice kModes[] = {{"Disabled", 0}, {"Capture and Display", 3}, {"Capture Only", 1}, {"Display Only", 2}};

struct LevelChoice {
    uint32_t textId;
    int32_t data;
};
// The data is the stored maximum level; the last entry's 3 is the value that ResetDiagnostics sets
// through kAllLevels.
constexpr LevelChoice kLevels[] = {{496, 1}, {497, 2}, {495, 3}};

// The record's text up to its terminator, never beyond its field; a sequence
// that is no UTF-8 is replaced.
std::string RecordText(const CGridPropertyDiagnostics::Record& record)
{
    const char* text = reinterpret_cast<const char*>(record.data() + CGridPropertyDiagnostics::kTextOffset);
    return utf8::replace_invalid(std::string(text, strnlen(text, CGridPropertyDiagnostics::kTextSize)));
}
} // namespace

CGridPropertyDiagnostics::Record CGridPropertyDiagnostics::RecordFromBytes(const void* bytes, size_t size)
{
    Record record{};
    // A null pointer gives an all-zero record. With 100 bytes, bytes 0 to 99 are filled and the
    // rest stay zero; anything past 428 bytes is ignored.
    if (bytes != nullptr)
        std::memcpy(record.data(), bytes, std::min(size, kRecordSize));
    return record;
}

CGridPropertyDiagnostics::CGridPropertyDiagnostics(const std::string& caption, const Record& record)
    : CXTPPropertyGridItemCategory(caption), m_Record(record)
{
    m_pPendingMode = std::make_unique<CXTPPropertyGridItemEnum>(GridItemText::Lang(kModeTextId),
                                                                Read<uint16_t>(record, kEnabledOffset));
    for (const Choice& mode : kModes)
        m_pPendingMode->AddChoice(mode.text, mode.data);
    // The stored mode is set again now that the choices exist, since the list was still empty when
    // the constructor received it.
    m_pPendingMode->SetEnum(Read<uint16_t>(record, kEnabledOffset));

    std::string levelCaption;
    GetLang().GetTextMultiline(levelCaption, kMaxLevelTextId);
    m_pPendingMaxLevel =
        std::make_unique<CXTPPropertyGridItemEnum>(levelCaption, Read<uint16_t>(record, kMaxLevelOffset));

    const int32_t feature = GetFeature();
    // A negative feature number gets neither a name text nor sub-features, so their pointers stay
    // null and GetDiagnosticsRecord leaves those fields alone.
    if (feature >= 0) {
        m_pPendingText = std::make_unique<CXTPPropertyGridItem>(GridItemText::Lang(kTextTextId), RecordText(record));
        if (CGridPropertyDiagnosticsSubFeatures::HasSubFeatures(feature))
            m_pPendingSubFeatures = std::make_unique<CGridPropertyDiagnosticsSubFeatures>(
                feature, Read<uint32_t>(record, kMaskOffset));
    }
}

// Defined here, where the sub-features and enum types are complete; the header only declares them,
// and unique_ptr needs the full type to delete its object.
CGridPropertyDiagnostics::~CGridPropertyDiagnostics() = default;

int32_t CGridPropertyDiagnostics::GetFeature() const
{
    return Read<int32_t>(m_Record, kNumberOffset);
}

void CGridPropertyDiagnostics::OnAddChildItem()
{
    // Each pending item is prepared while this object still owns it, then moved into the tree. The
    // move empties the pending pointer, so a second call does not add the child again.
    if (m_pPendingMode) {
        m_pPendingMode->SetID(GetID());
        m_pPendingMode->SetItemData(GetItemData());
        m_pMode = static_cast<CXTPPropertyGridItemEnum*>(AddChildItem(std::move(m_pPendingMode)));
    }
    if (m_pPendingMaxLevel) {
        m_pPendingMaxLevel->SetID(GetID());
        m_pPendingMaxLevel->SetItemData(GetItemData());
        // The level is remembered before the choices are added and set again afterwards, so
        // filling the list cannot alter the stored choice.
        const int32_t level = m_pPendingMaxLevel->GetEnum();
        for (const LevelChoice& choice : kLevels)
            m_pPendingMaxLevel->AddChoice(GridItemText::Lang(choice.textId), choice.data);
        m_pPendingMaxLevel->SetEnum(level);
        m_pPendingMaxLevel->SetDescription(GridItemText::Lang(kMaxLevelDescriptionTextId));
        m_pMaxLevel = static_cast<CXTPPropertyGridItemEnum*>(AddChildItem(std::move(m_pPendingMaxLevel)));
    }
    if (m_pPendingText) {
        m_pPendingText->SetID(GetID());
        m_pPendingText->SetItemData(GetItemData());
        m_pText = AddChildItem(std::move(m_pPendingText));
    }
    if (m_pPendingSubFeatures) {
        m_pPendingSubFeatures->SetHidden(false);
        m_pPendingSubFeatures->SetID(GetID());
        m_pPendingSubFeatures->SetItemData(GetItemData());
        m_pSubFeatures = static_cast<CGridPropertyDiagnosticsSubFeatures*>(AddChildItem(std::move(m_pPendingSubFeatures)));
        m_pSubFeatures->Expand();
    }
}

CGridPropertyDiagnostics::Record CGridPropertyDiagnostics::GetDiagnosticsRecord() const
{
    // Starting from a copy keeps the feature number and all bytes without a child. Before
    // OnAddChildItem has run, the child pointers are null and the record comes back unchanged.
    Record record = m_Record;
    if (m_pMode != nullptr)
        Write(record, kEnabledOffset, static_cast<uint16_t>(m_pMode->GetEnum()));
    if (m_pMaxLevel != nullptr)
        Write(record, kMaxLevelOffset, static_cast<uint16_t>(m_pMaxLevel->GetEnum()));
    if (m_pSubFeatures != nullptr)
        Write(record, kMaskOffset, m_pSubFeatures->GetMask());
    if (m_pText != nullptr) {
        // The field keeps its last byte for the terminator: at most 254 bytes of text.
        const std::string text = PropertyValueConverter::FitText(m_pText->GetValue(), kTextSize);
        // The whole field is cleared first, so a shorter new text leaves no remains of the old one
        // behind it and is followed by a zero byte.
        std::memset(record.data() + kTextOffset, 0, kTextSize);
        std::memcpy(record.data() + kTextOffset, text.data(), text.size());
    }
    return record;
}

void CGridPropertyDiagnostics::ResetDiagnostics()
{
    // Works on the child items only, so it has no effect before they are added; the name text and
    // the sub-features are left as they are.
    if (m_pMode != nullptr)
        m_pMode->SetEnum(kDisabled);
    if (m_pMaxLevel != nullptr)
        m_pMaxLevel->SetEnum(kAllLevels);
}

bool CGridPropertyDiagnostics::IsValueChanged() const
{
    for (const auto& child : GetChildren()) {
        if (!child->IsHidden() && child->IsValueChanged())
            return true;
    }
    return CXTPPropertyGridItemCategory::IsValueChanged();
}
