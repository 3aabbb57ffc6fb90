// The go-to finders on the sample design: which device a channel address
// finds, which scene a descriptor recalls, and the box of each failure.
#include "ui/kit/DlgGotoRules.h"

#include <gtest/gtest.h>

#include "foundation/Lang.h"
#include "logic/XGroups.h"
#include "model/XNode.h"
#include "tests/support/SampleDesignTest.h"
#include "tests/ui/kit/FakeMainWindow.h"

namespace {

class DlgGotoRulesTest : public SampleDesignTest {
protected:
    // The device of the sample's first router by line and device counted from 1.
    CXNode* Device(uint32_t line, uint32_t device) const
    {
        CXNode* lineNode = Router(0)->GetChildNode(line - 1);
        return lineNode != nullptr ? lineNode->GetChildNode(device - 1) : nullptr;
    }
    CXGroups* Groups() const { return DlgGotoRules::LocalGroups(design.get()); }
    FakeMainWindow frame;
};

TEST_F(DlgGotoRulesTest, AChannelAddressFindsItsDeviceWhateverTheFirstNumber)
{
    CXNode* third = Device(1, 3);
    ASSERT_NE(third, nullptr);
    for (const char* text : {"192.0.2.10.1.3", "10.0.2.10.1.3", "0.0.2.10.1.3", "255.0.2.10.1.3", " 192.0.2.10.1.3\t"}) {
        frame.wentTo.clear();
        frame.boxes.clear();
        EXPECT_EQ(DlgGotoRules::GoToChannel(text, design.get(), frame), std::nullopt) << text;
        EXPECT_EQ(frame.wentTo, std::vector<CXNode*>{third}) << text;
    }
    EXPECT_EQ(DlgGotoRules::FindChannel(design.get(), {192, 0, 2, 10, 1, 7}), Device(1, 7));
    EXPECT_NE(Device(1, 7), third);
}

TEST_F(DlgGotoRulesTest, EachFailureOfTheChannelFinderHasItsBox)
{
    const CLang& lang = GetLang();
    const GotoBox format = DlgGotoRules::ChannelFormatBox();
    const GotoBox absent = DlgGotoRules::ChannelNotFoundBox();
    EXPECT_EQ(format.instruction, lang.GetText(881));
    EXPECT_EQ(format.text, lang.GetText(882) + "\n\n" + lang.GetText(883));
    EXPECT_EQ(absent.text, lang.GetText(880));
    EXPECT_FALSE(absent.text.empty());
    EXPECT_EQ(absent.instruction, "");
    EXPECT_FALSE(format.title.empty());
    EXPECT_EQ(format.title.find('\\'), std::string::npos) << "the title part of the command's text";

    struct Case {
        const char* text;
        GotoBox box;
    } cases[] = {
        {"192.0.2.10.1", format},         // five numbers
        {"192.0.2.10.1.3.5", format},     // seven
        {"192.0.a.10.1.3", format},       // a letter
        {"192.0.2.10..3", format},        // an empty number
        {"192.0.2.10.1.3.", format},
        {"", format},
        {"-192.0.2.10.1.3", format},
        // Above 255 a number would carry into the next: 1.266 would read as 2.10, the sample's router.
        {"192.0.1.266.1.3", format},
        {"192.0.2.10.1.259", format},
        {"192.0.2.10.99999999999.3", format},
        {"192.0.2.10.9.1", absent}, // no ninth line
        {"192.0.2.10.1.99", absent},
        {"192.0.2.12.1.1", absent}, // no such router
        {"192.0.2.11.1.1", absent}, // a router without lines
        {"192.0.2.10.0.3", absent}, // counted from 1
        {"192.0.2.10.1.0", absent},
    };
    for (const Case& c : cases) {
        frame.boxes.clear();
        frame.wentTo.clear();
        EXPECT_EQ(DlgGotoRules::GoToChannel(c.text, design.get(), frame), c.box) << c.text;
        EXPECT_TRUE(frame.wentTo.empty()) << c.text;
    }

    // Found, but the main window cannot show it (no scene table yet).
    frame.goToAnswer = false;
    const std::optional<GotoBox> refused = DlgGotoRules::GoToChannel("192.0.2.10.1.2", design.get(), frame);
    ASSERT_TRUE(refused.has_value());
    EXPECT_EQ(refused->instruction, lang.GetText(878));
    EXPECT_EQ(refused->text, lang.GetText(879));
    EXPECT_EQ(refused->style, 0x40u) << "information";
    EXPECT_EQ(frame.wentTo, std::vector<CXNode*>{Device(1, 2)});
}

TEST_F(DlgGotoRulesTest, ASceneDescriptorRecallsByGroupNumberOrNameInAnyCase)
{
    ASSERT_NE(Groups(), nullptr);
    struct Case {
        const char* text;
        uint32_t word;
    } cases[] = {
        {"1.1.1", 0x000100FF},
        {" 1.1.1 ", 0x000100FF},
        {"2.8.16", 0x00027FFF},
        {"Sample offices.2.3", 0x000112FF},
        {"SAMPLE CORRIDOR.1.16", 0x00020FFF},
        {"sample offices.1.1", 0x000100FF},
    };
    for (const Case& c : cases) {
        frame.recalls.clear();
        EXPECT_EQ(DlgGotoRules::GoToScene(c.text, Groups(), true, false, frame), std::nullopt) << c.text;
        const FakeMainWindow::Recall expected{c.word, 200, true, false};
        EXPECT_EQ(frame.recalls, std::vector<FakeMainWindow::Recall>{expected}) << c.text;
    }
    frame.recalls.clear();
    DlgGotoRules::GoToScene("1.1.1", Groups(), false, true, frame);
    EXPECT_EQ(frame.recalls, (std::vector<FakeMainWindow::Recall>{{0x000100FF, 200, false, true}}));

    // A view that keeps its edit stops the recall.
    frame.recalls.clear();
    frame.editingEnds = false;
    EXPECT_EQ(DlgGotoRules::GoToScene("1.1.1", Groups(), true, false, frame), std::nullopt);
    EXPECT_TRUE(frame.recalls.empty());
}

TEST_F(DlgGotoRulesTest, EachFailureOfTheSceneFinderHasItsBox)
{
    const CLang& lang = GetLang();
    const GotoBox format = DlgGotoRules::SceneFormatBox();
    EXPECT_EQ(format.instruction, lang.GetText(885));
    EXPECT_EQ(format.text, lang.GetText(886) + "\n\n" + lang.GetText(887));
    struct Case {
        const char* text;
        GotoBox box;
    } cases[] = {
        {"1.1", format},
        {"1", format},
        {"1.1.1.1", format},
        {"", format},
        {"nosuch.1.1", format},
        {"1.a.1", format},
        {"1.1.-1", format},
        // Counted from 1, and only as far as the scene word holds an ordinary scene:
        // 0 - 1 or 17 would reach into the block, block 9 a special code.
        {"1.0.1", format},
        {"1.1.0", format},
        {"1.1.17", format},
        {"1.9.1", format},
        {"99999.1.1", format},
        {"99.1.1", DlgGotoRules::UnknownGroupBox(99)},
        {"3.1.1", DlgGotoRules::UnknownGroupBox(3)},
    };
    for (const Case& c : cases) {
        frame.recalls.clear();
        EXPECT_EQ(DlgGotoRules::GoToScene(c.text, Groups(), true, false, frame), c.box) << c.text;
        EXPECT_TRUE(frame.recalls.empty()) << c.text;
    }
    const GotoBox unknown = DlgGotoRules::UnknownGroupBox(99);
    EXPECT_NE(unknown.text.find("99"), std::string::npos) << unknown.text;
    EXPECT_EQ(unknown.text.find('%'), std::string::npos) << unknown.text;
    EXPECT_EQ(DlgGotoRules::GoToScene("1.1.1", nullptr, true, false, frame), format) << "no groups container";
}

} // namespace
