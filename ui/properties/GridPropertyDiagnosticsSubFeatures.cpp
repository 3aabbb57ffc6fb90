/*
 * Maps a feature's sub-features to label texts and shows them as check boxes whose states form a
 * bit mask. The constructor makes one box for each label and sets it from the mask, OnAddChildItem
 * moves the boxes into the item tree, and GetMask rebuilds the mask from the boxes added there.
 * The box order ties all of this together: a box's index is its sub-feature number and thus
 * decides its bit.
 */
#include "ui/properties/GridPropertyDiagnosticsSubFeatures.h"

#include "ui/properties/GridItemText.h"
#include "ui/properties/XTPPropertyGridItemBool.h"

namespace {
constexpr uint32_t kAllSubFeaturesTextId = 2213;
constexpr uint32_t kNoLabelTextId = 2594;
constexpr int32_t kFeatureRows = 29;
constexpr int32_t kLabelledRows = 24;

// The label of positions 1..15 of a labelled row starts here.
uint32_t FirstLabel(int32_t feature)
{
    switch (feature) {
    case 0: return 2499;
    case 1: return 2514;
    case 21: return 2596;
    case 22: return 2908;
    case 23: return 2976;
    // Rows 2 to 20 lie one after another with 15 labels each: row 2 starts at 2214, row 3 at 2229
    // and row 20 at 2484.
    default: return 2214 + 15 * static_cast<uint32_t>(feature - 2);
    }
}

// A label names no sub-feature when its text is "0", or empty (a text the
// language file does not have would show as a blank check box).
bool NamesSubFeature(const std::string& text)
{
    return !text.empty() && text != "0";
}
} // namespace

uint32_t CGridPropertyDiagnosticsSubFeatures::LabelTextId(int32_t feature, uint32_t subFeature)
{
    // Id 0 means there is no label, and callers test for it before asking for a text.
    if (feature < 0 || feature >= kFeatureRows || subFeature >= kMaxSubFeatures)
        return 0;
    if (subFeature == 0)
        return kAllSubFeaturesTextId;
    if (feature >= kLabelledRows)
        return kNoLabelTextId;
    // Row 11 repeats its eleventh label in place of the one before.
    if (feature == 11 && subFeature == 11)
        return 2360;
    // Positions count from 1 here because position 0 was answered above: feature 2, position 3
    // gives 2216.
    return FirstLabel(feature) + subFeature - 1;
}

std::vector<std::string> CGridPropertyDiagnosticsSubFeatures::Labels(int32_t feature)
{
    std::vector<std::string> labels;
    for (uint32_t i = 0; i < kMaxSubFeatures; ++i) {
        const uint32_t id = LabelTextId(feature, i);
        const std::string& text = id != 0 ? GridItemText::Lang(id) : std::string();
        // Stopping at the first gap keeps the labels contiguous, so an index in the list equals
        // the sub-feature number. Skipping a gap instead would shift the later boxes onto wrong
        // bits.
        if (!NamesSubFeature(text))
            break;
        labels.push_back(text);
    }
    return labels;
}

bool CGridPropertyDiagnosticsSubFeatures::HasSubFeatures(int32_t feature)
{
    uint32_t named = 0;
    for (uint32_t i = 0; i < kMaxSubFeatures; ++i) {
        const uint32_t id = LabelTextId(feature, i);
        if (id != 0 && NamesSubFeature(GridItemText::Lang(id)))
            ++named;
    }
    // The shared label at position 0 counts as one, so it does not suffice alone.
    return named > 1;
}

CGridPropertyDiagnosticsSubFeatures::CGridPropertyDiagnosticsSubFeatures(int32_t feature, uint32_t mask)
    : CXTPPropertyGridItemCategory(GridItemText::Lang(kCaptionTextId))
{
    const std::vector<std::string> labels = Labels(feature);
    for (size_t i = 0; i < labels.size(); ++i) {
        // Sub-feature 2 is tested with bit 15, or 0x8000. The highest, 15, uses bit 28, so the
        // shift stays within 32 bits.
        const bool checked = (mask & (1u << (kFirstSubFeatureBit + i))) != 0;
        auto box = std::make_unique<CXTPPropertyGridItemBool>(labels[i], checked);
        box->SetCheckBoxStyle();
        m_Pending.push_back(std::move(box));
    }
}

CGridPropertyDiagnosticsSubFeatures::~CGridPropertyDiagnosticsSubFeatures() = default;

uint32_t CGridPropertyDiagnosticsSubFeatures::GetMask() const
{
    // Only boxes already moved into the tree are read, so the mask is 0 until OnAddChildItem has
    // run.
    uint32_t mask = 0;
    for (size_t i = 0; i < m_CheckBoxes.size(); ++i) {
        if (m_CheckBoxes[i]->GetBool())
            mask |= 1u << (kFirstSubFeatureBit + i);
    }
    return mask;
}

bool CGridPropertyDiagnosticsSubFeatures::IsValueChanged() const
{
    for (const auto& child : GetChildren()) {
        if (!child->IsHidden() && child->IsValueChanged())
            return true;
    }
    return CXTPPropertyGridItemCategory::IsValueChanged();
}

void CGridPropertyDiagnosticsSubFeatures::OnAddChildItem()
{
    // The parent supplies the id and item data, so this item must already hang under it; without a
    // parent its own values are used.
    const CXTPPropertyGridItem* parent = GetParentItem();
    for (auto& box : m_Pending) {
        box->SetHidden(false);
        box->SetID(parent != nullptr ? parent->GetID() : GetID());
        box->SetItemData(parent != nullptr ? parent->GetItemData() : GetItemData());
        m_CheckBoxes.push_back(static_cast<CXTPPropertyGridItemBool*>(AddChildItem(std::move(box))));
    }
    // The moved-from pointers are dropped, so another call finds no boxes left to add.
    m_Pending.clear();
}
