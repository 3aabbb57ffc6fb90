#pragma once
// Runs a call on several threads released together, so that they meet a first
// use (a table built on demand, a lazily made singleton) at the same moment.
#include <latch>
#include <thread>
#include <type_traits>
#include <vector>

// Returns what each thread's call returned, in thread order.
template <typename Fn>
auto RunOnThreadsTogether(int count, Fn fn) -> std::vector<std::invoke_result_t<Fn&>>
{
    std::latch start(count);
    std::vector<std::invoke_result_t<Fn&>> results(static_cast<size_t>(count));
    std::vector<std::thread> threads;
    for (int t = 0; t < count; ++t) {
        threads.emplace_back([&, t] {
            start.arrive_and_wait();
            results[static_cast<size_t>(t)] = fn();
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    return results;
}
