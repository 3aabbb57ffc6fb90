#include "ui/properties/GridPropertyDiagnostics.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <utf8.h>

#include "foundation/Lang.h"
#include "model/PropertyDescriptor.h"
#include "model/PropertyItem.h"
#include "ui/properties/GridPropertyDiagnosticsSubFeatures.h"
#include "ui/properties/PropertyGeneralType.h"
#include "ui/properties/PropertyGridItemFactory.h"
#include "ui/properties/PropertyValueConverter.h"
#include "ui/properties/XTPPropertyGridItemBool.h"
#include "ui/properties/XTPPropertyGridItemCategory.h"
#include "ui/properties/XTPPropertyGridItemEnum.h"

namespace {

using Record = CGridPropertyDiagnostics::Record;

// A defined key whose value holds a whole record.
constexpr uint32_t kRecordKey = 732;

template <typename T>
T Read(const Record& record, size_t offset)
{
    T value{};
    std::memcpy(&value, record.data() + offset, sizeof(T));
    return value;
}

template <typename T>
void Write(Record& record, size_t offset, T value)
{
    std::memcpy(record.data() + offset, &value, sizeof(T));
}

Record MakeRecord(int32_t feature, uint16_t enabled, uint16_t maxLevel, uint32_t mask, const std::string& text)
{
    Record record{};
    Write(record, 0, feature);
    Write(record, 4, enabled);
    Write(record, 6, maxLevel);
    Write(record, 8, mask);
    record[12] = 0x5A;
    std::memcpy(record.data() + 13, text.data(), std::min<size_t>(text.size(), 254));
    // The identifier pairs, which the item carries unchanged.
    for (size_t i = 268; i < record.size(); ++i)
        record[i] = static_cast<uint8_t>(i * 7);
    return record;
}

class GridPropertyDiagnosticsTest : public ::testing::Test {
protected:
    CGridPropertyDiagnostics& Add(const Record& record, uint16_t type = PUI_DiagnosticsCapture)
    {
        auto item = std::make_unique<CGridPropertyDiagnostics>("Capture", record);
        item->SetID(kRecordKey);
        item->SetItemData((static_cast<uint32_t>(type) << 16) | CGridPropertyDiagnostics::kRecordSize);
        return *static_cast<CGridPropertyDiagnostics*>(category.AddChildItem(std::move(item)));
    }

    CXTPPropertyGridItemCategory category{"Diagnostics"};
};

TEST_F(GridPropertyDiagnosticsTest, ChildrenShowTheRecordAndWriteItBackWithOnlyTheEditedParts)
{
    const Record record = MakeRecord(0, 1, 2, 0x2000 | 0x4000, "ids 5");
    CGridPropertyDiagnostics& item = Add(record);

    ASSERT_NE(item.GetModeItem(), nullptr);
    std::vector<std::pair<std::string, int32_t>> modes;
    for (const PropertyGridChoice& choice : item.GetModeItem()->GetChoices())
        modes.emplace_back(choice.caption, choice.data);
    EXPECT_EQ(modes, (std::vector<std::pair<std::string, int32_t>>{
                         {"Disabled", 0}, {"Capture and Display", 3}, {"Capture Only", 1}, {"Display Only", 2}}));
    EXPECT_EQ(item.GetModeItem()->GetValue(), "Capture Only");
    std::vector<int32_t> levels;
    for (const PropertyGridChoice& choice : item.GetMaxLevelItem()->GetChoices()) {
        levels.push_back(choice.data);
        EXPECT_FALSE(choice.caption.empty());
    }
    EXPECT_EQ(levels, (std::vector<int32_t>{1, 2, 3}));
    EXPECT_EQ(item.GetMaxLevelItem()->GetEnum(), 2);
    EXPECT_FALSE(item.GetMaxLevelItem()->GetDescription().empty());
    EXPECT_EQ(item.GetMaxLevelItem()->GetCaption().find('\\'), std::string::npos);
    ASSERT_NE(item.GetTextItem(), nullptr);
    EXPECT_EQ(item.GetTextItem()->GetValue(), "ids 5");
    for (const auto& child : item.GetChildren())
        EXPECT_EQ(child->GetID(), kRecordKey);
    EXPECT_FALSE(item.IsValueChanged());
    // Unchanged, the record comes back as it came.
    EXPECT_EQ(item.GetDiagnosticsRecord(), record);

    ASSERT_NE(item.GetSubFeaturesItem(), nullptr);
    const std::vector<CXTPPropertyGridItemBool*>& boxes = item.GetSubFeaturesItem()->GetCheckBoxes();
    ASSERT_GE(boxes.size(), 3u);
    EXPECT_TRUE(boxes[0]->GetBool());
    EXPECT_TRUE(boxes[1]->GetBool());
    EXPECT_TRUE(boxes[0]->IsCheckBoxStyle());
    // Sub-features 0 and 2 checked, 1 cleared.
    boxes[1]->SetBool(false);
    boxes[2]->SetBool(true);
    EXPECT_TRUE(item.IsValueChanged());
    ASSERT_TRUE(item.GetModeItem()->CommitEdit("Display Only"));

    const Record written = item.GetDiagnosticsRecord();
    EXPECT_EQ(Read<uint32_t>(written, 8), 0x2000u | 0x8000u);
    EXPECT_EQ(Read<uint16_t>(written, 4), 2);
    EXPECT_EQ(Read<uint16_t>(written, 6), 2);
    EXPECT_EQ(Read<int32_t>(written, 0), 0);
    EXPECT_EQ(written[12], 0x5A);
    EXPECT_TRUE(std::equal(written.begin() + 268, written.end(), record.begin() + 268));

    // What the apply pass writes for the item, and for any of its parts.
    for (const CXTPPropertyGridItem* source : {static_cast<const CXTPPropertyGridItem*>(&item),
                                               static_cast<const CXTPPropertyGridItem*>(boxes[2])}) {
        std::vector<uint8_t> value;
        ASSERT_TRUE(PropertyValueConverter::ToRawValue(*source, value));
        ASSERT_GE(value.size(), written.size());
        EXPECT_TRUE(std::equal(written.begin(), written.end(), value.begin()));
    }

    item.ResetDiagnostics();
    const Record reset = item.GetDiagnosticsRecord();
    EXPECT_EQ(Read<uint16_t>(reset, 4), 0);
    EXPECT_EQ(Read<uint16_t>(reset, 6), 3);
}

TEST_F(GridPropertyDiagnosticsTest, AnEntryWithoutAFeatureShowsOnlyModeAndLevel)
{
    CGridPropertyDiagnostics& item = Add(MakeRecord(-1, 3, 3, 0x2000, "kept"));
    EXPECT_EQ(item.GetChildren().size(), 2u);
    EXPECT_EQ(item.GetTextItem(), nullptr);
    EXPECT_EQ(item.GetSubFeaturesItem(), nullptr);
    const Record written = item.GetDiagnosticsRecord();
    EXPECT_EQ(Read<uint32_t>(written, 8), 0x2000u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(written.data() + 13)), "kept");
}

