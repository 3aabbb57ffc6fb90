// The go-to window over a design made the application root: Enter runs the
// finder of the box last typed in, F1 asks for its help topic, Close hides it.
#include "ui/kit/DlgGoto.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "model/XNode.h"
#include "tests/support/QtApp.h"
#include "tests/support/SampleDesignTest.h"
#include "tests/ui/kit/FakeMainWindow.h"
#include "ui/kit/DlgGotoRules.h"

namespace {

class DlgGotoTest : public SampleDesignTest {
protected:
    void SetUp() override
    {
        // The base class goes first because the design it prepares is what becomes the application
        // root below.
        SampleDesignTest::SetUp();
        TestQtApp();
        CXNode::SetAppRoot(design.get());
    }
    void TearDown() override
    {
        // The root is cleared while the design still stands, so it is not left pointing at the
        // design after the base class's teardown.
        CXNode::SetAppRoot(nullptr);
        SampleDesignTest::TearDown();
    }
    MainWindowScope scope;
};

TEST_F(DlgGotoTest, EnterRunsTheFinderOfTheBoxLastTypedIn)
{
    FakeMainWindow& frame = scope.window;
    CDlgGoto dialog(nullptr);
    dialog.ShowAndRaise();
    QTest::keyClicks(dialog.ChannelEdit(), "192.0.2.10.1.2");
    QTest::keyClicks(dialog.SceneEdit(), "2.1.3");
    dialog.ConstantLightCheck()->setChecked(true);
    QTest::keyClick(dialog.SceneEdit(), Qt::Key_Return);
    // Scene 2.1.3 packs into one word: group 2 in the upper half, then block and scene counted
    // from 0 as 0 and 2 in the byte 0x02, then 0xFF. The last flag is the ticked check box.
    EXPECT_EQ(frame.recalls, (std::vector<FakeMainWindow::Recall>{{0x000202FF, 200, false, true}}));
    EXPECT_TRUE(frame.wentTo.empty()) << "not the channel finder";
    EXPECT_TRUE(dialog.isVisible());

    // One more digit makes this the box last typed in and also turns device 2 into device 20, so
    // Enter must switch finders and fail.
    QTest::keyClicks(dialog.ChannelEdit(), "0");
    QTest::keyClick(dialog.ChannelEdit(), Qt::Key_Return);
    EXPECT_EQ(frame.recalls.size(), 1u) << "not the scene finder";
    ASSERT_EQ(frame.boxes.size(), 1u);
    EXPECT_EQ(frame.boxes[0].text, DlgGotoRules::ChannelNotFoundBox().text) << "device 20 of the line is not there";
    EXPECT_EQ(dialog.ChannelEdit()->text().toStdString(), "192.0.2.10.1.20") << "the text stays";

    QTest::keyClick(&dialog, Qt::Key_F1);
    EXPECT_EQ(frame.helpTopics, std::vector<uint32_t>{10});
    QTest::mouseClick(dialog.CloseButton(), Qt::LeftButton);
    EXPECT_FALSE(dialog.isVisible());
    // Closing hid the same object, so its fields and check box still hold their values.
    dialog.ShowAndRaise();
    EXPECT_TRUE(dialog.ConstantLightCheck()->isChecked()) << "kept between uses";
    EXPECT_EQ(dialog.SceneEdit()->text().toStdString(), "2.1.3");
}

} // namespace
