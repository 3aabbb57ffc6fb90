/*
 * Loads the sample design into a fresh application root, starts the OPC server over it and then
 * the bus side, so that a test can call the bus objects through gdbus and compare the replies.
 * What the server asks of the main window lands in the recording frame, which the test reads back
 * as a list. The order matters: the root and the frame come before the server, the server before
 * the bus, and tear-down begins at the bus end. The server and the frame setting are reached
 * through global functions, so every test has to put them back.
 */
#pragma once
// The automation side on the test's own session bus over the sample design,
// opened as the shell opens it, with the OPC server serving and a fake main
// window that records the recalls and direct levels it is asked for.
#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "foundation/CSLockGuard.h"
#include "model/XNode.h"
#include "model/XParent.h"
#include "opc/OpcFrame.h"
#include "opc/OpcServerApp.h"
#include "opc/Server.h"
#include "opc/dbus/AutomationBusSide.h"
#include "opc/dbus/BusCallerCheck.h"
#include "system/SysXRoot.h"
#include "system/Win32FileMngr.h"
#include "tests/opc/OpcItemIds.h"
#include "tests/opc/dbus/GDBusRun.h"
#include "tests/support/FactoryRoots.h"
#include "tests/support/LogCapture.h"
#include "tests/support/QtApp.h"
#include "tests/support/SampleDesign.h"
#include "tests/support/TempFolder.h"

// What the automation side asked of the main window, in order.
struct FrameCall {
    std::string operation; // "RecallScene" or "SendDirectLevel"
    uint32_t sceneWord;
    uint32_t fadeTime;
    bool routable;
    uint32_t extra; // the constant-light flag, or the value
    bool operator==(const FrameCall&) const = default;
};

// gtest uses this to print a call when a comparison fails. Only the scene word is in hex, and the
// stream goes back to decimal after it: SendDirectLevel(0x1a, 5, 1, 128).
inline std::ostream& operator<<(std::ostream& out, const FrameCall& call)
{
    return out << call.operation << "(0x" << std::hex << call.sceneWord << std::dec << ", " << call.fadeTime
               << ", " << call.routable << ", " << call.extra << ")";
}

class RecordingFrame final : public IOpcFrame {
public:
    bool RecallScene(uint32_t sceneWord, uint32_t fadeTime, bool routable, bool constantLight) override
    {
        // The flag becomes 1 or 0 so that both operations fit the same record.
        Record({"RecallScene", sceneWord, fadeTime, routable, constantLight ? 1u : 0u});
        return true;
    }
    bool SendDirectLevel(uint32_t sceneWord, uint32_t fadeTime, bool routable, uint16_t value) override
    {
        Record({"SendDirectLevel", sceneWord, fadeTime, routable, value});
        return true;
    }
    // These three leave no record, so Calls() holds recalls and direct levels alone. The two that
    // answer acknowledge at once, whatever the timeout.
    void SetCurrentAccessLevel(int32_t) override {}
    std::optional<uint32_t> Ping(std::chrono::milliseconds) override { return kAcknowledge; }
    std::optional<uint32_t> ConnectToLastSystem(std::chrono::milliseconds) override { return kAcknowledge; }

    // Returns a copy made under the lock, so the test can go on comparing it while another thread
    // records.
    std::vector<FrameCall> Calls() const
    {
        const std::lock_guard<std::mutex> hold(m_Lock);
        return m_Calls;
    }

private:
    void Record(const FrameCall& call)
    {
        const std::lock_guard<std::mutex> hold(m_Lock);
        m_Calls.push_back(call);
    }
    mutable std::mutex m_Lock;
    std::vector<FrameCall> m_Calls;
};

class AutomationBusTestBed : public ::testing::Test {
protected:
    // A failed ASSERT leaves this method at once. gtest then skips the test body but still runs
    // TearDown, which can therefore meet a partial set-up with root still null.
    void SetUp() override
    {
        // Never the bus of the user running the tests.
        ASSERT_EQ(qgetenv("TESSARY_OWN_TEST_BUS"), "1") << "run through tests/opc/dbus/run-on-own-bus.sh";
        TestQtApp();
        CaptureLog();
        sampledesign::LoadBuiltInProducts(data.path);
        root.reset(sampledesign::CreateSampleAppRoot());
        ASSERT_NE(root, nullptr);
        CWin32FileMngr file(sampledesign::ShippedSamplePath());
        ASSERT_EQ(file.StartThread(root.get(), false), 0u);
        // This hands out a plain pointer to a member of the fixture, which is why TearDown sets it
        // back to null before the fixture goes.
        SetOpcFrame(&frame);
        COpcServerApp& server = GetOpcServerApp();
        ASSERT_TRUE(server.CreateRequestList());
        ASSERT_TRUE(server.Start());
        if (loadedAtStart)
            server.SetAddressSpaceChanged();
        ASSERT_TRUE(bus.Start());
    }
    void TearDown() override
    {
        // The bus stops first, then the server and its groups, and only then does the root they
        // were started over go away.
        bus.Stop();
        GetOpcServerApp().Stop();
        GetOpcServerApp().RemovePublicGroups();
        SetOpcFrame(nullptr);
        // The setter is static, so a lookup installed by one test would otherwise carry over into
        // the next.
        CBusCallerCheck::SetUidLookup({});
        DestroyFactoryRoot(root);
        sampledesign::UnloadProducts();
    }

    static std::string ItemIdOf(const CXNode* node) { return opctest::ItemIdOf(node); }
    // The first device of the sample's first DALI line (an LED driver).
    CXNode* FirstLuminaire() const
    {
        const std::vector<CXNode*> devices = sampledesign::LineDevices(root.get());
        return devices.empty() ? nullptr : devices.front();
    }

    // Adds the interface name, so the test passes just "Read". Arguments must already be GVariant
    // text, with strings put through Quoted().
    static GDBusOutcome CallServer(const char* method, const QStringList& arguments = {})
    {
        return CallBus("com.brenik.OPC.Pantrel.DA", "/com/brenik/OPC/Pantrel/DA",
                       QStringLiteral("com.brenik.OPC.Pantrel.DA.Server.") + QLatin1String(method), arguments);
    }
    static GDBusOutcome CallBrenik(const char* method, const QStringList& arguments = {})
    {
        return CallBus("com.brenik.Tessary", "/com/brenik/Tessary",
                       QStringLiteral("com.brenik.Tessary.IBrenik.") + QLatin1String(method), arguments);
    }
    // A text as a GVariant text argument.
    static QString Quoted(const std::string& text)
    {
        QString quoted = QString::fromStdString(text);
        // Backslashes are doubled first; in the other order, the ones added before quotes would be
        // doubled too. The text a'b\c becomes 'a\'b\\c'.
        quoted.replace(QLatin1String("\\"), QLatin1String("\\\\")).replace(QLatin1String("'"), QLatin1String("\\'"));
        return QLatin1Char('\'') + quoted + QLatin1Char('\'');
    }

    // Read once in SetUp, so a derived fixture has to clear it before that runs.
    bool loadedAtStart = true;
    TempFolder data{"tessary-automation-bus"};
    std::unique_ptr<CSysXRoot> root;
    RecordingFrame frame;
    CAutomationBusSide bus;
};
