// The automation server's start and exit: the OPC server's steps in their
// order, a registration switch ending the start-up, a failed step ending it
// with its code, and the bus side started after the server and stopped after it.
#include "ui/shell/AutomationServer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "opc/AutomationBus.h"
#include "opc/OpcServerApp.h"
#include "tests/support/LogCapture.h"
#include "ui/shell/OpcServerSteps.h"

namespace {

using Steps = std::vector<std::string>;

// Records every step, the bus's among them, in one list.
class RecordingServer final : public CAutomationServer::IServerSteps {
public:
    // The list is held by reference and not owned, so it has to outlive the recorder. RecordingBus
    // gets the same list, which lets one comparison show the order between server steps and bus
    // steps.
    explicit RecordingServer(Steps& steps) : m_Steps(steps) {}
    bool InitTrace() override { return Step("InitTrace", traceOk); }
    bool InitToolkitEntry() override { return Step("InitToolkitEntry", toolkitOk); }
    // Gives 1, which ends the start-up, for exactly these two spellings, case included; other
    // text, even an empty one, gives 0 and the start goes on. The argument is part of the entry,
    // so a run without arguments records "ProcessCommandLine " with its trailing space.
    int ProcessCommandLine(const std::string& firstArgument) override
    {
        m_Steps.push_back("ProcessCommandLine " + firstArgument);
        return firstArgument == "-regserver" || firstArgument == "/UnRegServer" ? 1 : 0;
    }
    bool CreateRequestList() override { return Step("CreateRequestList", requestListOk); }
    bool Start() override { return Step("Start", true); }
    void Stop() override { Step("Stop", true); }
    void RemovePublicGroups() override { Step("RemovePublicGroups", true); }
    void ReleaseToolkitEntry() override { Step("ReleaseToolkitEntry", true); }
    void ReleaseTrace() override { Step("ReleaseTrace", true); }
    void SetAddressSpaceChanged() override { Step("SetAddressSpaceChanged", true); }
    void ClearAddressSpaceChanged() override { Step("ClearAddressSpaceChanged", true); }

