#pragma once
// What the benchmarks against simulated routers share: loopback addresses
// (127.0.0.<last>), their socket form, and a wait for a descriptor to have
// something to read.
#include <netinet/in.h>
#include <poll.h>

#include <cerrno>
#include <chrono>
#include <cstdint>

#include "foundation/IPv4.h"

namespace benchloopback {

using Clock = std::chrono::steady_clock;

inline IPv4 Loopback(uint8_t last)
{
    return IPv4(NetU32::FromOctets(127, 0, 0, last));
}

inline sockaddr_in SocketAddress(uint8_t last, uint16_t port)
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = Loopback(last).Stored();
    address.sin_port = htons(port);
    return address;
}

// Waits until the descriptor has something to read; false when the time ran out.
inline bool WaitReadable(int fd, Clock::time_point deadline)
{
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left < 0)
            return false;
        pollfd entry{fd, POLLIN, 0};
        const int ready = poll(&entry, 1, static_cast<int>(left) + 1);
        if (ready == 1)
            return true;
        if (ready < 0 && errno != EINTR)
            return false;
    }
}

} // namespace benchloopback
