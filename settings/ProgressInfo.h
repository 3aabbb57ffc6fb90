#pragma once
// The process-wide record of the one long operation the main frame shows in its
// status bar. The operation's code starts it with a type (the language text that
// names the operation), sets or raises a limit, advances the value and finishes
// it; every change tells the observers (ONT_ProgressChanged). Workers change it
// while the main thread reads it: the fields sit under a small lock of their
// own, which is never held while observers run.
#include <cstdint>
#include <mutex>
#include <string>

#include "foundation/Subject.h"
#include "foundation/tables/ProgressStateNames.h"

class CProgressInfo;

// A copy of what an observer last showed, to tell whether the record changed.
struct ProgressSnapshot {
    uint32_t type = 0;
    uint32_t limit = 0;
    ProgressState state = PS_Idle;
    uint32_t value = 0;
    uint32_t interval = 0;

    void Assign(const CProgressInfo& record);
    // True when type, limit, state or value differ.
    bool Differs(const CProgressInfo& record) const;
};

class CProgressInfo : public CSubject {
public:
    static constexpr uint32_t kNoType = 1100; // language text number of "no operation"
    static constexpr uint32_t kInterval = 20000;

    CProgressInfo();

    bool Start(uint32_t type);
    bool StartWithLimit(uint32_t type, uint32_t limit);
    // Each answers whether the record is finished afterwards.
    bool SetLimit(uint32_t limit);
    bool IncrementLimit(uint32_t n);
    bool SetValue(uint32_t value);
    bool IncrementValue(uint32_t n);
    void Stop();
    void SetState(ProgressState state);
    // Sets the state only while it still is the expected one, so that a
    // reader's step never overwrites what another thread set meanwhile (a
    // finish); false when it was not.
    bool ChangeState(ProgressState expected, ProgressState state);
    // Back to idle without telling anybody (the main frame's watchdog, the root's deletion).
    void Reset();

    // The language text of the type.
    std::string GetTypeText() const;
    bool Equals(const CProgressInfo& other) const;

    uint32_t GetType() const;
    uint32_t GetLimit() const;
    uint32_t GetValue() const;
    ProgressState GetState() const;
    // A long operation is running: the state is neither idle nor finished.
    bool IsBusy() const;
    uint32_t GetInterval() const { return kInterval; }
    ProgressSnapshot GetSnapshot() const;
    // The watchdog reads and clears the changed flag.
    bool GetChanged() const;
    void SetChanged(bool changed);
    uint32_t GetRetryPhase() const;
    void SetRetryPhase(uint32_t phase);
    uint32_t GetSpareWord() const;
    void SetSpareWord(uint32_t word);

private:
    void NotifyChange();
    void ResetLocked();
    static std::string TypeText(uint32_t type);

    mutable std::mutex m_fields; // the fields below
    uint32_t m_Limit = 0;
    uint32_t m_Value = 0;
    bool m_bChanged = false;
    uint32_t m_Spare = 0;
    uint32_t m_RetryPhase = 0;
    ProgressState m_State = PS_Idle;
    uint32_t m_Type = kNoType;
};

// The record, built on first use.
CProgressInfo& GetProgressInfo();
