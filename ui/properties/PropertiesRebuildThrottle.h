#pragma once
// Coalesces the properties view's rebuild requests: a selection that changes
// many times in quick succession (a drag across a list, keys held down) is
// shown at once for the first two requests after a quiet spell, and once more,
// when the throttle's interval has passed, for all later ones. The interval's
// timer belongs to the window; this class only decides.
#include <cstdint>
#include <optional>

class IPropertiesSelectionSource;

class CPropertiesRebuildThrottle {
public:
    static constexpr uint32_t kIntervalMs = 100;

    struct Request {
        IPropertiesSelectionSource* source = nullptr;
        bool rebuildNodes = false;
        bool confirm = false;
    };
    struct Decision {
        // Serve this request now.
        bool rebuildNow = false;
        // Start the interval's timer; it was not running.
        bool armTimer = false;
    };

    Decision Schedule(const Request& request);
    // The interval has passed: the request to serve now, if any. The latest
    // request is served, so the view ends showing the selection last reported.
    // Nothing is served while blocked (edits pending or a write pass running).
    std::optional<Request> OnTimer(bool blocked);

    bool IsArmed() const { return m_bArmed; }
    uint32_t GetScheduleCount() const { return m_ScheduleCount; }
    // The source is going away: a request of it is no longer served.
    void Forget(const IPropertiesSelectionSource* source);

private:
    bool m_bArmed = false;
    bool m_bHasRequest = false;
    uint32_t m_ScheduleCount = 0;
    Request m_Latest;
};
