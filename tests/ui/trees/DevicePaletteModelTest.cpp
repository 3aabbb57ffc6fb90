/*
 * Checks what DevicePaletteModel derives from a selected node: the list of catalogue entries,
 * their arrangement into category rows, and the bytes of a drag element. The fixture loads the
 * products, builds a sample design and picks one node of sub-family 7 and one of sub-family 5. A
 * test passes a node to SetNode, reads GetEntries, and has BuildRows arrange those entries into a
 * tree whose product rows refer back to them by index. Live flag, user mode, language and products
 * are reached through global accessors, so scope guards and TearDown set them back for the next
 * test.
 */
#include "ui/trees/DevicePaletteModel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "foundation/CSLockGuard.h"
#include "foundation/ExLock.h"
#include "foundation/Lang.h"
#include "model/ApplicationState.h"
#include "model/XNode.h"
#include "model/XParent.h"
#include "model/records/Entity.h"
#include "model/records/ProductCategories.h"
#include "model/records/ProductLineItem.h"
#include "products/NodeFactory.h"
#include "system/SysXRoot.h"
#include "system/XDomain.h"
#include "tests/support/LogCapture.h"
#include "tests/support/SampleDesign.h"
#include "tests/support/TempFolder.h"
#include "tests/ui/trees/XTreeFakes.h"

namespace {

using Row = DevicePaletteModel::Row;
constexpr uint32_t kDaliLine = 7;
constexpr uint32_t kRVoxBus = 5;
// Top-level categories whose whole subtree has to vanish from a restricted palette; rows are
// matched by their top-level ancestor, not by their own number.
constexpr int32_t kRestrictedTops[] = {34, 37, 38, 39};

// The local node is live for the scope; offline again afterwards.
class LiveLocalNode {
public:
    LiveLocalNode() { GetLocalNode().SetFlag(CXNode::Live, true); }
    // Clears the flag instead of restoring an earlier value, so two guards must not overlap: the
    // end of the inner one would take the node offline for the outer one.
    ~LiveLocalNode() { GetLocalNode().SetFlag(CXNode::Live, false); }
    LiveLocalNode(const LiveLocalNode&) = delete;
    LiveLocalNode& operator=(const LiveLocalNode&) = delete;
};

// A language that gives some texts its own words; English again afterwards.
class TranslatedTexts {
public:
    // Copies the English file line by line, swaps in the given texts and loads the result as
    // language "xx". Replacing single lines keeps the other texts in English.
    explicit TranslatedTexts(const std::vector<std::pair<uint32_t, std::string>>& texts)
    {
        std::ifstream english(CLang::GetLanguageFolder() + "/en.LNG", std::ios::binary);
        std::vector<std::string> lines;
        for (std::string line; std::getline(english, line);)
            lines.push_back(line);
        // Text n stands at index n + 1, so id 301 replaces lines[302]; at() throws if the file is
        // too short. The file is read in binary and getline strips just the newline, so the
        // replacement brings its own carriage return.
        for (const auto& [id, text] : texts)
            lines.at(id + 1) = text + "\r";
        std::ofstream translated(folder / "xx.LNG", std::ios::binary);
        for (const std::string& line : lines)
            translated << line << "\n";
        // Closing flushes the buffered text, which the load below has to find on disk.
        translated.close();
        GetLang().SetCurrentLanguageCode("xx");
        // A constructor has no return value, so the result is kept for the test to assert on.
        loaded = GetLang().LoadLanguageFromFolder(folder.path);
    }
    ~TranslatedTexts()
    {
        // The folder member is destroyed after this body, so English is loaded again while the
        // temporary folder object still exists.
        GetLang().SetCurrentLanguageCode("en");
        GetLang().LoadLanguageFromFolder(CLang::GetLanguageFolder());
    }
    TranslatedTexts(const TranslatedTexts&) = delete;
    TranslatedTexts& operator=(const TranslatedTexts&) = delete;

