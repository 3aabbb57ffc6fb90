/*
 * Hands a scene from the reporting thread to the main thread through two atomics that hold one
 * value, not a queue: a second Take before Apply replaces the first scene.
 */
#include "ui/shell/RecalledSceneFollower.h"

#include "ui/kit/SceneViewFilter.h"
#include "ui/kit/ViewManager.h"

bool CRecalledSceneFollower::Take(uint32_t sceneWord, bool forced)
{
    if (CViewManager::IsFilterLocked() && !forced)
        return false;
    // The scene goes in before the flag: the release store pairs with the acquire in Apply, so
    // whoever sees the flag also sees this scene or a newer one.
    m_Scene.store(sceneWord, std::memory_order_relaxed);
    m_bTaken.store(true, std::memory_order_release);
    return true;
}

bool CRecalledSceneFollower::Apply()
{
    if (m_bTaken.exchange(false, std::memory_order_acq_rel)) {
        const uint32_t scene = m_Scene.load(std::memory_order_relaxed);
        CViewManager::SetCurrentScene(scene, true);
        CViewManager::SetFilterFlags(SceneViewFilter::FilterByGroup, false);
    }
    return !CViewManager::IsFilterLocked();
}
