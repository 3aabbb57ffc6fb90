#pragma once
// The sub-features of one diagnostics feature as check boxes: sub-feature i
// stands for bit 13 + i of the feature's sub-feature mask (sub-feature 0, bit
// 13, for all of them).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ui/properties/XTPPropertyGridItemCategory.h"

class CXTPPropertyGridItemBool;

class CGridPropertyDiagnosticsSubFeatures : public CXTPPropertyGridItemCategory {
public:
    static constexpr uint32_t kCaptionTextId = 541;
    static constexpr uint32_t kFirstSubFeatureBit = 13;
    static constexpr uint32_t kMaxSubFeatures = 16;

    CGridPropertyDiagnosticsSubFeatures(int32_t feature, uint32_t mask);
    ~CGridPropertyDiagnosticsSubFeatures() override;

    // The language text of sub-feature i (0..15) of the feature; 0 beyond the table.
    static uint32_t LabelTextId(int32_t feature, uint32_t subFeature);
    // The labels of the feature's sub-features, up to the first that names none.
    static std::vector<std::string> Labels(int32_t feature);
    // More than one label names a sub-feature.
    static bool HasSubFeatures(int32_t feature);

    // Bit 13 + i for every checked sub-feature i, no other bit.
    uint32_t GetMask() const;
    const std::vector<CXTPPropertyGridItemBool*>& GetCheckBoxes() const { return m_CheckBoxes; }

    // A child that is shown and changed.
    bool IsValueChanged() const override;
    // The check boxes go under the item, with its parent's id.
    void OnAddChildItem() override;

private:
    std::vector<std::unique_ptr<CXTPPropertyGridItemBool>> m_Pending;
    std::vector<CXTPPropertyGridItemBool*> m_CheckBoxes;
};