    bool loaded = false;

private:
    TempFolder folder{"tessary-palette-lang"};
};

class DevicePaletteModelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CaptureLog();
        sampledesign::LoadBuiltInProducts(data.path);
        design = sampledesign::NewDesignRoot();
        ASSERT_TRUE(sampledesign::BuildDesign(*design, sampledesign::kSampleShape));
        // Both lookups come after the design is built. A failed ASSERT ends SetUp and skips the
        // test body, but TearDown still runs.
        line = FindNode(design.get(), [](const CXNode& n) { return n.GetSubFamily() == kDaliLine; });
        bus = FindNode(design.get(), [](const CXNode& n) { return n.GetSubFamily() == kRVoxBus; });
        ASSERT_NE(line, nullptr);
        ASSERT_NE(bus, nullptr);
    }
    void TearDown() override
    {
        GetApplicationState().SetUserMode(kUserLevelLowest);
        // Deletes the design before the products it was built from are unloaded; line and bus
        // dangle from here on.
        design.reset();
        sampledesign::UnloadProducts();
    }
    // Holds the global node lock for the SetNode call alone; it is released on return, before a
    // test reads the entries.
    bool Set(const CXNode* node)
    {
        CCSLockGuard guard(&CXNode::GetGlobalLock(), "test");
        return model.SetNode(node);
    }
    // Gives -1 for a product the factory doesn't know; the cast to uint32_t in the first test
    // turns that into 0xFFFFFFFF.
    static int32_t FamilyOf(const ProductLineItem& entry)
    {
        const CEntity* info = GetNodeFactory().GetProductInfo(entry.GetProductId());
        return info != nullptr ? info->GetFamily() : -1;
    }

    TempFolder data{"tessary-palette"};
    std::unique_ptr<CSysXRoot> design;
    // Borrowed pointers into the design, valid until TearDown resets it.
    CXNode* line = nullptr;
    CXNode* bus = nullptr;
    DevicePaletteModel model;
};

// Every row in display order, depth first, with the category it stands under.
void Flatten(const std::vector<Row>& rows, int32_t under, std::vector<std::pair<const Row*, int32_t>>& out)
{
    for (const Row& row : rows) {
        // Stores pointers into the given rows, so that vector must outlive the output. A row
        // inside category 34 is recorded with 34, a top-level row with the value the caller
        // passed.
        out.push_back({&row, under});
        Flatten(row.children, row.category, out);
    }
}

// Looks at a single level: given a category row's children, it returns the direct subcategories in
// display order.
std::vector<int32_t> TopCategories(const std::vector<Row>& rows)
{
    std::vector<int32_t> tops;
    for (const Row& row : rows)
        if (row.IsCategory())
            tops.push_back(row.category);
    return tops;
}

} // namespace

TEST_F(DevicePaletteModelTest, ALineListsWhatItTakesEachUnderItsOwnCategory)
{
    ASSERT_TRUE(Set(line));
    const auto& entries = model.GetEntries();
    ASSERT_FALSE(entries.empty());
    // Exactly the catalogue's entries that the line accepts, in the catalogue's order.
    std::vector<const ProductLineItem*> expected;
    // Asks the node itself about every catalogue entry, which gives an expected list that doesn't
    // depend on the model. The comparison is by pointer and position, so a reordered or duplicated
    // entry fails too.
    for (const auto& entry : GetNodeFactory().GetProductLineItems())
        if (line->CanAddChildType(static_cast<uint32_t>(FamilyOf(*entry))))
            expected.push_back(entry.get());
    EXPECT_EQ(entries, expected);
    // Nothing of the RVox bus's.
    DevicePaletteModel busModel;
    // A second model keeps the bus's list apart from the line's entries, which are still needed
    // below.
    ASSERT_TRUE(busModel.SetNode(bus));
    for (const ProductLineItem* entry : busModel.GetEntries())
        EXPECT_EQ(std::count(entries.begin(), entries.end(), entry), 0) << entry->GetDisplayText();

    const std::vector<Row> rows = model.BuildRows(false);
    EXPECT_EQ(TopCategories(rows), (std::vector<int32_t>{34, 35}));
    std::vector<std::pair<const Row*, int32_t>> flat;
    Flatten(rows, DevicePaletteModel::kNoCategory, flat);
    // A multiset, so that an entry shown twice counts as 2; a plain set would hide the duplicate.
    std::multiset<int> shown;
    for (const auto& [row, under] : flat) {
        if (row->IsCategory()) {
            // Top-level categories are recorded under kNoCategory, so their parent in the table
            // has to be that same value.
            EXPECT_EQ(GetProductCategories().GetParent(row->category), under) << row->text;
            EXPECT_EQ(row->text, GetProductCategories().GetName(row->category));
            continue;
        }
        shown.insert(row->entry);
        const ProductLineItem& entry = *entries.at(static_cast<size_t>(row->entry));
        EXPECT_EQ(row->text, entry.GetDisplayText());
        EXPECT_EQ(under, entry.GetCategory()) << row->text;
    }
    for (size_t i = 0; i < entries.size(); ++i)
        EXPECT_EQ(shown.count(static_cast<int>(i)), 1u) << entries[i]->GetDisplayText();
}

