#include "model/NodeVector.h"

#include <gtest/gtest.h>

#include <cstring>
#include <type_traits>
#include <memory>
#include <vector>

#include "model/NodeData.h"
#include "foundation/tables/NodeFamilies.h"
#include "model/NodeLayouts.h"
#include "model/SortedNodeVector.h"
#include "foundation/tables/SubFamilyNames.h"
#include "model/SupportedProperties.h"
#include "model/XNode.h"
#include "model/records/Entity.h"
#include "tests/support/LogCapture.h"

namespace {

constexpr uint32_t kNone = CNodeVector::kNone;

size_t Asserts(const char* module)
{
    return LinesContaining(std::string("Assert in file ") + module + " line").size();
}

const CEntity& GroupInfo()
{
    static const CEntity info(CProductId(SF_Group), NF_Group, -1, 0);
    return info;
}

// A node with a container's fields, its unique id (field 13) set from a host-order value.
class TestNode : public CXNode {
public:
    TestNode(uint32_t id, uint64_t guid) : CXNode(CProductId(SF_Group), id, &GroupInfo())
    {
        InitNodeData(std::make_unique<NodeDataWithBlock<176>>(this, &kContainerLayout));
        uint8_t* field = GetNodeData()->GetFieldData(13);
        for (int i = 0; i < 8; ++i)
            field[i] = static_cast<uint8_t>(guid >> (56 - 8 * i));
    }
};

// A node class without a field store, so without a unique id.
class BareNode : public CXNode {
public:
    explicit BareNode(uint32_t id) : CXNode(CProductId(SF_Group), id, &GroupInfo()) {}
};

template <typename Vector>
class NodeVectorBoth : public ::testing::Test {
protected:
    void SetUp() override { CaptureLog(); }

    CXNode* Node(uint32_t id)
    {
        m_nodes.push_back(std::make_unique<TestNode>(id, 0x1000 + id));
        return m_nodes.back().get();
    }
    void AddAll(std::initializer_list<uint32_t> ids)
    {
        for (uint32_t id : ids)
            ASSERT_TRUE(vector.Add(Node(id))) << id;
    }
    static bool IsSorted() { return std::is_same_v<Vector, CSortedNodeVector>; }
    static const char* Module() { return IsSorted() ? "SortedNodeVector" : "NodeVector"; }

