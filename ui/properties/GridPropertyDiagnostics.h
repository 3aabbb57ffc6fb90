#pragma once
// The capture and display settings of one diagnostics feature: its mode, the
// highest level let through, its name text and its sub-features, edited in
// the feature's entry record and written back whole (the parts not edited
// carried unchanged).
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "ui/properties/XTPPropertyGridItemCategory.h"

class CGridPropertyDiagnosticsSubFeatures;
class CXTPPropertyGridItemEnum;

class CGridPropertyDiagnostics : public CXTPPropertyGridItemCategory {
public:
    // The feature entry as the diagnostics facility keeps it.
    static constexpr size_t kRecordSize = 428;
    using Record = std::array<uint8_t, kRecordSize>;
    static constexpr size_t kNumberOffset = 0;
    static constexpr size_t kEnabledOffset = 4;
    static constexpr size_t kMaxLevelOffset = 6;
    static constexpr size_t kMaskOffset = 8;
    static constexpr size_t kTextOffset = 13;
    static constexpr size_t kTextSize = 255;

    static constexpr uint32_t kModeTextId = 1252;
    static constexpr uint32_t kMaxLevelTextId = 542;
    static constexpr uint32_t kMaxLevelDescriptionTextId = 543;
    static constexpr uint32_t kTextTextId = 2614;

    // A value shorter than a record is read as far as it goes, the rest zero.
    static Record RecordFromBytes(const void* bytes, size_t size);

    CGridPropertyDiagnostics(const std::string& caption, const Record& record);
    ~CGridPropertyDiagnostics() override;

    int32_t GetFeature() const;
    // The record with the children's values: mode, maximum level, the
    // sub-feature mask (when the feature has sub-features) and the text cut
    // to fit its field, never inside a UTF-8 character.
    Record GetDiagnosticsRecord() const;
    // Disabled, with every level let through.
    void ResetDiagnostics();

    CXTPPropertyGridItemEnum* GetModeItem() const { return m_pMode; }
    CXTPPropertyGridItemEnum* GetMaxLevelItem() const { return m_pMaxLevel; }
    CXTPPropertyGridItem* GetTextItem() const { return m_pText; }
    CGridPropertyDiagnosticsSubFeatures* GetSubFeaturesItem() const { return m_pSubFeatures; }

    // A child that is shown and changed.
    bool IsValueChanged() const override;
    // The children go under the item, with its id.
    void OnAddChildItem() override;

private:
    Record m_Record;
    std::unique_ptr<CXTPPropertyGridItemEnum> m_pPendingMode;
    std::unique_ptr<CXTPPropertyGridItemEnum> m_pPendingMaxLevel;
    std::unique_ptr<CXTPPropertyGridItem> m_pPendingText;
    std::unique_ptr<CGridPropertyDiagnosticsSubFeatures> m_pPendingSubFeatures;
    CXTPPropertyGridItemEnum* m_pMode = nullptr;
    CXTPPropertyGridItemEnum* m_pMaxLevel = nullptr;
    CXTPPropertyGridItem* m_pText = nullptr;
    CGridPropertyDiagnosticsSubFeatures* m_pSubFeatures = nullptr;
};
