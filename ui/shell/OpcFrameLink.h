#pragma once
// The main window as the automation side sees it (IOpcFrame). Scene recalls
// and direct levels run on the main thread: a call from another thread is
// handed over there and not waited for. The two questions are asked on the
// main thread and waited for at most their time-out.
//
// The link outlives the main window: the bus threads may still hold it after
// the window has gone. Attach and Detach run on the main thread; a detached
// link sends nothing, and questions still waiting get no answer at once.
#include <chrono>
#include <cstdint>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "opc/OpcFrame.h"

class COpcFrameLink final : public IOpcFrame {
public:
    // The main window's operations; called on the main thread only.
    class IOperations {
    public:
        virtual ~IOperations() = default;
        virtual bool RecallScene(uint32_t sceneWord, uint32_t fadeTime, bool routable, bool constantLight) = 0;
        virtual bool SendDirectLevel(uint32_t sceneWord, uint32_t fadeTime, bool routable, uint16_t value) = 0;
        // The password store's current access level, as the user-level
        // switches set it.
        virtual void SetCurrentAccessLevel(int32_t level) = 0;
        // Connects to the system the user last connected to.
        virtual void ConnectToLastSystem() = 0;
    };
    using ThreadTest = std::function<bool()>;
    // Runs the call later on the main thread, from any thread.
    using Poster = std::function<void(std::function<void()>)>;

    COpcFrameLink(ThreadTest isMainThread, Poster postToMainThread);
    ~COpcFrameLink() override;
    COpcFrameLink(const COpcFrameLink&) = delete;
    COpcFrameLink& operator=(const COpcFrameLink&) = delete;

    // Main thread: the link serves the window and is installed (SetOpcFrame).
    void Attach(IOperations& frame);
    // Main thread: the link is removed and lets the window go.
    void Detach();

    // From the main thread the window's answer; from another thread true
    // when the call was handed over to an attached window.
    bool RecallScene(uint32_t sceneWord, uint32_t fadeTime, bool routable, bool constantLight) override;
    bool SendDirectLevel(uint32_t sceneWord, uint32_t fadeTime, bool routable, uint16_t value) override;
    // Handed over in the order of the calls, so a question asked afterwards
    // finds the level set.
    void SetCurrentAccessLevel(int32_t level) override;
    std::optional<uint32_t> Ping(std::chrono::milliseconds timeout) override;
    std::optional<uint32_t> ConnectToLastSystem(std::chrono::milliseconds timeout) override;

private:
    struct Question {
        std::promise<std::optional<uint32_t>> answer;
        bool answered = false; // main thread only
    };

    // From another thread: the operation runs later on the main thread; false
    // when no window is attached.
    bool HandOver(std::function<void(IOperations&)> operation);
    // Asks on the main thread: the operation runs there, then the answer is given.
    std::optional<uint32_t> Ask(std::function<void(IOperations&)> operation, std::chrono::milliseconds timeout);
    // Main thread: answers the question once.
    static void Answer(Question& question, std::optional<uint32_t> value);

    ThreadTest m_IsMainThread;
    Poster m_Post;
    IOperations* m_pFrame = nullptr; // main thread only
    std::mutex m_Mutex;              // guards m_bAttached and m_Waiting
    bool m_bAttached = false;
    std::vector<std::shared_ptr<Question>> m_Waiting;
};
