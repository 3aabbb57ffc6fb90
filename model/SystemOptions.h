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

    // The words by number: 0 preferences, 1 more preferences, 2 experimental
    // options, 3 dialog preferences (any other number reads 0 and keeps nothing).
    uint32_t GetWord(int index) const;
    void SetWord(int index, uint32_t word);
    // The option of width bits from bit shift of a word; the setter replaces
    // exactly those bits (a read and a write, from one thread at a time).
    uint32_t GetBits(int index, uint32_t shift, uint32_t width = 1) const
    {
        return (GetWord(index) >> shift) & FieldMask(width);
    }
    void SetBits(int index, uint32_t shift, uint32_t width, uint32_t value)
    {
        const uint32_t mask = FieldMask(width) << shift;
        SetWord(index, (GetWord(index) & ~mask) | ((value << shift) & mask));
    }

    // Reads the four words from the user profile's entries "Preferences", "More
    // Preferences", "ExperiementalOptions" and "Dialog Preferences", each with its default.
    void LoadFromUserProfile();
    void LoadFrom(CProfile& profile);

    // The user level is the highest and more-preferences bit 15 is set.
    bool HasBit15ForTopUser() const;

    // The logging modes (0 to 3) the histories start in: the workgroup history
    // in more-preferences bits 2-3, the router histories in bits 4-5, the DALI
    // line histories in bits 6-7, the event log in preferences bits 7-8. A
    // setter replaces only its two bits.
    uint32_t GetWorkgroupHistoryMode() const { return (GetMorePreferences() >> 2) & 3; }
    void SetWorkgroupHistoryMode(uint32_t mode) { SetMorePreferences(WithMode(GetMorePreferences(), 2, mode)); }
    uint32_t GetRouterHistoryMode() const { return (GetMorePreferences() >> 4) & 3; }
    void SetRouterHistoryMode(uint32_t mode) { SetMorePreferences(WithMode(GetMorePreferences(), 4, mode)); }
    uint32_t GetDaliHistoryMode() const { return (GetMorePreferences() >> 6) & 3; }
    void SetDaliHistoryMode(uint32_t mode) { SetMorePreferences(WithMode(GetMorePreferences(), 6, mode)); }
    uint32_t GetEventLogMode() const { return (GetPreferences() >> 7) & 3; }
    void SetEventLogMode(uint32_t mode) { SetPreferences(WithMode(GetPreferences(), 7, mode)); }

private:
    static constexpr uint32_t FieldMask(uint32_t width) { return width >= 32 ? 0xFFFFFFFFu : (1u << width) - 1u; }
    static uint32_t WithMode(uint32_t word, uint32_t shift, uint32_t mode)
    {
        return (word & ~(3u << shift)) | ((mode & 3u) << shift);
    }

    std::atomic<uint32_t> m_Preferences{kInitialPreferences};
    std::atomic<uint32_t> m_MorePreferences{kInitialMorePreferences};
    std::atomic<uint32_t> m_ExperimentalOptions{0};
    std::atomic<uint32_t> m_DialogPreferences{0};
};

SystemOptions& GetSystemOptions();
