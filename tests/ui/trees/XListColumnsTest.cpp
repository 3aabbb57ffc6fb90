/*
 * Checks the static helpers behind the columns of a list: the text of a node in a column, the
 * order of two nodes, and the four widths stored as a comma-separated string in the machine
 * profile. The text and order tests work on two groups of the sample design and hold the global
 * node lock throughout, while they rename and read them. A stored string passes through
 * ParseWidths into an array and FormatWidths turns it back; one that does not parse makes
 * LoadWidths return 100 for each column.
 */
#include "ui/trees/XListColumns.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/CSLockGuard.h"
#include "foundation/ExLock.h"
#include "model/XParent.h"
#include "settings/MachineProfile.h"
#include "system/XDomain.h"
#include "tests/support/SampleDesignTest.h"

namespace {

class XListColumnsTest : public SampleDesignTest {
protected:
    // The base class has to run first, since it provides the design from which the three pointers
    // are taken. They are borrowed from it and not released here.
    void SetUp() override
    {
        SampleDesignTest::SetUp();
        groups = design->GetLocalDomain()->GetGroupsContainer();
        ASSERT_NE(groups, nullptr);
        offices = groups->GetChild(sampledesign::kSampleGroups[0]);
        corridor = groups->GetChild(sampledesign::kSampleGroups[1]);
        ASSERT_NE(offices, nullptr);
        ASSERT_NE(corridor, nullptr);
    }
    void TearDown() override
    {
        // The profile is reached through a global accessor and not owned by the fixture, so widths
        // left in it could reach later tests. The entry is set to the default text, not to what it
        // held before.
        GetMachineProfile().SetString(CXListColumns::kWidthsEntry, CXListColumns::kDefaultWidths);
        SampleDesignTest::TearDown();
    }

    CXParent* groups = nullptr;
    CXNode* offices = nullptr;
    CXNode* corridor = nullptr;
};

} // namespace

TEST_F(XListColumnsTest, TheColumnsShowNameAddressProductAndTheToolTipOnOneLine)
{
    CCSLockGuard guard(&CXNode::GetGlobalLock(), "XListColumnsTest");
    EXPECT_EQ(CXListColumns::Text(0, offices), "Sample offices");
    EXPECT_EQ(CXListColumns::Text(1, offices), offices->GetAddressPath(true, 0, 0));
    EXPECT_FALSE(CXListColumns::Text(1, offices).empty());
    EXPECT_EQ(CXListColumns::Text(2, offices), offices->GetProductInfoText());

    // A node without a name shows its type name.
    corridor->SetName("", true);
    ASSERT_EQ(corridor->GetName(), "");
    EXPECT_EQ(CXListColumns::Text(0, corridor), corridor->GetTypeName());
    EXPECT_FALSE(CXListColumns::Text(0, corridor).empty());

    // Every line of the tooltip, and the breaks inside one, become ", ".
    for (CXNode* node : {static_cast<CXNode*>(groups), offices}) {
        const std::string text = CXListColumns::Text(3, node);
        EXPECT_EQ(text.find("\r\n"), std::string::npos) << text;
        std::string line;
        ASSERT_TRUE(node->GetToolTipLine(0, line));
        // rfind with position 0 can match at the very start alone, so this is a test for a prefix.
        EXPECT_EQ(text.rfind(line, 0), 0u) << text << " starts with its first line";
    }

    // A routing entry's tooltip has several lines.
    CXNode* entry = design->GetLocalDomain()->GetRoutingsContainer()->GetChild(sampledesign::kSampleEntryId);
    ASSERT_NE(entry, nullptr);
    std::vector<std::string> lines;
    // The number of lines collected so far is the index of the next one. The loop ends when the
    // node has no further line, or after 16 lines in case it never says so.
    for (std::string line; lines.size() < 16 && entry->GetToolTipLine(static_cast<uint32_t>(lines.size()), line);)
        lines.push_back(line);
    // With a single line there would be no ", " to check.
    ASSERT_GE(lines.size(), 2u);
    std::string joined = lines[0];
    for (size_t i = 1; i < lines.size(); ++i)
        joined += ", " + lines[i];
    EXPECT_EQ(CXListColumns::Text(3, entry), joined);

    // A column past the last one and a null node both give an empty text, and each leaves one
    // assert line in the log, hence the two counted below.
    EXPECT_EQ(CXListColumns::Text(4, offices), "");
    EXPECT_EQ(CXListColumns::Text(0, nullptr), "");
    EXPECT_EQ(LinesContaining("Assert in file List").size(), 2u);
}

