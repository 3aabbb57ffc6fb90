#include "model/records/NodeSubFamily.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <latch>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/FileText.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"

namespace {

constexpr const char* kAssert = "Assert in file NodeSubFamily";

size_t Asserts()
{
    return LinesContaining(kAssert).size();
}

class NodeSubFamilyTest : public ::testing::Test {
protected:
    void SetUp() override { CaptureLog(); }
    const SubFamilyNames& names = GetSubFamilyNames();
};

TEST_F(NodeSubFamilyTest, NumberToName)
{
    struct Case {
        int32_t id;
        const char* name;
        bool asserts;
    };
    const Case cases[] = {
        {SF_Workgroup, "Workgroup", false},
        {28, "Term_ConditionRef", false}, // not its alias "Term_BracketRef"
        {29, "", true},
        {78, "FluorescentBallast", false}, // not the misspelt alias
        {79, "", true},
        {92, "Faulty", false},
        {95, "Faulty", false},
        {133, "OccupancySensor", false},
        {134, "ExternalSensor", false},
        {155, "EnOceanControl", false},
        {160, "Dali Control DDP", false},
        {161, "", false}, // the no-kind row is a row
        {-1, "", true},
        {162, "", true},
        {INT32_MIN, "", true},
    };
    for (const Case& c : cases) {
        TestReader().Clear();
        EXPECT_EQ(names.GetName(c.id), c.name) << c.id;
        EXPECT_EQ(names.GetWideName(c.id), c.name) << c.id;
        EXPECT_EQ(Asserts(), c.asserts ? 2u : 0u) << c.id;
    }
}

TEST_F(NodeSubFamilyTest, NameToNumber)
{
    struct Case {
        std::string name;
        int32_t id;
        bool asserts;
    };
    const Case cases[] = {
        {"Router", SF_Router, false},
        {"Term_ConditionRef", 28, false},
        {"Term_BracketRef", 28, false},
        {"FluorescentBallast", 78, false},
        {"FlourescentBallast", 78, false},
        {"EnOceanControl", 155, false},
        {"ENOCEAN_PT2XX_UK", 155, false},
        {"ENOCEAN_PT2XX_INT", 155, false},
        {"Faulty", 92, false}, // the first of the two rows
        {"Dali Control DDP", 160, false},
        {"", 161, false}, // the name of the no-kind row
        {"faulty", 161, true},
        {"ROUTER", 161, true},
        {"DaliControlDDP", 161, true},
        {"Router ", 161, true},
        {std::string("Router\0", 7), 161, true}, // same bytes up to the NUL, different length
        {"Rout", 161, true},
    };
    for (const Case& c : cases) {
        TestReader().Clear();
        EXPECT_EQ(names.GetId(c.name), c.id) << c.name;
        EXPECT_EQ(Asserts(), c.asserts ? 1u : 0u) << c.name;
    }
}

TEST_F(NodeSubFamilyTest, FindIdFillsOnlyWhenFound)
{
    int32_t id = 12345;
    EXPECT_TRUE(names.FindId("Term_BracketRef", id));
    EXPECT_EQ(id, 28);
    EXPECT_TRUE(names.FindId("", id));
    EXPECT_EQ(id, SF_None);
    EXPECT_EQ(Asserts(), 0u);

    id = 12345;
    EXPECT_FALSE(names.FindId("term_bracketref", id));
    EXPECT_EQ(id, 12345);
    EXPECT_EQ(Asserts(), 1u);
}

// A node's kind is written as its name and read back from it (design files,
// messages, JSON); only the second "Faulty" comes back as another kind.
TEST_F(NodeSubFamilyTest, EveryKindReadsBackFromItsName)
{
    for (int32_t id = 0; id <= SF_None; ++id) {
        if (id == 29 || id == 79)
            continue;
        const std::string& name = names.GetName(id);
        EXPECT_EQ(names.GetId(name), id == SF_UnrecFaulty ? SF_Faulty : id) << id << " " << name;
    }
    EXPECT_EQ(Asserts(), 0u);
}

// The dump goes to a fixed relative-looking path; the test runs in a fresh
// folder so that the path's folders exist or not as it chooses.
TEST_F(NodeSubFamilyTest, DumpNamesWritesEveryNameInTableOrder)
{
    TempFolder folder;
    const std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(folder.Path());

    names.DumpNames();
    EXPECT_EQ(LinesContaining("Failed to create dump file").size(), 1u);
    EXPECT_FALSE(std::filesystem::exists("c:/logs/dump_names.tsv"));

    std::filesystem::create_directories("c:/logs");
    names.DumpNames();
    const std::string text = ReadText("c:/logs/dump_names.tsv");
    std::filesystem::current_path(before);

    std::string expected;
    for (const SubFamilyNameRow& row : kSubFamilyNames)
        expected += std::string(row.name) + "\n";
    EXPECT_EQ(text, expected);
    EXPECT_EQ(LinesContaining("Failed to create dump file").size(), 1u);
}

// The list is built on first use; threads that race to use it first all see
// the whole list and get the same answers.
TEST(NodeSubFamilyThreads, ConcurrentFirstUseGivesSameAnswers)
{
    constexpr int kThreads = 8;
    struct Answers {
        std::vector<std::string> names;
        std::vector<int32_t> ids;
    };
    std::vector<Answers> answers(kThreads);
    std::latch start(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            start.arrive_and_wait();
            const SubFamilyNames& names = GetSubFamilyNames();
            for (int32_t id = 0; id <= SF_None; ++id) {
                if (id == 29 || id == 79)
                    continue;
                answers[t].names.push_back(names.GetName(id));
                answers[t].ids.push_back(names.GetId(answers[t].names.back()));
                int32_t tried = -1;
                EXPECT_TRUE(names.FindId(answers[t].names.back(), tried));
                EXPECT_EQ(tried, answers[t].ids.back());
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    ASSERT_EQ(answers[0].names.size(), 160u);
    EXPECT_EQ(answers[0].names[28], "Term_ConditionRef");
    for (int t = 1; t < kThreads; ++t) {
        EXPECT_EQ(answers[t].names, answers[0].names) << t;
        EXPECT_EQ(answers[t].ids, answers[0].ids) << t;
    }
}

} // namespace
