#pragma once
// The main frame's following of the scenes recalled in the system: a system
// root's report of its last recalled scene becomes the scene views' scene
// while their filter is unlocked, or when the root forces it. The report
// arrives on the root's thread; the shared filter is changed on the main
// thread only, where the views read it.
#include <atomic>
#include <cstdint>

class CRecalledSceneFollower {
public:
    // On the reporting thread: true when the views follow the scene, and the
    // main thread is then to apply it.
    bool Take(uint32_t sceneWord, bool forced);
    // On the main thread: makes the scene taken the views' current scene, forced,
    // and filters by its group unless the filter is locked. True when the views
    // are to show the scene (the filter is not locked).
    bool Apply();

private:
    std::atomic<uint32_t> m_Scene{0xFFFFFFFF};
    std::atomic<bool> m_bTaken{false};
};
