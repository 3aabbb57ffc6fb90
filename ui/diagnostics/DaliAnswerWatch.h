#pragma once
// Waits for the answer to one command sent on a DALI line: it watches the
// line's history log, and the record the log stores for that frame is the
// answer. The record is taken on the thread that stores it, while the log
// holds its lock, so no later record can take its place; the main thread
// hears of it through the notification pump.
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>

#include "foundation/Observer.h"
#include "ui/diagnostics/DlgSendCommandRules.h"

class CXNode;

class CDaliAnswerWatch final : public CObserver {
public:
    // answered runs on the main thread, from the pump, once a record was taken.
    explicit CDaliAnswerWatch(std::function<void()> answered);
    ~CDaliAnswerWatch() override;
    CDaliAnswerWatch(const CDaliAnswerWatch&) = delete;
    CDaliAnswerWatch& operator=(const CDaliAnswerWatch&) = delete;

    // From now on the next record of the frame that the log stores is the
    // answer; the record of a frame watched before is forgotten. The log must
    // be a history node; the caller holds the global system lock.
    bool Watch(CXNode& log, const DaliDirectCommand& command);
    // The answer's record once the log stored it.
    std::optional<uint32_t> GetRecord() const;

    // CObserver
    void ObserverNotify(uint32_t low, uint32_t high, void* payload) override;
    void OnLanguageChange() override {}

private:
    // A new record is one whose number or repeat count the log's newest
    // entry did not have when the watch began.
    struct Mark {
        uint32_t sequence = 0;
        uint32_t repeats = 0;
        bool any = false;
        bool operator==(const Mark&) const = default;
    };
    static Mark NewestOf(const CXNode& log, uint32_t& record);

    static constexpr uint32_t kAnswered = 0x1;

    std::function<void()> m_Answered;
    mutable std::mutex m_Lock; // the fields below
    const CXNode* m_pLog = nullptr;
    std::optional<DaliDirectCommand> m_Command;
    Mark m_Start;
    std::optional<uint32_t> m_Record;
};
