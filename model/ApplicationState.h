#pragma once
// The process-wide application state: the mode the application started in and
// the flags and option bits the node engine reads. Fields are single words,
// read without locks from every thread.
#include <atomic>
#include <cstdint>

class CApplicationState {
public:
    // Start-up mode: 0 after "/pantrel", 5 after "/vurovede" or "/vuroveder" or
    // without a mode switch; 6 until the command line has been read.
    int32_t GetStartUpMode() const { return m_StartUpMode.load(std::memory_order_relaxed); }
    void SetStartUpMode(int32_t mode) { m_StartUpMode.store(mode, std::memory_order_relaxed); }

    // 1 while the application drives a DALI line itself.
    int32_t GetStandAlone() const { return StandAlone.load(std::memory_order_relaxed); }
    void SetStandAlone(int32_t value) { StandAlone.store(value, std::memory_order_relaxed); }
    bool IsStandAlone() const { return GetStandAlone() == 1; }
    bool IsNotStandAlone() const { return GetStandAlone() == 0; }

    uint32_t GetOptionBits() const { return m_OptionBits.load(std::memory_order_relaxed); }
    void SetOptionBits(uint32_t bits) { m_OptionBits.store(bits, std::memory_order_relaxed); }

private:
    std::atomic<int32_t> m_StartUpMode{6};
    std::atomic<int32_t> StandAlone{3};
    std::atomic<uint32_t> m_OptionBits{0x1000000};
};

CApplicationState& GetApplicationState();
