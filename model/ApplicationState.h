#pragma once
// The process-wide application state: the mode the application started in and
// the flags and option bits the node engine reads, and the current user level,
// which windows observe. Fields are single words, read without locks from every
// thread; the user level's subject uses its lock only to copy its observer list.
#include <atomic>
#include <cstdint>

#include "foundation/Subject.h"

// Option bits the node core reads.
constexpr uint32_t kOptionCachingRunning = 0x2;      // bit 1: caching of a live system
constexpr uint32_t kOptionCachingFinished = 0x4;     // bit 2
constexpr uint32_t kOptionLoadingDesign = 0x100;     // bit 8: a design file is being loaded
constexpr uint32_t kOptionUploadingDesign = 0x400;   // bit 10: a whole design is being uploaded
constexpr uint32_t kOptionUploadWorker = 0x40000;    // bit 18: the design-upload worker runs
constexpr uint32_t kOptionLegacyConverted = 0x80000; // bit 19: a 4.2x design was converted on load
constexpr uint32_t kOptionSyncVerifyRequested = 0x800000; // bit 23
constexpr uint32_t kOptionSyncVerifyAllowed = 0x1000000;  // bit 24

// User levels, one bit each, lowest first.
constexpr uint32_t kUserLevelLowest = 0x1000000;
constexpr uint32_t kUserLevelHighest = 0x10000000;

class CApplicationState {
public:
    CApplicationState();
    CApplicationState(const CApplicationState&) = delete;
    CApplicationState& operator=(const CApplicationState&) = delete;

    // Start-up mode: 0 after "/pantrel", 5 after "/vurovede" or "/vuroveder" or
    // without a mode switch; 6 until the command line has been read.
    int32_t GetStartUpMode() const { return m_StartUpMode.load(std::memory_order_relaxed); }
    void SetStartUpMode(int32_t mode) { m_StartUpMode.store(mode, std::memory_order_relaxed); }

    // 1 while the application drives a DALI line itself; 3 until the start sets it.
    int32_t GetStandAlone() const { return StandAlone.load(std::memory_order_relaxed); }
    void SetStandAlone(int32_t value) { StandAlone.store(value, std::memory_order_relaxed); }
    bool IsStandAlone() const { return GetStandAlone() == 1; }
    bool IsNotStandAlone() const { return GetStandAlone() == 0; }

    // While 1 and the local node is live, routing actions stay internal.
    int32_t GetOperationFlag() const { return m_OperationFlag.load(std::memory_order_relaxed); }
    void SetOperationFlag(int32_t flag) { m_OperationFlag.store(flag, std::memory_order_relaxed); }
    int32_t GetApplicationMode() const { return m_ApplicationMode.load(std::memory_order_relaxed); }
    void SetApplicationMode(int32_t mode) { m_ApplicationMode.store(mode, std::memory_order_relaxed); }
    // The two words above while the local node is live, else 0.
    int32_t GetLiveApplicationMode() const;
    int32_t GetLiveOperationFlag() const;

    // The current user level, one bit per level. A change notifies the
    // subject's observers with ONT_UserModeChanged and no payload.
    uint32_t GetUserMode() const { return m_UserMode.load(std::memory_order_acquire); }
    void SetUserMode(uint32_t level);
    bool IsUserLevel3OrAbove() const { return GetUserMode() > 0x3FFFFFF; }
    CSubject& GetUserModeSubject() { return m_UserModeSubject; }

    // Command-line flags.
    bool IsTextProtocolServer() const { return m_bTextProtocolServer.load(std::memory_order_relaxed) != 0; } // "/breniknet"
    void SetTextProtocolServer(bool on) { m_bTextProtocolServer.store(on ? 1 : 0, std::memory_order_relaxed); }
    bool IsTouch() const { return m_bTouch.load(std::memory_order_relaxed) != 0; } // "/touch"
    void SetTouch(bool on) { m_bTouch.store(on ? 1 : 0, std::memory_order_relaxed); }
    bool IsSunTracking() const { return m_bSunTracking.load(std::memory_order_relaxed) != 0; } // "/suntracking"
    void SetSunTracking(bool on) { m_bSunTracking.store(on ? 1 : 0, std::memory_order_relaxed); }
    bool IsBlinds() const { return m_bBlinds.load(std::memory_order_relaxed) != 0; } // "/blinds"
    void SetBlinds(bool on) { m_bBlinds.store(on ? 1 : 0, std::memory_order_relaxed); }
    bool IsUpdate() const { return m_bUpdate.load(std::memory_order_relaxed) != 0; } // "/update"
    void SetUpdate(bool on) { m_bUpdate.store(on ? 1 : 0, std::memory_order_relaxed); }
    // Option byte 43: set, the enumerations offer their further modes.
    uint8_t GetOptionByte43() const { return m_OptionByte43.load(std::memory_order_relaxed); }
    void SetOptionByte43(uint8_t value) { m_OptionByte43.store(value, std::memory_order_relaxed); }

    // Set only while the main frame pushes node data, to the state of the Insert
    // key; design nodes send their changes only while it is set.
    bool GetPushDesignChanges() const { return PushDesignChanges.load(std::memory_order_relaxed) != 0; }
    void SetPushDesignChanges(bool on) { PushDesignChanges.store(on ? 1 : 0, std::memory_order_relaxed); }

    // Run-time option bits. Single bits are set and cleared in one atomic step,
    // since the root, the loader and the main thread change different bits of
    // the same word.
    uint32_t GetOptionBits() const { return m_OptionBits.load(std::memory_order_relaxed); }
    void SetOptionBits(uint32_t bits) { m_OptionBits.store(bits, std::memory_order_relaxed); }
    void SetOptionBitsTo(uint32_t mask, bool on);
    bool HasOptionBits(uint32_t mask) const { return (GetOptionBits() & mask) == mask; }
    // Sync verification requested for the system: only while the system options
    // allow it for the highest user level.
    void SetSyncVerifyRequested(bool on);
    bool IsSyncVerifyRequested() const { return HasOptionBits(kOptionSyncVerifyRequested); }

private:
    std::atomic<int32_t> m_StartUpMode{6};
    std::atomic<int32_t> m_OperationFlag{1};
    std::atomic<int32_t> m_ApplicationMode{0};
    CSubject m_UserModeSubject;
    std::atomic<uint32_t> m_UserMode{kUserLevelLowest};
    std::atomic<uint8_t> m_bTextProtocolServer{0};
    std::atomic<int32_t> StandAlone{3};
    std::atomic<uint8_t> m_bTouch{0};
    std::atomic<uint8_t> m_bSunTracking{0};
    std::atomic<uint8_t> m_bBlinds{0};
    std::atomic<uint8_t> PushDesignChanges{0};
    std::atomic<uint32_t> m_OptionBits{kOptionSyncVerifyAllowed};
    std::atomic<uint8_t> m_bUpdate{0};
    std::atomic<uint8_t> m_OptionByte43{0};
};

CApplicationState& GetApplicationState();

// Whether the local node (the router node standing for this computer) is live.
// The local node installs its answer when it exists; until then the answer is
// "not live".
using LocalNodeLiveQuery = bool (*)();
void SetLocalNodeLiveQuery(LocalNodeLiveQuery query);
bool IsLocalNodeLive();
