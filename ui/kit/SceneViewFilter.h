#pragma once
// The scene views' shared filter: which group, node and scene the scene table
// and the channel graph show, and whether a scene edit runs. One process-wide
// record of plain data, written on the user-interface thread; the trees, the
// groups list, the pickers and the main frame read and write it as well.
//
// The scene context is the devices' current view scene word
// (GetCurrentViewScene), so the device models that compare scene words with it
// on model threads read the one word the views write.
#include <atomic>
#include <cstdint>

#include "model/ChannelFilter.h"

class CXNode;

struct SceneViewFilter {
    static constexpr uint16_t FilterByGroup = ChannelFilter::FilterByGroup;
    static constexpr uint16_t FilterByNode = ChannelFilter::FilterByNode;
    static constexpr uint32_t kNoFamily = ChannelFilter::kNoFamily;
    static constexpr uint32_t kNoScene = ChannelFilter::kNoScene;

    // ---- The record --------------------------------------------------------------
    static inline uint16_t filterFlags = 0;
    static inline uint32_t filterNodeKind = kNoFamily;
    static inline uint8_t groupOnly = 0;
    static inline uint8_t editing = 0;
    static inline CXNode* filterNode = nullptr;
    static uint32_t GetSceneContext();
    static void SetSceneContext(uint32_t sceneWord);
    // Starts or ends the scene edit: editing, and the node core's edit-state
    // flag that holds back fixed-light and constant-light recalls meanwhile.
    static void SetEditing(bool on);

    // While set the filter setters ignore unforced changes and the main frame
    // stops following recalled scenes; the frame reads it on the thread of a
    // root's report.
    static inline std::atomic<uint8_t> filterLocked{1};
    // Set by every setter; each view takes and clears its own byte before it
    // rebuilds its columns.
    static inline uint8_t tableDirty = 0;
    static inline uint8_t graphDirty = 0;

    // The filter node is set, still registered and a device (address level 4).
    static bool IsValid();
    // The filter node when FilterByNode is set and there is one, else the
    // application root; not checked against the registry.
    static CXNode* GetNodeOrRoot();
    // A copy of the record for a channel walk.
    static ChannelFilter Copy(bool onlyWithLevel = false);
};