TEST_F(DevicePaletteModelTest, AContainerThatTakesNothingListsWhatItsParentTakes)
{
    CXNode* device = ChildrenOf(line).front();
    ASSERT_TRUE(device->HasFlag(CXNode::Parent));
    ASSERT_TRUE(Set(line));
    // Copies the list, because selecting the device makes the model work out its entries anew.
    const auto lineEntries = model.GetEntries();
    EXPECT_TRUE(Set(device));
    EXPECT_EQ(model.GetEntries(), lineEntries);
}

TEST_F(DevicePaletteModelTest, ALiveRootOrRouterListsNothingOfflineTheyList)
{
    CXNode* router = design->GetRouters().front();
    // The cast gives both elements the type CXNode*, which the braced list needs to deduce its
    // type.
    for (CXNode* node : {static_cast<CXNode*>(design.get()), router}) {
        SCOPED_TRACE(node->GetSubFamily());
        EXPECT_TRUE(Set(node)) << "offline";
        EXPECT_FALSE(model.GetEntries().empty());
        // Created after the offline checks and destroyed at the end of the iteration, so the
        // second node starts offline as well.
        LiveLocalNode live;
        EXPECT_FALSE(Set(node));
        EXPECT_TRUE(model.GetEntries().empty());
        EXPECT_TRUE(Set(line)) << "a line still lists online";
    }
    // The model still holds the line's entries from the last iteration, so an empty list here
    // shows that a null node clears them.
    EXPECT_FALSE(Set(nullptr));
    EXPECT_TRUE(model.GetEntries().empty());
}