TEST_F(GridPropertyDiagnosticsTest, TheTextIsCutTo254BytesWithoutSplittingACharacter)
{
    const std::string euro = "\xE2\x82\xAC";
    struct Case {
        std::string typed;
        std::string kept;
    };
    const Case cases[] = {
        {std::string(254, 'a'), std::string(254, 'a')},
        {std::string(300, 'b'), std::string(254, 'b')},
        // The euro sign would take bytes 253 to 255: it goes whole.
        {std::string(252, 'c') + euro + "d", std::string(252, 'c')},
        {std::string(251, 'e') + euro + "f", std::string(251, 'e') + euro},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.size());
        CGridPropertyDiagnostics& item = Add(MakeRecord(0, 0, 3, 0, "old"));
        ASSERT_TRUE(item.GetTextItem()->CommitEdit(c.typed));
        const Record written = item.GetDiagnosticsRecord();
        const std::string stored(reinterpret_cast<const char*>(written.data() + 13));
        EXPECT_EQ(stored, c.kept);
        EXPECT_TRUE(utf8::is_valid(stored.begin(), stored.end()));
        EXPECT_EQ(written[13 + 254], 0);
        EXPECT_EQ(written[268], static_cast<uint8_t>(268 * 7));
    }
}

TEST(GridPropertyDiagnosticsSubFeatures, LabelsComeFromTheFeaturesRowOfTheTable)
{
    struct Case {
        int32_t feature;
        uint32_t subFeature;
        uint32_t textId;
    };
    const Case cases[] = {
        {0, 0, 2213}, {0, 1, 2499}, {0, 15, 2513}, {1, 1, 2514}, {2, 1, 2214}, {2, 15, 2228},
        {20, 15, 2498}, {11, 10, 2358}, {11, 11, 2360}, {11, 12, 2360}, {11, 13, 2361}, {21, 1, 2596},
        {22, 2, 2909}, {23, 15, 2990}, {24, 0, 2213}, {24, 1, 2594}, {28, 15, 2594},
        // Beyond the table.
        {29, 0, 0}, {-1, 0, 0}, {0, 16, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CGridPropertyDiagnosticsSubFeatures::LabelTextId(c.feature, c.subFeature), c.textId)
            << c.feature << "/" << c.subFeature;
    // The list ends at the first label that names no sub-feature.
    const std::vector<std::string> labels = CGridPropertyDiagnosticsSubFeatures::Labels(0);
    ASSERT_GE(labels.size(), 3u);
    for (const std::string& label : labels) {
        EXPECT_FALSE(label.empty());
        EXPECT_NE(label, "0");
    }
    EXPECT_TRUE(CGridPropertyDiagnosticsSubFeatures::HasSubFeatures(0));
    EXPECT_FALSE(CGridPropertyDiagnosticsSubFeatures::HasSubFeatures(24));
    EXPECT_EQ(CGridPropertyDiagnosticsSubFeatures::Labels(24).size(), 1u);
}

TEST(GridPropertyDiagnosticsCreation, BothKindsAreMadeFromTheRawRecord)
{
    const Record record = MakeRecord(0, 3, 1, 0x2000, "ids");
    CXTPPropertyGridItemCategory parent{"Diagnostics"};
    for (const uint16_t type : {PUI_DiagnosticsCapture, PUI_DiagnosticsDisplay}) {
        SCOPED_TRACE(type);
        CPropertyItem property(kRecordKey, static_cast<uint32_t>(record.size()));
        PropertyDescriptor descriptor;
        descriptor.word0 = 1245u << 12;
        descriptor.word1 = type;
        descriptor.word2 = static_cast<uint32_t>(record.size());
        property.ApplyDescriptor(descriptor);
        std::memcpy(property.GetValue(), record.data(), record.size());
        GridItemContext context;
        auto* item = dynamic_cast<CGridPropertyDiagnostics*>(
            PropertyGridItemFactory::CreateGridItem(&parent, property, context));
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->GetModeItem()->GetEnum(), 3);
        EXPECT_EQ(item->GetMaxLevelItem()->GetEnum(), 1);
        EXPECT_EQ(item->GetTextItem()->GetValue(), "ids");
        EXPECT_EQ(item->GetDiagnosticsRecord(), record);
    }
}

} // namespace