// In "b2" and "B10" the letters are equal once lower-cased, and then 2 is less than 10 as a
// number. A plain character comparison would put "B10" first, as it would put "B" before "a".
TEST_F(XListColumnsTest, NamesSortLowerCasedInNaturalOrderAndTheInformationColumnNever)
{
    CCSLockGuard guard(&CXNode::GetGlobalLock(), "XListColumnsTest");
    struct Case {
        const char* a;
        const char* b;
        int order;
    };
    const Case cases[] = {
        {"b2", "B10", -1}, {"B10", "b2", 1}, {"Group 9", "group 10", -1}, {"Corridor", "corridor", 0}, {"a", "B", -1},
    };
    for (const Case& c : cases) {
        offices->SetName(c.a, true);
        corridor->SetName(c.b, true);
        ASSERT_EQ(offices->GetName(), c.a);
        ASSERT_EQ(corridor->GetName(), c.b);
        EXPECT_EQ(CXListColumns::Compare(0, *offices, *corridor), c.order) << c.a << " against " << c.b;
        // The flag turns the order round: -1 becomes 1, while 0 stays 0.
        EXPECT_EQ(CXListColumns::Directed(CXListColumns::Compare(0, *offices, *corridor), true), -c.order);
        EXPECT_EQ(CXListColumns::Compare(3, *offices, *corridor), 0) << "the information column keeps any order";
    }
    // Group 1 is before group 2 by address.
    EXPECT_EQ(CXListColumns::Compare(1, *offices, *corridor), -1);
    EXPECT_EQ(CXListColumns::Compare(1, *corridor, *offices), 1);
}

// A trailing comma opens a fifth, empty field, and an empty field is not read as 0, so both are
// refused. Zero is a permitted width; a negative number is not.
TEST_F(XListColumnsTest, TheWidthsAreTakenOnlyFromExactlyFourNumbers)
{
    struct Case {
        const char* text;
        bool taken;
    };
    const Case cases[] = {
        {"120,80,200,40", true}, {"0,0,0,0", true},       {"120,80,200", false}, {"120,80,200,40,5", false},
        {"120,80,,40", false},   {"120,80,200,40,", false}, {"a,80,200,40", false}, {"", false},
        {"120;80;200;40", false}, {"-1,80,200,40", false},
    };
    for (const Case& c : cases) {
        // Starting from 1, 2, 3, 4 exposes a parser that writes before it is finished:
        // "120,80,200" would otherwise leave 120, 80, 200, 4.
        CXListColumns::Widths widths{1, 2, 3, 4};
        EXPECT_EQ(CXListColumns::ParseWidths(c.text, widths), c.taken) << c.text;
        if (c.taken)
            EXPECT_EQ(CXListColumns::FormatWidths(widths), c.text);
        else
            EXPECT_EQ(widths, (CXListColumns::Widths{1, 2, 3, 4})) << c.text << " leaves the widths";
    }

    GetMachineProfile().SetString(CXListColumns::kWidthsEntry, "120,80,200,40");
    EXPECT_EQ(CXListColumns::LoadWidths(), (CXListColumns::Widths{120, 80, 200, 40}));
    CaptureLog();
    GetMachineProfile().SetString(CXListColumns::kWidthsEntry, "120,80");
    // The two good numbers are not kept: the result is 100 four times and not 120, 80, 100, 100,
    // and the bad entry leaves one assert line.
    EXPECT_EQ(CXListColumns::LoadWidths(), (CXListColumns::Widths{100, 100, 100, 100}));
    EXPECT_EQ(LinesContaining("Assert in file List").size(), 1u);

    CXListColumns::SaveWidths({7, 8, 9, 10});
    EXPECT_EQ(GetMachineProfile().GetString(CXListColumns::kWidthsEntry, ""), "7,8,9,10");
}
