#pragma once
// The sample design as the loaded system of the OPC address space, with a
// main window that records what the automation side asks of it, and a
// running request list served by the I/O thread.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "model/XNode.h"
#include "model/XParent.h"
#include "opc/OpcFrame.h"
#include "opc/OpcItem.h"
#include "opc/OpcRequest.h"
#include "opc/OpcServerApp.h"
#include "opc/Server.h"
#include "tests/support/SampleDesignTest.h"
#include "tests/support/WaitUntil.h"

class RecordingOpcFrame : public IOpcFrame {
public:
    struct Call {
        uint32_t sceneWord;
        uint32_t fadeTime;
        bool constantLight; // RecallScene
        uint16_t value;     // SendDirectLevel
        bool operator==(const Call&) const = default;
    };
    bool RecallScene(uint32_t sceneWord, uint32_t fadeTime, bool /*routable*/, bool constantLight) override
    {
        std::lock_guard<std::mutex> guard(mutex);
        recalls.push_back({sceneWord, fadeTime, constantLight, 0});
        return true;
    }
    bool SendDirectLevel(uint32_t sceneWord, uint32_t fadeTime, bool /*routable*/, uint16_t value) override
    {
        std::lock_guard<std::mutex> guard(mutex);
        directLevels.push_back({sceneWord, fadeTime, false, value});
        return true;
    }
    std::optional<uint32_t> Ping(std::chrono::milliseconds /*timeout*/) override
    {
        bool waits = false;
        {
            std::lock_guard<std::mutex> guard(mutex);
            ++pings;
            waits = pingWaitsForStop;
        }
        if (waits) {
            // A main thread that is busy stopping the server does not answer.
            WaitUntil([] { return GetOpcServerApp().IsStopping(); });
            return std::nullopt;
        }
        std::lock_guard<std::mutex> guard(mutex);
        return pingAnswer;
    }
    void SetCurrentAccessLevel(int32_t level) override
    {
        std::lock_guard<std::mutex> guard(mutex);
        connection.push_back("access level " + std::to_string(level));
    }
    std::optional<uint32_t> ConnectToLastSystem(std::chrono::milliseconds timeout) override
    {
        std::lock_guard<std::mutex> guard(mutex);
        connectTimeouts.push_back(timeout);
        connection.push_back("connect");
        return connectAnswer;
    }

    std::mutex mutex;
    std::vector<Call> recalls;
    std::vector<Call> directLevels;
    int pings = 0;
    bool pingWaitsForStop = false;
    std::vector<std::chrono::milliseconds> connectTimeouts;
    // The access levels set and the connections asked for, in their order.
    std::vector<std::string> connection;
    std::optional<uint32_t> pingAnswer = kAcknowledge;
    std::optional<uint32_t> connectAnswer = kAcknowledge;
};

// The outcome of one request, waited for on the test's thread.
struct RequestOutcome {
    uint32_t queued = 0; // what the server answered on entry
    bool completed = false;
    uint32_t result = 0;
    OpcValue value;
    uint16_t quality = 0;
};

class OpcDesignTest : public SampleDesignTest {
protected:
    void SetUp() override
    {
        SampleDesignTest::SetUp();
        CXNode::SetAppRoot(design.get());
        SetOpcFrame(&frame);
        COpcServerApp& app = GetOpcServerApp();
        app.SetExitFunction([this](int code) {
            std::lock_guard<std::mutex> guard(exitMutex);
            exitCodes.push_back(code);
        });
        app.CreateRequestList();
        ASSERT_TRUE(app.Start());
        app.SetAddressSpaceChanged();
    }
    void TearDown() override
    {
        COpcServerApp& app = GetOpcServerApp();
        app.Stop();
        app.RemovePublicGroups();
        app.SetExitFunction(nullptr);
        SetOpcFrame(nullptr);
        CXNode::SetAppRoot(nullptr);
        SampleDesignTest::TearDown();
    }

    // Queues a read or write and waits for it to be served; completed stays
    // false when it was not served within a generous bound.
    RequestOutcome Serve(const std::string& itemId, std::optional<OpcValue> write = std::nullopt,
                         std::chrono::milliseconds within = std::chrono::seconds(20))
    {
        return Await(
            [&](COpcRequest::Completion completion) {
                return write ? server.Write(itemId, *write, std::move(completion))
                             : server.Read(itemId, std::move(completion));
            },
            within);
    }
    // The same for a read of a property of the item by its id.
    RequestOutcome ServeProperty(const std::string& itemId, uint32_t propertyId)
    {
        return Await(
            [&](COpcRequest::Completion completion) {
                return server.ReadProperty(itemId, propertyId, std::move(completion));
            },
            std::chrono::seconds(20));
    }
    template <class Queue>
    static RequestOutcome Await(Queue queue, std::chrono::milliseconds within)
    {
        struct Shared {
            std::mutex mutex;
            std::condition_variable done;
            RequestOutcome outcome;
        };
        auto shared = std::make_shared<Shared>();
        auto completion = [shared](const COpcRequest& request) {
            std::lock_guard<std::mutex> guard(shared->mutex);
            shared->outcome.completed = true;
            shared->outcome.result = request.GetResult();
            shared->outcome.value = request.GetValue();
            shared->outcome.quality = request.GetQuality();
            shared->done.notify_all();
        };
        const uint32_t queued = queue(completion);
        std::unique_lock<std::mutex> lock(shared->mutex);
        shared->outcome.queued = queued;
        if (queued == 0)
            shared->done.wait_for(lock, within, [&] { return shared->outcome.completed; });
        return shared->outcome;
    }

    // The item ID of a node: its path of names from the root.
    static std::string ItemIdOf(const CXNode& node)
    {
        if (node.GetParent() == nullptr)
            return CServer::GetItemName(node);
        return ItemIdOf(*static_cast<const CXNode*>(node.GetParent())) + "\\" + CServer::GetItemName(node);
    }

    // The first device of the first router's DALI line whose sub-family is the kind.
    CXNode* DaliDevice(uint32_t subFamily) const
    {
        auto* line = dynamic_cast<CXParent*>(Router(0)->GetChildNode(0));
        std::vector<CXNode*> children;
        if (line != nullptr)
            line->GetChildren(children);
        for (CXNode* child : children)
            if (child->GetSubFamily() == subFamily)
                return child;
        return nullptr;
    }

    RecordingOpcFrame frame;
    CServer server;
    std::mutex exitMutex;
    std::vector<int> exitCodes;
};
