#pragma once
// What the identify view decides, without its window: the subject, the grid
// items and their visibility, one identification step and what it sends,
// cancelling, the timer (on the platform timers) and applying the "Group"
// and "Name" items. The view state and kind are the grid views' shared ones.
// Main thread; the timer's callback goes through the post hook when one is set.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/TimerService.h"
#include "ui/grids/CustomItemButton.h"
#include "ui/properties/XTPPropertyGridItem.h"
#include "ui/properties/XTPPropertyGridItemBool.h"
#include "ui/properties/XTPPropertyGridItemEnum.h"

class CXNode;

class CIdentifyViewModel {
public:
    using Post = std::function<void(std::function<void()>)>;

    CIdentifyViewModel();
    ~CIdentifyViewModel();
    CIdentifyViewModel(const CIdentifyViewModel&) = delete;
    CIdentifyViewModel& operator=(const CIdentifyViewModel&) = delete;

    // Timer callbacks run on the timers' thread: the hook moves them to the
    // view's thread. Without one they run where they fire (tests).
    void SetPost(Post post) { m_Post = std::move(post); }
    // Called after anything the view shows has changed.
    void SetRepaint(std::function<void()> repaint) { m_Repaint = std::move(repaint); }

    void SetNode(CXNode* node, bool force);
    void StopIdentify();
    void CancelToggling();
    void ToggleIdentifyItem(CXNode* node);
    void RefreshDevice();
    void OnGridNotifyHelper(CXTPPropertyGridItem* item, uint32_t id);
    // The device item's value and the buttons' captions from the language table.
    void ApplyLanguageTexts();
    // The items shown for the present kind and state.
    void ApplyItemVisibility();

    CXNode* GetNode() const { return m_pNode; }
    // The device item's caption: the subject's name.
    const std::string& GetDeviceName() const { return m_DeviceName; }
    int32_t GetIconIndex() const { return m_IconIndex; }
    int32_t GetRate() const { return m_Rate; }
    bool GetRelays() const { return m_Relays != 0; }
    bool IsTimerRunning() const { return m_TimerId != 0; }

    const std::vector<std::unique_ptr<CXTPPropertyGridItem>>& Categories() const { return m_Categories; }
    CXTPPropertyGridItem* DeviceItem() const { return m_pDevice; }
    CXTPPropertyGridItem* StyleCategory() const { return m_pStyle; }
    CXTPPropertyGridItem* SettingsCategory() const { return m_pSettings; }
    CXTPPropertyGridItem* GroupItem() const { return m_pGroup; }
    CXTPPropertyGridItem* NameItem() const { return m_pName; }
    CXTPPropertyGridItemEnum* RateItem() const { return m_pRate; }
    CXTPPropertyGridItemBool* RelaysItem() const { return m_pRelays; }
    // The style button of the id; null for any other id.
    CCustomItemButton* Button(uint32_t id) const;

private:
    void BuildItems();
    void RestartTimer();
    void StopTimer();
    void OnTimer(uint64_t generation);
    void Repaint();
    void SetDeviceText(uint32_t textId);
    void RememberLevel(CXNode* load);
    void SendScene(CXNode* node, uint16_t scene);
    // The children of a line, or none (reported) when the parent holds no list.
    std::vector<CXNode*> ChildLoads(CXNode* parent);
    void ApplyGroupAndName();

    std::vector<std::unique_ptr<CXTPPropertyGridItem>> m_Categories;
    CXNode* m_pNode = nullptr; // not owned: checked against the node registry before use
    int32_t m_IconIndex = -1;
    CXTPPropertyGridItem* m_pDevice = nullptr;
    CXTPPropertyGridItem* m_pStyle = nullptr;
    CXTPPropertyGridItem* m_pSettings = nullptr;
    CXTPPropertyGridItem* m_pGroup = nullptr;
    CXTPPropertyGridItem* m_pName = nullptr;
    CXTPPropertyGridItemEnum* m_pRate = nullptr;
    CXTPPropertyGridItemBool* m_pRelays = nullptr;
    std::array<CCustomItemButton*, 9> m_Buttons{};
    uint32_t m_DeviceTextId = 0;
    std::string m_DeviceName;
    int32_t m_ChildAddress = 0;
    int32_t m_Rate;
    int32_t m_Relays = 0;
    platform::TimerId m_TimerId = 0;
    // A timer that fired after it was replaced or stopped does nothing.
    uint64_t m_TimerGeneration = 0;
    std::shared_ptr<bool> m_Alive = std::make_shared<bool>(true);
    Post m_Post;
    std::function<void()> m_Repaint;
};