TEST_F(DevicePaletteModelTest, OnlineBelowTheThirdLevelGearAndRVoxCategoriesGo)
{
    struct Case {
        const char* name;
        bool live;
        uint32_t userMode;
        bool restricted;
    };
    // Restriction needs both a live local node and a user mode below 0x4000000; 0x3FFFFFF is the
    // last value under that limit.
    const Case cases[] = {
        {"offline, lowest level", false, 0x1000000, false},
        {"online, just below", true, 0x3FFFFFF, true},
        {"online, third level", true, 0x4000000, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GetApplicationState().SetUserMode(c.userMode);
        // A null pointer stands for offline; otherwise the guard lasts until the end of the
        // iteration.
        std::unique_ptr<LiveLocalNode> live = c.live ? std::make_unique<LiveLocalNode>() : nullptr;
        EXPECT_EQ(DevicePaletteModel::IsRestrictedNow(), c.restricted);
    }
    for (CXNode* node : {line, bus}) {
        ASSERT_TRUE(Set(node));
        std::vector<std::pair<const Row*, int32_t>> open, restricted;
        // Restriction is passed in as an argument, so the live flag and user mode play no part
        // here. The two vectors are named because the flattened lists point into them.
        const std::vector<Row> openRows = model.BuildRows(false), restrictedRows = model.BuildRows(true);
        Flatten(openRows, DevicePaletteModel::kNoCategory, open);
        Flatten(restrictedRows, DevicePaletteModel::kNoCategory, restricted);
        auto hidden = [](int32_t category) {
            const int32_t top = DevicePaletteModel::TopLevelCategory(category);
            return std::find(std::begin(kRestrictedTops), std::end(kRestrictedTops), top) != std::end(kRestrictedTops);
        };
        size_t hiddenRows = 0;
        // A category row is judged by its own id, a product row by the category it stands under.
        for (const auto& [row, under] : open)
            hiddenRows += hidden(row->IsCategory() ? row->category : under) ? 1 : 0;
        EXPECT_GT(hiddenRows, 0u) << "the unrestricted palette shows them";
        for (const auto& [row, under] : restricted)
            EXPECT_FALSE(hidden(row->IsCategory() ? row->category : under)) << row->text;
        // Guards against hiding too much: with 10 open rows of which 4 are hidden, exactly 6 must
        // remain.
        EXPECT_EQ(restricted.size() + hiddenRows, open.size()) << "everything else stays";
    }
}

TEST_F(DevicePaletteModelTest, GearComesFirstDevicesLastTheRestInNaturalOrder)
{
    // Compares 34 and 35 with every other category in both directions, so the result must flip its
    // sign when the arguments are swapped.
    for (const auto& row : GetProductCategories().GetRows()) {
        if (row.id != 34) {
            EXPECT_EQ(DevicePaletteModel::CompareCategories(34, row.id), -1) << row.id;
            EXPECT_EQ(DevicePaletteModel::CompareCategories(row.id, 34), 1) << row.id;
        }
        if (row.id != 35) {
            EXPECT_EQ(DevicePaletteModel::CompareCategories(row.id, 35), -1) << row.id;
            EXPECT_EQ(DevicePaletteModel::CompareCategories(35, row.id), 1) << row.id;
        }
    }
    // Names that put 34 and 35 the other way round, and two that differ in a trailing number.
    TranslatedTexts texts({{1193, "Zulu gear"}, {301, "Alpha devices"}, {1232, "Panels 10"}, {1226, "Panels 2"}});
    ASSERT_TRUE(texts.loaded);
    EXPECT_EQ(DevicePaletteModel::CompareCategories(34, 35), -1);
    // Comparing character by character would put "Panels 10" first, and comparing ids would put 21
    // first; reading the trailing number gives 2 before 10.
    EXPECT_EQ(DevicePaletteModel::CompareCategories(22, 21), -1) << "Panels 2 before Panels 10";
    EXPECT_EQ(DevicePaletteModel::CompareCategories(21, 22), 1);

    ASSERT_TRUE(Set(line));
    const std::vector<Row> rows = model.BuildRows(false);
    EXPECT_EQ(TopCategories(rows), (std::vector<int32_t>{34, 35}));
    const auto devices = std::find_if(rows.begin(), rows.end(), [](const Row& r) { return r.category == 35; });
    ASSERT_NE(devices, rows.end());
    std::vector<int32_t> order = TopCategories(devices->children);
    const auto two = std::find(order.begin(), order.end(), 22);
    const auto ten = std::find(order.begin(), order.end(), 21);
    ASSERT_NE(two, order.end());
    ASSERT_NE(ten, order.end());
    EXPECT_LT(two, ten);
    // Checks neighbours with the model's own comparison, so the displayed order has to agree with
    // CompareCategories under the translated names too.
    EXPECT_TRUE(std::is_sorted(order.begin(), order.end(), [](int32_t a, int32_t b) {
        return DevicePaletteModel::CompareCategories(a, b) < 0;
    }));
}

TEST_F(DevicePaletteModelTest, TheDragElementCarriesTheIdentityAfterAZeroedHead)
{
    ASSERT_TRUE(Set(line));
    const auto& entries = model.GetEntries();
    // Picks an entry whose high GTIN word isn't zero, so the check at offset 36 can't pass on
    // bytes that were merely zeroed.
    const auto withGtin = std::find_if(entries.begin(), entries.end(),
                                       [](const ProductLineItem* e) { return e->GetProductId().GetGtinHigh() != 0; });
    ASSERT_NE(withGtin, entries.end());
    const int index = static_cast<int>(withGtin - entries.begin());
    std::array<uint8_t, DevicePaletteModel::kElementSize> element;
    // Fills the buffer with a non-zero pattern, so the 28 leading zeros must have been written by
    // MakeDragElement.
    element.fill(0xAA);
    ASSERT_TRUE(model.MakeDragElement(index, element));
    // Reads a little-endian word: bytes 07 00 00 00 give 7. The top byte is widened to unsigned
    // first, since shifting it by 24 as an int could reach the sign bit.
    auto word = [&element](size_t at) {
        return element[at] | element[at + 1] << 8 | element[at + 2] << 16 | static_cast<uint32_t>(element[at + 3]) << 24;
    };
    for (size_t i = 0; i < 28; ++i)
        EXPECT_EQ(element[i], 0) << i;
    const CProductId id = (*withGtin)->GetProductId();
    EXPECT_EQ(word(28), id.GetSubFamily());
    EXPECT_EQ(word(32), id.GetGtinLow());
    EXPECT_EQ(word(36), id.GetGtinHigh());
    EXPECT_EQ(word(40), static_cast<uint32_t>((*withGtin)->GetCategory()));

    // The index just past the end and negative values must be refused; -35 is the number the
    // palette's tree stores for category 35.
    for (int outside : {-1, -35, static_cast<int>(entries.size())})
        EXPECT_FALSE(model.MakeDragElement(outside, element)) << outside;
}
