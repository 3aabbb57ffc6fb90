#pragma once
// The holder of one process-wide profile: built on first use, destroyed at exit.
// Declare it constinit at namespace scope, so that it is ready however early the
// first call comes (the constant tables read settings while the program's globals
// are built).
//
// Building a profile can log, and the diagnostics writer reads its settings from the
// user profile when it is built. So the writer is built before the profile, outside
// every lock; and a call made on the building thread while the profile loads gets the
// profile as it stands (answering the callers' defaults until its file is bound)
// instead of waiting for itself. Other threads wait until the profile is complete.
#include <atomic>
#include <memory>
#include <mutex>

#include "foundation/Diagnostics.h"

template <typename Profile>
class ProfileInstance {
public:
    constexpr ProfileInstance() = default;
    ~ProfileInstance()
    {
        m_pReady.store(nullptr, std::memory_order_release);
        m_pProfile.reset();
    }
    ProfileInstance(const ProfileInstance&) = delete;
    ProfileInstance& operator=(const ProfileInstance&) = delete;

    Profile& Get()
    {
        if (Profile* ready = m_pReady.load(std::memory_order_acquire))
            return *ready;
        if (m_pBuilder.load(std::memory_order_acquire) == &t_threadTag)
            return *m_pBuilding;
        PrepareDiagnostics();
        std::lock_guard<std::mutex> guard(m_build);
        if (Profile* ready = m_pReady.load(std::memory_order_acquire))
            return *ready;
        m_pProfile = std::make_unique<Profile>();
        m_pBuilding = m_pProfile.get();
        m_pBuilder.store(&t_threadTag, std::memory_order_release);
        try {
            m_pProfile->Start();
        } catch (...) {
            // Whatever it got to, the profile answers with defaults where it has nothing.
            ReportAssert("Profile", __LINE__);
        }
        m_pBuilder.store(nullptr, std::memory_order_release);
        m_pReady.store(m_pProfile.get(), std::memory_order_release);
        return *m_pProfile;
    }

private:
    // Its address tells the threads apart.
    inline static thread_local char t_threadTag = 0;
    std::mutex m_build;
    std::atomic<Profile*> m_pReady{nullptr};
    std::atomic<const char*> m_pBuilder{nullptr}; // the building thread's tag
    Profile* m_pBuilding = nullptr;               // read only by the building thread
    std::unique_ptr<Profile> m_pProfile;
};
