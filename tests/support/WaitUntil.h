#pragma once
// Waiting for what other threads do: the condition is checked every few
// milliseconds until it holds or the time is over; the last check's answer.
// The bound is generous, as a loaded machine may be slow: a wait that holds
// returns as soon as it does.
#include <chrono>
#include <functional>
#include <thread>

inline bool WaitUntil(const std::function<bool()>& done,
                      std::chrono::milliseconds within = std::chrono::milliseconds(30000))
{
    const auto end = std::chrono::steady_clock::now() + within;
    while (std::chrono::steady_clock::now() < end) {
        if (done())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return done();
}
