/*
 * Carries calls from any thread to the window's operations on the main thread. A call made on the
 * main thread runs directly; others are posted, either without waiting (HandOver) or with a future
 * the caller waits on (Ask). The window pointer is touched only on the main thread, so other
 * threads test m_bAttached under the mutex instead. Posted calls test the pointer again when they
 * run, since Detach may have come first.
 */
#include "ui/shell/OpcFrameLink.h"

#include <algorithm>
#include <utility>

COpcFrameLink::COpcFrameLink(ThreadTest isMainThread, Poster postToMainThread)
    : m_IsMainThread(std::move(isMainThread)), m_Post(std::move(postToMainThread))
{
}

COpcFrameLink::~COpcFrameLink()
{
    // Another link may have been installed since; only this one's own registration is cleared.
    if (GetOpcFrame() == this)
        SetOpcFrame(nullptr);
}

void COpcFrameLink::Attach(IOperations& frame)
{
    m_pFrame = &frame;
    {
        const std::lock_guard<std::mutex> lock(m_Mutex);
        m_bAttached = true;
    }
    // Installed last, so a thread that finds the link through GetOpcFrame finds it attached.
    SetOpcFrame(this);
}

void COpcFrameLink::Detach()
{
    if (GetOpcFrame() == this)
        SetOpcFrame(nullptr);
    std::vector<std::shared_ptr<Question>> waiting;
    {
        const std::lock_guard<std::mutex> lock(m_Mutex);
        m_bAttached = false;
        waiting.swap(m_Waiting);
    }
    m_pFrame = nullptr;
    // Nobody is left to answer: the askers need not wait for their time-out.
    for (const std::shared_ptr<Question>& question : waiting)
        Answer(*question, std::nullopt);
}

bool COpcFrameLink::HandOver(std::function<void(IOperations&)> operation)
{
    {
        const std::lock_guard<std::mutex> lock(m_Mutex);
        // True means only that the call was queued; if the window detaches before it runs, the
        // operation is dropped.
        if (!m_bAttached)
            return false;
    }
    m_Post([this, operation = std::move(operation)] {
        // The window may have gone meanwhile.
        if (m_pFrame != nullptr)
            operation(*m_pFrame);
    });
    return true;
}

bool COpcFrameLink::RecallScene(uint32_t sceneWord, uint32_t fadeTime, bool routable, bool constantLight)
{
    if (m_IsMainThread())
        return m_pFrame != nullptr && m_pFrame->RecallScene(sceneWord, fadeTime, routable, constantLight);
    return HandOver([=](IOperations& frame) { frame.RecallScene(sceneWord, fadeTime, routable, constantLight); });
}

bool COpcFrameLink::SendDirectLevel(uint32_t sceneWord, uint32_t fadeTime, bool routable, uint16_t value)
{
    if (m_IsMainThread())
        return m_pFrame != nullptr && m_pFrame->SendDirectLevel(sceneWord, fadeTime, routable, value);
    return HandOver([=](IOperations& frame) { frame.SendDirectLevel(sceneWord, fadeTime, routable, value); });
}

void COpcFrameLink::SetCurrentAccessLevel(int32_t level)
{
    if (m_IsMainThread()) {
        if (m_pFrame != nullptr)
            m_pFrame->SetCurrentAccessLevel(level);
        return;
    }
    (void)HandOver([level](IOperations& frame) { frame.SetCurrentAccessLevel(level); });
}

std::optional<uint32_t> COpcFrameLink::Ping(std::chrono::milliseconds timeout)
{
    // The empty operation makes the acknowledgement show just that the main thread reached the
    // call with a window attached.
    return Ask([](IOperations&) {}, timeout);
}

std::optional<uint32_t> COpcFrameLink::ConnectToLastSystem(std::chrono::milliseconds timeout)
{
    return Ask([](IOperations& frame) { frame.ConnectToLastSystem(); }, timeout);
}

void COpcFrameLink::Answer(Question& question, std::optional<uint32_t> value)
{
    // Detach may answer a question whose posted call is still queued; a second set_value would
    // throw std::future_error.
    if (question.answered)
        return;
    question.answered = true;
    question.answer.set_value(value);
}

std::optional<uint32_t> COpcFrameLink::Ask(std::function<void(IOperations&)> operation,
                                           std::chrono::milliseconds timeout)
{
    // Asked on the main thread itself, the question is answered at once:
    // waiting for a queued answer would only wait out the time-out.
    if (m_IsMainThread()) {
        if (m_pFrame == nullptr)
            return std::nullopt;
        operation(*m_pFrame);
        return kAcknowledge;
    }
    auto question = std::make_shared<Question>();
    std::future<std::optional<uint32_t>> answer = question->answer.get_future();
    {
        const std::lock_guard<std::mutex> lock(m_Mutex);
        if (!m_bAttached)
            return std::nullopt;
        // Listed under the same lock as the attached test, so Detach either finds the question
        // here or has already made Ask return.
        m_Waiting.push_back(question);
    }
    m_Post([this, question, operation = std::move(operation)] {
        {
            const std::lock_guard<std::mutex> lock(m_Mutex);
            // Unlisted before the operation runs, so a Detach from within it leaves this question
            // alone and the acknowledgement still goes out.
            m_Waiting.erase(std::remove(m_Waiting.begin(), m_Waiting.end(), question), m_Waiting.end());
        }
        if (m_pFrame == nullptr) {
            Answer(*question, std::nullopt);
            return;
        }
        operation(*m_pFrame);
        Answer(*question, kAcknowledge);
    });
    std::optional<uint32_t> result;
    // With a 500 ms time-out and a Detach after 20 ms, the wait ends at about 20 ms with an empty
    // answer. The posted call shares ownership of the question, so its promise stays valid after
    // the asker has given up.
    if (answer.wait_for(timeout) == std::future_status::ready)
        result = answer.get();
    if (!result) {
        // Unanswered: the main thread forgets the question when it comes to it.
        const std::lock_guard<std::mutex> lock(m_Mutex);
        m_Waiting.erase(std::remove(m_Waiting.begin(), m_Waiting.end(), question), m_Waiting.end());
    }
    return result;
}
