/*
 * Thins out the levels of a dragged row: Offer sends and arms a timer, and OnSendTimer sends
 * whatever was kept since. The timer callback reaches the throttle only through the shared Target,
 * and a generation number tells a current firing from an outdated one.
 */
#include "ui/grids/ChannelGraphSendThrottle.h"

#include <mutex>
#include <utility>

struct ChannelGraphSendThrottle::Target {
    std::mutex mutex;
    ChannelGraphSendThrottle* owner = nullptr;
    Post post;
};

ChannelGraphSendThrottle::ChannelGraphSendThrottle(Send send, Post post)
    : m_Send(std::move(send)), m_Target(std::make_shared<Target>())
{
    m_Target->owner = this;
    m_Target->post = std::move(post);
}

ChannelGraphSendThrottle::~ChannelGraphSendThrottle()
{
    Stop();
    std::lock_guard lock(m_Target->mutex);
    m_Target->owner = nullptr;
}

void ChannelGraphSendThrottle::Offer(int row, uint16_t level)
{
    if (m_Row >= 0 && row == m_Row) {
        // Levels 100, 200 and 300 offered for one row within a period send 100 now and 300 at the
        // firing; 200 is dropped.
        m_Level = level;
        return;
    }
    if (m_Send)
        m_Send(row, level, true);
    if (m_Row >= 0)
        return; // another row's level goes at once and leaves the remembered one
    m_Row = row;
    m_Level = kNoLevel;
    const uint64_t generation = ++m_Generation;
    std::weak_ptr<Target> weak = m_Target;
    m_Timer = platform::GetTimerService().Start(kSendPeriodMs, [weak, generation] {
        const std::shared_ptr<Target> target = weak.lock();
        if (!target)
            return;
        Post post;
        {
            std::lock_guard lock(target->mutex);
            if (target->owner == nullptr)
                return;
            // Copied so that it runs after the lock is released: a post that works in place locks
            // the same mutex again and would deadlock.
            post = target->post;
        }
        if (!post)
            return;
        // The owner may be gone by the time the post runs; look again there.
        post([weak, generation] {
            const std::shared_ptr<Target> live = weak.lock();
            if (!live)
                return;
            // The pointer is used after the lock ends, so the throttle must be destroyed on the
            // thread that runs the posts.
            ChannelGraphSendThrottle* owner = nullptr;
            {
                std::lock_guard lock(live->mutex);
                owner = live->owner;
            }
            // A timer that was stopped while it fired leaves a later row alone.
            if (owner != nullptr && owner->m_Generation == generation)
                owner->OnSendTimer();
        });
    });
}

void ChannelGraphSendThrottle::OnSendTimer()
{
    // State is cleared before sending, so an Offer made from inside m_Send starts a new period
    // that is not wiped afterwards.
    const int row = m_Row;
    const uint16_t level = m_Level;
    m_Row = -1;
    m_Level = kNoLevel;
    m_Timer = 0;
    if (row >= 0 && level != kNoLevel && m_Send)
        m_Send(row, level, false);
}

void ChannelGraphSendThrottle::Stop()
{
    if (m_Timer != 0)
        platform::GetTimerService().Cancel(m_Timer);
    m_Timer = 0;
    ++m_Generation;
    m_Row = -1;
    m_Level = kNoLevel;
}
