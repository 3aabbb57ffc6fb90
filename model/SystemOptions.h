#pragma once
// The four preference words of the system, loaded from the user profile at the
// root's start-up and changed bit by bit by the options dialog and the root's
// properties. Read without locks from every thread.
#include <atomic>
#include <cstdint>

class CProfile;

class SystemOptions {
public:
    // Values until the preferences are loaded.
    static constexpr uint32_t kInitialPreferences = 0;
    static constexpr uint32_t kInitialMorePreferences = 0x120155;
    // Defaults of the profile entries.
    static constexpr uint32_t kDefaultPreferences = 0x8000A090;
    static constexpr uint32_t kDefaultMorePreferences = 0x120155;
    static constexpr uint32_t kDefaultExperimentalOptions = 0;
    static constexpr uint32_t kDefaultDialogPreferences = 0;

    // Bit 30: a live node may send recursive requests to its children.
    static constexpr uint32_t kPrefRecursiveRequests = 0x40000000;
    // More preferences bit 15: sync-verification requests for the highest user level.
    static constexpr uint32_t kMorePrefSyncVerifyForTopUser = 0x8000;

    uint32_t GetPreferences() const { return m_Preferences.load(std::memory_order_relaxed); }
    void SetPreferences(uint32_t word) { m_Preferences.store(word, std::memory_order_relaxed); }
    uint32_t GetMorePreferences() const { return m_MorePreferences.load(std::memory_order_relaxed); }
    void SetMorePreferences(uint32_t word) { m_MorePreferences.store(word, std::memory_order_relaxed); }
    uint32_t GetExperimentalOptions() const { return m_ExperimentalOptions.load(std::memory_order_relaxed); }
    void SetExperimentalOptions(uint32_t word) { m_ExperimentalOptions.store(word, std::memory_order_relaxed); }
    uint32_t GetDialogPreferences() const { return m_DialogPreferences.load(std::memory_order_relaxed); }
    void SetDialogPreferences(uint32_t word) { m_DialogPreferences.store(word, std::memory_order_relaxed); }

    // Reads the four words from the user profile's entries "Preferences", "More
    // Preferences", "ExperiementalOptions" and "Dialog Preferences", each with its default.
    void LoadFromUserProfile();
    void LoadFrom(CProfile& profile);

    // The user level is the highest and more-preferences bit 15 is set.
    bool HasBit15ForTopUser() const;

private:
    std::atomic<uint32_t> m_Preferences{kInitialPreferences};
    std::atomic<uint32_t> m_MorePreferences{kInitialMorePreferences};
    std::atomic<uint32_t> m_ExperimentalOptions{0};
    std::atomic<uint32_t> m_DialogPreferences{0};
};

SystemOptions& GetSystemOptions();