    // The flags are read when a step runs, so a test sets them after construction and before
    // Start.
    bool traceOk = true;
    bool toolkitOk = true;
    bool requestListOk = true;

private:
    // The name is recorded before the result is returned, so a failing step is listed too: with
    // traceOk false the list holds "InitTrace" and nothing after it.
    bool Step(const char* name, bool result)
    {
        m_Steps.emplace_back(name);
        return result;
    }
    Steps& m_Steps;
};

class RecordingBus final : public IAutomationBus {
public:
    explicit RecordingBus(Steps& steps) : m_Steps(steps) {}
    // A failed attempt is recorded as well: with startOk false the lists expect "bus Start" but no
    // "bus Stop".
    bool Start() override
    {
        m_Steps.emplace_back("bus Start");
        return startOk;
    }
    void Stop() override { m_Steps.emplace_back("bus Stop"); }
    bool startOk = true;

private:
    Steps& m_Steps;
};

TEST(AutomationServerTest, StartAndStopRunTheStepsInOrder)
{
    CaptureLog();
    struct Case {
        const char* name;
        std::vector<std::string> arguments;
        // The rows fill these by position, in the order the start-up reaches them, so a new flag
        // has to go into each row at the same place.
        bool traceOk, toolkitOk, requestListOk, busOk;
        int result;
        Steps start;
        Steps stop;
    };
    // The server stops before the bus, and the toolkit entry and the trace are released in the
    // reverse of their set-up order, the trace last.
    const Steps fullStop{"Stop", "bus Stop", "RemovePublicGroups", "ReleaseToolkitEntry", "ReleaseTrace"};
    // Start's outcome decides what Stop has to undo. After 4 or 5 it runs no step, since Start has
    // already released what it had set up. After 1 it still runs the server's whole exit, although
    // the server's Start was never called. A missing request list or session bus leaves the code
    // at 0.
    const Case cases[] = {
        {"plain start",
         {"tessary"},
         true, true, true, true,
         0,
         {"InitTrace", "InitToolkitEntry", "ProcessCommandLine ", "CreateRequestList", "Start", "bus Start"},
         fullStop},
        {"started by the bus: only the first argument is the server's",
         {"tessary", "-embedding", "-regserver"},
         true, true, true, true,
         0,
         {"InitTrace", "InitToolkitEntry", "ProcessCommandLine -embedding", "CreateRequestList", "Start",
          "bus Start"},
         fullStop},
        {"registration ends the start-up, nothing started",
         {"tessary", "-regserver"},
         true, true, true, true,
         1,
         {"InitTrace", "InitToolkitEntry", "ProcessCommandLine -regserver"},
         {"Stop", "RemovePublicGroups", "ReleaseToolkitEntry", "ReleaseTrace"}},
        {"unregistration as well",
         {"tessary", "/UnRegServer"},
         true, true, true, true,
         1,
         {"InitTrace", "InitToolkitEntry", "ProcessCommandLine /UnRegServer"},
         {"Stop", "RemovePublicGroups", "ReleaseToolkitEntry", "ReleaseTrace"}},
        {"no trace: code 4, nothing to undo",
         {"tessary"},
         false, true, true, true,
         4,
         {"InitTrace"},
         {}},
        {"no toolkit entry: code 5, the trace removed again",
         {"tessary"},
         true, false, true, true,
         5,
         {"InitTrace", "InitToolkitEntry", "ReleaseTrace"},
         {}},
        {"no request list: the server is not started, the bus still is",
         {"tessary"},
         true, true, false, true,
         0,
         {"InitTrace", "InitToolkitEntry", "ProcessCommandLine ", "CreateRequestList", "bus Start"},
         fullStop},
        {"no session bus: the program goes on, no bus to stop",
         {"tessary"},
         true, true, true, false,
         0,
         {"InitTrace", "InitToolkitEntry", "ProcessCommandLine ", "CreateRequestList", "Start", "bus Start"},
         {"Stop", "RemovePublicGroups", "ReleaseToolkitEntry", "ReleaseTrace"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Steps steps;
        RecordingServer server(steps);
        server.traceOk = c.traceOk;
        server.toolkitOk = c.toolkitOk;
        server.requestListOk = c.requestListOk;
        RecordingBus bus(steps);
        bus.startOk = c.busOk;
        CAutomationServer automation(server, &bus);
        EXPECT_EQ(automation.Start(c.arguments), c.result);
        EXPECT_EQ(steps, c.start);
        // Emptied so that the next comparison holds the steps of Stop alone.
        steps.clear();
        automation.Stop();
        EXPECT_EQ(steps, c.stop);
        steps.clear();
        automation.Stop();
        EXPECT_TRUE(steps.empty()) << "a second stop does nothing";
    }
}

TEST(AutomationServerTest, TheAddressSpaceMarksReachTheServer)
{
    Steps steps;
    RecordingServer server(steps);
    // A null bus is a valid setting: the start still gives 0 and just leaves the bus side out.
    CAutomationServer automation(server, nullptr);
    ASSERT_EQ(automation.Start({"tessary"}), 0);
    // Drops the start-up's entries, so the comparison below also shows that a mark causes no other
    // step.
    steps.clear();
    automation.SetAddressSpaceChanged();
    automation.ClearAddressSpaceChanged();
    EXPECT_EQ(steps, (Steps{"SetAddressSpaceChanged", "ClearAddressSpaceChanged"}));
    automation.Stop();
}

// The process-wide server: a registration run writes the activation files
// and starts no I/O thread; a plain start runs it until the stop.
TEST(AutomationServerTest, TheOpcServerRegistersOrRuns)
{
    CaptureLog();
    // One steps object and one process-wide server serve all three blocks, so each block stops its
    // automation before the next one starts.
    COpcServerSteps steps;
    const std::filesystem::path folder = COpcServerApp::GetActivationFolder();
    // Files left by an earlier run would satisfy the existence check below without any
    // registration. A folder that does not exist is no error here.
    std::filesystem::remove_all(folder);
    {
        CAutomationServer automation(steps, nullptr);
        // The real steps take this mixed-case spelling, which the recorder above would not match.
        EXPECT_EQ(automation.Start({"tessary", "-RegServer"}), 1);
        EXPECT_FALSE(GetOpcServerApp().IsRunning());
        EXPECT_TRUE(std::filesystem::exists(folder / (std::string(COpcServerApp::kAutomationBusName) + ".service")));
        automation.Stop();
    }
    {
        CAutomationServer automation(steps, nullptr);
        // This block depends on the one before it: the activation file exists at this point, so
        // its absence afterwards shows that unregistering removed it.
        EXPECT_EQ(automation.Start({"tessary", "-unregserver"}), 1);
        EXPECT_FALSE(std::filesystem::exists(folder / (std::string(COpcServerApp::kAutomationBusName) + ".service")));
        automation.Stop();
    }
    {
        CAutomationServer automation(steps, nullptr);
        // Not a registration switch, so the start-up runs to its end and gives 0, as with
        // "-embedding" in the table above.
        EXPECT_EQ(automation.Start({"tessary", "/Embedding"}), 0);
        EXPECT_TRUE(GetOpcServerApp().IsRunning());
        automation.Stop();
        // Asked of the process-wide server, not of the automation object, so it shows that Stop
        // reached the real server.
        EXPECT_FALSE(GetOpcServerApp().IsRunning());
    }
}

} // namespace