    std::vector<std::unique_ptr<CXNode>> m_nodes;
    Vector vector;
};

using BothVectors = ::testing::Types<CNodeVector, CSortedNodeVector>;
TYPED_TEST_SUITE(NodeVectorBoth, BothVectors);

struct Shape {
    uint32_t lowest;
    uint32_t size;
    uint32_t count;
};

template <typename Vector>
void ExpectShape(const Vector& vector, Shape shape, const char* step)
{
    EXPECT_EQ(vector.GetLowest(), shape.lowest) << step;
    EXPECT_EQ(vector.GetSize(), shape.size) << step;
    EXPECT_EQ(vector.GetCount(), shape.count) << step;
}

TYPED_TEST(NodeVectorBoth, AddAndRemoveKeepLowestSizeAndCount)
{
    auto& v = this->vector;
    ExpectShape(v, {kNone, 0, 0}, "empty");

    this->AddAll({5, 2});
    ExpectShape(v, {2, 6, 2}, "after 5 and 2");
    EXPECT_EQ(v.GetStorageSize(), this->IsSorted() ? 2u : 6u);
    EXPECT_EQ(v.GetStorageLength(), v.GetStorageSize());

    CXNode* five = v.GetById(5);
    ASSERT_NE(five, nullptr);
    EXPECT_EQ(v.Remove(5), five);
    ExpectShape(v, {2, 3, 1}, "after removing 5");
    EXPECT_EQ(v.GetStorageLength(), this->IsSorted() ? 1u : 3u);

    EXPECT_EQ(v.Remove(2)->GetID(), 2u);
    ExpectShape(v, {kNone, 0, 0}, "after removing 2");
    EXPECT_EQ(v.GetStorageLength(), 0u);
    EXPECT_EQ(Asserts(this->Module()), 0u);
}

TYPED_TEST(NodeVectorBoth, RemovingTheLowestOrAMiddleNode)
{
    auto& v = this->vector;
    this->AddAll({9, 2, 5});
    EXPECT_EQ(v.Remove(2)->GetID(), 2u);
    ExpectShape(v, {5, 10, 2}, "lowest removed");
    this->AddAll({7});
    EXPECT_EQ(v.Remove(7)->GetID(), 7u);
    ExpectShape(v, {5, 10, 2}, "middle removed");
    EXPECT_EQ(v.GetById(9)->GetID(), 9u);
    EXPECT_EQ(v.GetById(5)->GetID(), 5u);
}

TYPED_TEST(NodeVectorBoth, RemoveOfAnAbsentIdChangesNothing)
{
    auto& v = this->vector;
    this->AddAll({3, 8});
    for (uint32_t id : {0u, 4u, 9u, 100u, kNone})
        EXPECT_EQ(v.Remove(id), nullptr) << id;
    ExpectShape(v, {3, 9, 2}, "after misses");
    EXPECT_EQ(Asserts(this->Module()), 0u);
}

TYPED_TEST(NodeVectorBoth, AddRefusesWhatItCannotHold)
{
    auto& v = this->vector;
    this->AddAll({4});
    CXNode* first = v.GetById(4);

    struct Case {
        const char* what;
        CXNode* node;
        size_t plainAsserts;
        size_t sortedAsserts;
    };
    const Case cases[] = {
        {"same id again", this->Node(4), 1, 0},
        {"null", nullptr, 1, 0},
        // Size is id + 1 and lowest uses all ones for "none": that id cannot be held.
        {"id all ones", this->Node(kNone), 1, 1},
    };
    for (const Case& c : cases) {
        TestReader().Clear();
        EXPECT_FALSE(v.Add(c.node)) << c.what;
        ExpectShape(v, {4, 5, 1}, c.what);
        EXPECT_EQ(v.GetById(4), first) << c.what;
        EXPECT_EQ(Asserts(this->Module()), this->IsSorted() ? c.sortedAsserts : c.plainAsserts) << c.what;
    }
}

TYPED_TEST(NodeVectorBoth, GetByIdAnswersPresentIdsOnly)
{
    auto& v = this->vector;
    EXPECT_EQ(v.GetById(0), nullptr);
    this->AddAll({1, 6, 4});
    const struct {
        uint32_t id;
        bool present;
    } cases[] = {{0, false}, {1, true}, {3, false}, {4, true}, {6, true}, {7, false}, {kNone, false}};
    for (const auto& c : cases) {
        CXNode* node = v.GetById(c.id);
        EXPECT_EQ(node != nullptr, c.present) << c.id;
        if (node != nullptr) {
            EXPECT_EQ(node->GetID(), c.id);
        }
    }
    EXPECT_EQ(v.GetById(v.GetSize()), nullptr);
    EXPECT_EQ(Asserts(this->Module()), 0u);
}

TYPED_TEST(NodeVectorBoth, NeighboursInIdOrder)
{
    auto& v = this->vector;
    this->AddAll({7, 2, 4});
    struct Case {
        uint32_t id;
        int next; // -1: null
        int prev;
    };
    const Case cases[] = {{2, 4, -1}, {4, 7, 2}, {7, -1, 4}};
    for (const Case& c : cases) {
        CXNode* next = v.NextAfter(c.id);
        CXNode* prev = v.PrevBefore(c.id);
        EXPECT_EQ(next == nullptr ? -1 : static_cast<int>(next->GetID()), c.next) << c.id;
        EXPECT_EQ(prev == nullptr ? -1 : static_cast<int>(prev->GetID()), c.prev) << c.id;
    }
    EXPECT_EQ(Asserts(this->Module()), 0u);

    // Walking forward from the first node visits each node once.
    std::vector<uint32_t> seen;
    for (CXNode* node = v.GetById(v.GetLowest()); node != nullptr && seen.size() < 10; node = v.NextAfter(node->GetID()))
        seen.push_back(node->GetID());
    EXPECT_EQ(seen, (std::vector<uint32_t>{2, 4, 7}));
}

TYPED_TEST(NodeVectorBoth, NeighboursOfAnEmptyVector)
{
    auto& v = this->vector;
    for (uint32_t id : {0u, 1u, kNone}) {
        EXPECT_EQ(v.NextAfter(id), nullptr) << id;
        EXPECT_EQ(v.PrevBefore(id), nullptr) << id;
    }
    EXPECT_EQ(Asserts(this->Module()), 0u);
}

TYPED_TEST(NodeVectorBoth, FindGivesThePositionOrTheEndAndKeepsTheKey)
{
    auto& v = this->vector;
    EXPECT_EQ(v.GetLastKey(), kNone);
    this->AddAll({3, 0, 1, 2});
    for (uint32_t id : {0u, 1u, 2u, 3u}) {
        const size_t position = v.Find(id);
        ASSERT_LT(position, v.GetEnd()) << id;
        EXPECT_EQ(v.GetAt(position)->GetID(), id);
        EXPECT_EQ(v.GetLastKey(), id);
    }
    EXPECT_EQ(v.Find(9), v.GetEnd());
    EXPECT_EQ(v.GetLastKey(), 9u);
    EXPECT_EQ(Asserts(this->Module()), 0u);
}

TYPED_TEST(NodeVectorBoth, FindByGuidComparesInHostOrder)
{
    auto& v = this->vector;
    this->AddAll({0, 1, 2}); // unique ids 0x1000, 0x1001, 0x1002
    auto bare = std::make_unique<BareNode>(3);
    ASSERT_TRUE(v.Add(bare.get()));
    EXPECT_EQ(v.FindByGuid(0x1001), v.GetById(1));
    EXPECT_EQ(v.FindByGuid(0x1002), v.GetById(2));
    // The stored bytes read the other way round are another value.
    EXPECT_EQ(v.FindByGuid(0x0110000000000000ULL), nullptr);
    EXPECT_EQ(v.FindByGuid(0), nullptr); // the node without field 13 matches nothing
    EXPECT_EQ(Asserts(this->Module()), 0u);
    v.Remove(3);
}

TYPED_TEST(NodeVectorBoth, CopyCopiesNothing)
{
    auto& v = this->vector;
    TypeParam other;
    ASSERT_TRUE(other.Add(this->Node(1)));
    v.Copy(other);
    ExpectShape(v, {kNone, 0, 0}, "after Copy");
    EXPECT_EQ(Asserts(this->Module()), 1u);
}

TYPED_TEST(NodeVectorBoth, TrimKeepsEveryNode)
{
    auto& v = this->vector;
    this->AddAll({1, 12, 30});
    v.Remove(30);
    v.Trim();
    EXPECT_EQ(v.GetStorageLength(), v.GetStorageSize());
    ExpectShape(v, {1, 13, 2}, "after Trim");
    EXPECT_EQ(v.GetById(12)->GetID(), 12u);
    EXPECT_EQ(v.GetById(1)->GetID(), 1u);
    EXPECT_EQ(v.NextAfter(1)->GetID(), 12u);
    EXPECT_EQ(Asserts(this->Module()), 0u);
}

// ---- What only the plain vector does -----------------------------------------

class NodeVectorPlain : public NodeVectorBoth<CNodeVector> {};

TEST_F(NodeVectorPlain, EntriesAreIndexedById)
{
    AddAll({3, 1});
    EXPECT_EQ(vector.GetAt(3), vector.GetById(3));
    EXPECT_EQ(vector.GetAt(2), nullptr);
    EXPECT_EQ(vector.GetAt(0), nullptr);
}

TEST_F(NodeVectorPlain, NextAfterAndPrevBeforeOutsideTheIds)
{
    AddAll({2, 4});
    // An id at or beyond size (all ones among them) starts from the lowest.
    for (uint32_t id : {kNone, 5u, 100u})
        EXPECT_EQ(vector.NextAfter(id)->GetID(), 2u) << id;
    // Below the lowest also starts there.
    EXPECT_EQ(vector.NextAfter(0)->GetID(), 2u);
    // Beyond size, PrevBefore starts from the highest.
    for (uint32_t id : {kNone, 5u, 100u})
        EXPECT_EQ(vector.PrevBefore(id)->GetID(), 4u) << id;
    EXPECT_EQ(vector.PrevBefore(0), nullptr);
    EXPECT_EQ(vector.PrevBefore(3)->GetID(), 2u); // an absent id between two nodes
    EXPECT_EQ(Asserts(Module()), 0u);
}

TEST_F(NodeVectorPlain, FindReportsTheHolesItPasses)
{
    AddAll({0, 3});
    EXPECT_EQ(vector.Find(3), 3u);
    EXPECT_EQ(Asserts(Module()), 2u); // entries 1 and 2
}

// ---- What only the sorted vector does ----------------------------------------

class NodeVectorSorted : public NodeVectorBoth<CSortedNodeVector> {};

TEST_F(NodeVectorSorted, SparseIdsAreStoredDenseInOrder)
{
    AddAll({0x00A80105, 0x00A80003, 0x00C00001, 0x00A80104});
    ExpectShape(vector, {0x00A80003, 0x00C00002, 4}, "routers");
    EXPECT_EQ(vector.GetStorageLength(), 4u);
    const uint32_t expected[] = {0x00A80003, 0x00A80104, 0x00A80105, 0x00C00001};
    for (size_t i = 0; i < 4; ++i)
        EXPECT_EQ(vector.GetAt(i)->GetID(), expected[i]) << i;
    EXPECT_EQ(vector.GetAt(4), nullptr);
    EXPECT_EQ(vector.Find(0x00A80105), 2u);
}

TEST_F(NodeVectorSorted, NeighboursOfAnAbsentId)
{
    AddAll({10, 20});
    EXPECT_EQ(vector.NextAfter(15), nullptr);
    EXPECT_EQ(vector.NextAfter(kNone), nullptr);
    EXPECT_EQ(Asserts(Module()), 0u);
    EXPECT_EQ(vector.PrevBefore(15), nullptr);
    EXPECT_EQ(Asserts(Module()), 1u);
}

// ---- SupportedProperties -----------------------------------------------------

class SupportedPropertiesTest : public ::testing::Test {
protected:
    void SetUp() override { CaptureLog(); }
    SupportedProperties props;
};

TEST_F(SupportedPropertiesTest, IdsUpTo809Only)
{
    struct Case {
        uint32_t id;
        bool inRange;
    };
    const Case cases[] = {{0, true}, {31, true}, {32, true}, {809, true}, {810, false}, {0xFFFFFFFF, false}};
    for (const Case& c : cases) {
        TestReader().Clear();
        props.Set(c.id);
        EXPECT_EQ(props.IsSet(c.id), c.inRange) << c.id;
        props.Clear(c.id);
        EXPECT_FALSE(props.IsSet(c.id)) << c.id;
        EXPECT_EQ(Asserts("SupportedProperties"), c.inRange ? 0u : 4u) << c.id;
    }
    for (size_t w = 0; w < SupportedProperties::kWordCount; ++w)
        EXPECT_EQ(props.GetWord(w), 0u) << w;
}

TEST_F(SupportedPropertiesTest, BitPlacement)
{
    props.Set(33);
    props.Set(809);
    EXPECT_EQ(props.GetWord(1), 0x2u);
    EXPECT_EQ(props.GetWord(25), 1u << 9);
    EXPECT_EQ(SupportedProperties::BitMask(809), 1u << 9);
    EXPECT_FALSE(props.IsSet(32));
}

TEST_F(SupportedPropertiesTest, SetAllClearAllAndOr)
{
    props.SetAll();
    EXPECT_TRUE(props.IsSet(809));
    EXPECT_EQ(props.GetWord(25), 0xFFFFFFFFu); // the spare bits too

    SupportedProperties copy = props;
    props.ClearAll();
    EXPECT_FALSE(props.IsSet(0));
    EXPECT_TRUE(copy.IsSet(0));

    SupportedProperties a;
    SupportedProperties b;
    a.Set(5);
    b.Set(700);
    a.Or(b);
    EXPECT_TRUE(a.IsSet(5));
    EXPECT_TRUE(a.IsSet(700));
    EXPECT_FALSE(b.IsSet(5));
}

} // namespace
