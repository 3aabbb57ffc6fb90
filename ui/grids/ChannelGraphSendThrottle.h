#pragma once
// The channel graph's sends while a bar is dragged: at most one level a row
// every 100 ms. With no send pending a level goes at once and its row is
// remembered until the send timer fires; later levels of that row are kept
// and the last of them goes when it fires (without a colour); a level of
// another row goes at once.
//
// The timer runs on the platform timers; their thread only hands the firing
// to the owner's post function, which runs OnSendTimer on the owner's thread
// (the window queues it to the user-interface thread, a test runs it in
// place). Qt-free.
#include <cstdint>
#include <functional>
#include <memory>

#include "platform/TimerService.h"

class ChannelGraphSendThrottle {
public:
    static constexpr uint32_t kSendTimerId = 1099;
    static constexpr uint32_t kSendPeriodMs = 100;
    static constexpr uint16_t kNoLevel = 0xFFFF;

    // Sends a row's level; withColour is false for the kept level the timer sends.
    using Send = std::function<void(int row, uint16_t level, bool withColour)>;
    // Runs the given call on the owner's thread.
    using Post = std::function<void(std::function<void()>)>;

    ChannelGraphSendThrottle(Send send, Post post);
    ~ChannelGraphSendThrottle();
    ChannelGraphSendThrottle(const ChannelGraphSendThrottle&) = delete;
    ChannelGraphSendThrottle& operator=(const ChannelGraphSendThrottle&) = delete;

    void Offer(int row, uint16_t level);
    // The send timer fired: the kept level goes, the row is forgotten.
    void OnSendTimer();
    // Kills the send timer and forgets the row and its kept level.
    void Stop();

    int PendingRow() const { return m_Row; }
    uint16_t KeptLevel() const { return m_Level; }

private:
    // What the timer's thread reaches; cleared when the throttle goes.
    struct Target;

    Send m_Send;
    std::shared_ptr<Target> m_Target;
    platform::TimerId m_Timer = 0;
    int m_Row = -1;
    uint16_t m_Level = kNoLevel;
    uint64_t m_Generation = 0; // of the armed timer
};
