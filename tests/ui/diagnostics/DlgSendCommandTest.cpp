// The send-command window on the DALI line of the stand-alone mode, whose
// serial port is an interface behind a pseudo-terminal in front of a
// simulated line: a frame typed in goes out on the line once, and the window
// shows what the line answered.
#include "ui/diagnostics/DlgSendCommand.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "comms/Workgroup.h"
#include "foundation/Lang.h"
#include "foundation/ObserverNotification.h"
#include "model/ApplicationState.h"
#include "settings/UserProfile.h"
#include "subnets/Win32DaliSubnet.h"
#include "system/RootFactory.h"
#include "system/SysXRoot.h"
#include "system/XDomain.h"
#include "tests/support/LogCapture.h"
#include "tests/support/PtyDaliInterface.h"
#include "tests/support/QtApp.h"
#include "tests/support/SampleDesign.h"
#include "tests/support/SimDaliLine.h"
#include "tests/support/TempFolder.h"
#include "tests/support/WaitUntil.h"
#include "ui/diagnostics/DlgSendCommandRules.h"
#include "ui/shell/SystemRootModel.h"

namespace {

class DlgSendCommandTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CaptureLog();
        TestQtApp();
        sampledesign::LoadBuiltInProducts(data.path);
        GetApplicationState().SetStandAlone(1);
        bus.AddGear(11).SetShortAddress(2);
        CWorkgroup record;
        root = ::CreateSysXRoot(record, nullptr, false);
        ASSERT_NE(root, nullptr);
        ASSERT_TRUE(pty.IsOpen());
        // No searches and no polls: the frames on the line are the window's.
        GetUserProfile().SetUInt("Dali Discovery Type", 0, false);
        ASSERT_EQ(model.ConnectStandAloneLine(root, pty.PortName()), CWin32DaliSubnet::kConnected);
        CXDomain* local = root->GetLocalDomain();
        ASSERT_NE(local, nullptr);
        line = local->GetChild(local->GetFirstChildAddress());
        ASSERT_NE(line, nullptr);
    }
    void TearDown() override
    {
        GetUserProfile().SetUInt("Dali Discovery Type", discoveryType, false);
        if (root != nullptr) {
            model.KillThreadAndEvents(root);
            model.DestructorHelper(root, false);
            model.ClearAppRoot();
            model.DeleteRoot(root);
        }
        GetApplicationState().SetStandAlone(standAlone);
        sampledesign::UnloadProducts();
    }
    // Types the frame, sends it and waits, running the pump, for the answer.
    std::string SendAndWait(CDlgSendCommand& dialog, const char* address, const char* command)
    {
        dialog.AddressEdit()->setText(address);
        dialog.CommandEdit()->setText(command);
        QTest::mouseClick(dialog.SendButton(), Qt::LeftButton);
        WaitUntil([&] {
            GetObserverNotification().DispatchPending();
            return !dialog.AnswerLabel()->text().isEmpty();
        });
        return dialog.AnswerLabel()->text().toStdString();
    }
    uint8_t GearLevel()
    {
        uint8_t level = 0;
        pty.WithLine([&](simdali::SimDaliLine& sim) { level = sim.FindGear(2)->ActualLevel(); });
        return level;
    }

    const uint32_t standAlone = GetApplicationState().IsStandAlone() ? 1u : 0u;
    const uint32_t discoveryType = GetUserProfile().GetUInt("Dali Discovery Type", 1);
    TempFolder data{"tessary-sendcommand-data"};
    simdali::SimDaliLine bus;
    simdali::PtyDaliInterface pty{&bus};
    CSystemRootModel model{nullptr};
    CSysXRoot* root = nullptr;
    CXNode* line = nullptr;
};

TEST_F(DlgSendCommandTest, AFrameGoesOutOnTheLineAndTheWindowShowsTheAnswer)
{
    CDlgSendCommand dialog(nullptr, *line);
    dialog.show();
    EXPECT_EQ(dialog.windowTitle().toStdString(), "DALI Subnet SendCommand");
    EXPECT_EQ(dialog.SendButton()->text().toStdString(), "Send");

    // A level for short address 2: no reply expected.
    EXPECT_EQ(SendAndWait(dialog, "0x04", "100"), "Sent");
    EXPECT_EQ(GearLevel(), 100);
    EXPECT_TRUE(pty.WaitForPacket([](const simdali::PtyDaliInterface::Bytes& packet) {
        return packet == simdali::PtyDaliInterface::Bytes{3, 0x50, 0x04, 100};
    }));

    // QUERY ACTUAL LEVEL of short address 2, then of the empty address 9.
    EXPECT_EQ(SendAndWait(dialog, "5", "0xA0"), "100 (64h)");
    EXPECT_TRUE(pty.WaitForPacket([](const simdali::PtyDaliInterface::Bytes& packet) {
        return packet == simdali::PtyDaliInterface::Bytes{3, 0x54, 0x05, 0xA0};
    }));
    EXPECT_EQ(SendAndWait(dialog, "19", "160"), "No Reply");

    // The same query again is answered again, not by the record before it.
    pty.WithLine([](simdali::SimDaliLine& sim) { sim.Send(0x04, 200); });
    EXPECT_EQ(SendAndWait(dialog, "5", "0xA0"), "200 (C8h)");
}

TEST_F(DlgSendCommandTest, AnEntryThatIsNoByteSendsNothing)
{
    CDlgSendCommand dialog(nullptr, *line);
    dialog.AddressEdit()->setText("5");
    dialog.CommandEdit()->setText("0x1A0");
    QTest::mouseClick(dialog.SendButton(), Qt::LeftButton);
    EXPECT_EQ(dialog.AnswerLabel()->text().toStdString(), GetLang().GetText(DlgSendCommandRules::kBadEntryText));
    // The frame sent after it is the only frame the interface has seen.
    EXPECT_EQ(SendAndWait(dialog, "5", "0xA0"), "254 (FEh)");
    std::vector<simdali::PtyDaliInterface::Bytes> frames;
    for (const simdali::PtyDaliInterface::Bytes& packet : pty.Received()) {
        if (packet.size() > 1 && (packet[1] & 0x50) == 0x50)
            frames.push_back(packet);
    }
    EXPECT_EQ(frames, (std::vector<simdali::PtyDaliInterface::Bytes>{{3, 0x54, 0x05, 0xA0}}));
}

} // namespace
