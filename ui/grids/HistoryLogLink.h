#pragma once
// What a history view holds of the model, without a window: the log it
// observes, the node whose history it is and the notifying thread's half of
// the log's notifications. The pointers are written and read only under the
// global system lock and count only while their nodes are alive, so a log a
// model thread deleted is never used: its removal notice, which comes while
// the deleting thread holds that lock, drops both.
#include <cstdint>
#include <functional>

class CHistoryBaseDE;
class CObserver;
class CXNode;

class CHistoryLogLink {
public:
    // owner: the observer that attaches to the log and keeps the pending codes.
    explicit CHistoryLogLink(CObserver& owner) : m_Owner(owner) {}
    CHistoryLogLink(const CHistoryLogLink&) = delete;
    CHistoryLogLink& operator=(const CHistoryLogLink&) = delete;

    // Observes the log instead of the one before (null: none). A log that is
    // not alive is refused (reported). Takes the global system lock.
    void SetLog(CHistoryBaseDE* log);
    void SetObservedNode(CXNode* node);
    // Stops observing for good: later logs are stored but not observed.
    void Detach();
    // Runs on the notifying thread when the log goes (unless it is a
    // scene-event log), under the global system lock; it may only post.
    void SetRemovalHandler(std::function<void()> handler);

    // The log and the node while they are set and alive; the caller holds the global system lock.
    CHistoryBaseDE* LogLocked() const;
    CXNode* ObservedNodeLocked() const;

    // The notifying thread's half of a notification with its node list: the
    // node updates and the log's own change become the pending change code;
    // the log's removal drops the log and the node. False for a payload that
    // is no notification of this half (none: the pump's delivery).
    bool Record(uint32_t low, uint32_t high, void* payload);

    // The history-stream request with the data word, to a line node while
    // this computer's node kind is 0. Takes the global system lock.
    void SendStreamRequest(uint32_t value);

private:
    CObserver& m_Owner;
    CHistoryBaseDE* m_pLog = nullptr;  // under the global system lock
    CXNode* m_pNode = nullptr;         // under the global system lock
    bool m_bSceneEventLog = false;     // under the global system lock
    bool m_bDetached = false;          // under the global system lock
    std::function<void()> m_OnRemoved; // under the global system lock
};
