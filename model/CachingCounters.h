#pragma once
// CachingCounters: the flow control of the data-request queue while a live
// system is cached: how many browse replies were ever asked for, how many the
// requests already sent will bring, how many are still outstanding, how many
// the requests still queued will bring, and the stall watch on the
// outstanding count.
//
// The counters follow the one process-wide request queue, so there is one
// record for the process: a request queued by a node of one root and sent by
// another root's transport still balances its own counts. Every read and
// change holds the queue's lock ("m_csToBeCached", taken last in the lock
// order; it is recursive, so the queue's own code calls these while it holds
// it): the model threads queue, the transport thread sends and the root
// thread lowers the outstanding count as replies arrive.
#include <cstdint>

class CachingCounters {
public:
    struct Values {
        uint32_t AccumExpReplies = 0; // browse replies ever requested
        uint32_t BrowseRequests = 0;  // browse replies of the requests already sent
        uint64_t Expected = 0;        // browse replies sent and not yet answered
        uint32_t QERCT = 0;           // browse replies of the requests still queued
        uint32_t StallCount = 0;      // checks in a row that found Expected unchanged and non-zero
        uint64_t LastExpected = 0;    // Expected at the previous check
    };

    // A browse request of count replies joins the queue (AccumExpReplies and
    // QERCT grow). False (QERCT left as it was, an assertion report) when
    // QERCT would not fit any more.
    bool AddQueued(uint32_t count);
    // The stall check of the queue's front, then whether it may go out
    // under the limit: no while Expected is at the limit, unless Expected has
    // not moved for more than ten checks in a row.
    bool MayRelease(uint32_t limit);
    // A browse request of count replies has left the queue for the routers.
    void AddSent(uint32_t count);
    // The system root's reply handling: count browse replies have arrived.
    void RepliesArrived(uint32_t count);
    // The requests still queued were dropped: they bring no replies.
    void DropQueued(uint32_t count);

    Values GetValues() const;
    // Back to zero (a new system root starts its caching from nothing).
    void Reset();

private:
    Values m_Values;
};

// The process-wide record.
CachingCounters& GetCachingCounters();
