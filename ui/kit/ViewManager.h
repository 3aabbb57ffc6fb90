#pragma once
// CViewManager: what the two scene views (the scene table and the channel
// graph) share beside their window base. Its static operations change the
// shared filter (SceneViewFilter) and announce the change on the subject of the
// local node's groups container: code 4 when the filter changed, 16 when the
// scene context changed. An instance holds the view's column objects (the
// devices shown, in column order) and the scene edit helpers both views use.
// Qt-free; the question at the end of a scene edit goes through the prompter
// the shell installs.
#include <cstdint>
#include <string>
#include <vector>

#include "foundation/ColourValue.h"
#include "model/ChannelFilter.h"

class CXNode;
class CDevice;

class CViewManager {
public:
    static constexpr uint32_t kFilterChanged = 4;
    static constexpr uint32_t kSceneChanged = 16;
    // Task-dialog answers of the end of a scene edit.
    static constexpr int32_t kAnswerStore = 6;
    static constexpr int32_t kAnswerDiscard = 7;
    static constexpr int32_t kAnswerCancel = 2;

    // What the end of a scene edit asks the user; the shell installs it.
    class IEditPrompter {
    public:
        virtual ~IEditPrompter() = default;
        // Store (6), discard (7) or, only when allowCancel, cancel (2).
        virtual int32_t AskStoreSceneEdits(bool allowCancel) = 0;
        // Some devices refused the stored levels.
        virtual void WarnSceneStoreFailed() = 0;
    };
    static void SetEditPrompter(IEditPrompter* prompter);
    static IEditPrompter* GetEditPrompter();

    CViewManager();
    virtual ~CViewManager();
    CViewManager(const CViewManager&) = delete;
    CViewManager& operator=(const CViewManager&) = delete;

    // ---- The view's operations (the views override them) ----------------------
    virtual void ClearVector() = 0;
    virtual void SetViewNode(CXNode* /*node*/) {}
    virtual void RebuildView(bool /*force*/) {}
    virtual void DisplayScene(uint32_t sceneWord, bool force) = 0;
    virtual void GetColumnName(uint32_t index, std::string& text);
    virtual CXNode* GetColumnObject(uint32_t index);
    // word: the scene the caller moves to (null or kNoScene: none). False
    // when the user cancelled; the scene edit then goes on.
    virtual bool TriggerEndEditState(const uint32_t* word, bool keepSameScene, bool allowCancel, bool noPrompt,
                                     int32_t defaultAnswer);
    virtual void FinishEdit(bool /*apply*/, bool /*endEditorFirst*/) {}
    virtual void FinishInPlaceEdit(bool /*apply*/, bool /*endEditorFirst*/) {}
    virtual bool IsDuringEdit() { return false; }
    virtual bool IsEditContentChanged() { return false; }
    virtual void CancelInPlaceEdit() {}

    // ---- The shared filter ------------------------------------------------------
    static uint16_t GetFilterFlags();
    static bool IsFilterLocked();
    static void SetFilterFlags(uint16_t bits, bool force);
    static void ClearFilterFlags(uint16_t bits, bool force);
    static void ToggleFilterFlags(uint16_t bits, bool force);
    static void SetCurrentScene(uint32_t sceneWord, bool force);
    static void SetGroupToFilterBy(uint16_t group, bool force);
    static void SetFilterNode(CXNode* node);
    static void ToggleFilterLock();
    static void BroadcastViewChange(uint32_t kind, uint32_t value);
    static void BeginEditState(uint32_t sceneWord);

    // ---- Columns ----------------------------------------------------------------
    uint16_t GetColumnCount() const { return static_cast<uint16_t>(m_ColumnCount); }
    void BuildColumns(CXNode* node, ChannelFilter filterCopy, bool onlyWithLevel);
    uint16_t GetColumnSceneLevel(uint32_t index, uint32_t sceneWord, ColourValue& colour, uint32_t& status,
                                 bool noPending);
    void SetColumnSceneLevel(uint32_t index, uint32_t sceneWord, uint16_t level, const ColourValue& colour,
                             bool force);
    void SendColumnLevel(uint32_t index, uint16_t level, const ColourValue& colour);
    static bool IsColumnUsable(const CXNode* node);
    uint32_t GetColumnStatusFlags(uint32_t index);
    uint16_t GetColumnOutputLevel(uint32_t index, ColourValue& colour, uint32_t& status);
    void GetColumnTypeName(uint32_t index, std::string& text);
    void GetColumnIdText(uint32_t index, std::string& text);
    void GetColumnParentIdText(uint32_t index, std::string& text);
    uint32_t GetColumnRouterAddress(uint32_t index);

    // ---- Scene texts and edits ----------------------------------------------------
    static void GetSceneText(uint32_t sceneWord, std::string& text);
    static void GetSceneLabel(uint32_t sceneWord, const ChannelFilter& filterCopy, bool groupText, bool sceneText,
                              std::string& text);
    static bool IsSceneAvailable(uint32_t sceneWord);
    void DiscardSceneEdits();
    bool HasPendingSceneEdits();

protected:
    // The column's device, or null when the column holds none.
    CDevice* GetColumnDevice(uint32_t index);

    std::vector<CXNode*> m_ColumnObjects; // not owned; checked on every access
    uint32_t m_ColumnCount = 0;
};
