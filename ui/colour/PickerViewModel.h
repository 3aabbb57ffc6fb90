#pragma once
// What every colour picker pane shares, without Qt: the selection it edits
// (devices by object reference, or a Light-over-Time view by its target
// reference), the value it shows, and the writes of a picked value back to
// the devices' live output, to the scene being edited or to the current
// chart point. Writes are spaced by a 200 ms one-shot timer: the first goes
// out at once, later ones in the window are folded into one write when the
// timer fires. The model is the pane's observer: model threads only record
// codes (and the device-changed flag); the pump's call does the work on the
// main thread.
#include <atomic>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "foundation/ColourValue.h"
#include "foundation/Observer.h"
#include "ui/colour/GamutBoundary.h"

class CXNode;
class CDevice;
class IPickerApplyTimer;

class CPickerViewModel : public CObserver {
public:
    enum PaneKind : uint8_t { kIntensityPane, kChromaticityPane, kColourTemperaturePane };

    static constexpr uint16_t kViewTypeChromaticity = 50;
    static constexpr uint16_t kViewTypeColourTemperature = 51;
    static constexpr uint16_t kViewTypeIntensity = 52;
    static constexpr int32_t kIntensityPaneId = 51448;
    static constexpr int32_t kChromaticityPaneId = 51449;
    static constexpr int32_t kColourTemperaturePaneId = 51450;
    static constexpr uint32_t kApplyTimerId = 1200;
    static constexpr uint32_t kApplyMilliseconds = 200;
    static constexpr uint32_t kNoSceneWord = 0xFFFFFFFF;
    static constexpr uint32_t kCaptionText = 120;  // nothing to edit
    static constexpr uint32_t kSendData = 15;       // the data word of a picker's level message
    // Point index of NotifyObserved: leave the chart's current point, or write
    // the colour to it and republish it.
    static constexpr int kKeepPoint = -1;
    static constexpr int kWriteCurrentPoint = -2;
    // The notification codes the pane follows.
    static constexpr uint32_t kCodeDevice = 0x4;
    static constexpr uint32_t kCodeLevel = 0x8;
    static constexpr uint32_t kCodeColour = 0x4000000;

    // What the pane's window does when the model has news; the pane's window implements it.
    class IHooks {
    public:
        virtual ~IHooks() = default;
        // Show the selection's value (or the caption when there is nothing to edit).
        virtual void ShowSelectionValue() = 0;
        virtual void UpdatePaneTitle() = 0;
        // The pane's device changed: read its value again. Called under the
        // global system lock and the observer's lock; the device is registered.
        virtual void ReReadDeviceValue(CDevice& device) = 0;
    };

    explicit CPickerViewModel(PaneKind kind);
    ~CPickerViewModel() override;

    void SetHooks(IHooks* hooks) { m_pHooks = hooks; }
    void SetApplyTimer(IPickerApplyTimer* timer) { m_pTimer = timer; }

    // ---- The selection --------------------------------------------------------------
    // Detaches from everything followed; with a node, follows its subject.
    void SetObservedNode(CXNode* node);
    CXNode* GetObservedNode() const { return m_pObservedNode; }
    // Takes a new selection: object references of nodes or Light-over-Time
    // targets, the scene the scene views show and the colour type wanted.
    void SetPickerObjRefs(const std::vector<uint32_t>& refs, uint32_t sceneWord, int colourType);
    // False when both equal what is stored.
    virtual bool SetLoTAttachment(bool sceneEditMode, int lotSource);

    // ---- Writes ---------------------------------------------------------------------
    // A picked value to the selection (kKeepPoint, kWriteCurrentPoint or a chart point index).
    void NotifyObserved(uint16_t level, bool hasLevel, const ColourValue& colour, bool hasColour, int source,
                        int pointIndex);
    // The apply timer fired.
    void OnTimer(uint32_t id);

    // ---- CObserver --------------------------------------------------------------------
    void ObserverNotify(uint32_t low, uint32_t high, void* payload) override;
    void OnLanguageChange() override;
    // The observer lock's hint of this pane's notifications.
    const char* ObserverHint() const;

    // ---- The state the pane shows -------------------------------------------------------
    PaneKind GetPaneKind() const { return m_Kind; }
    bool IsIntensityPane() const { return m_Kind == kIntensityPane; }
    uint16_t GetViewType() const;
    int32_t GetPaneId() const;
    bool IsSelectionUsable() const { return m_bSelectionUsable; }
    bool IsSelectionEmpty() const { return m_bSelectionEmpty; }
    int GetColourType() const { return m_ColourType; }
    uint32_t GetDeviceRef() const { return m_DeviceRef; }
    uint16_t GetLevel() const { return m_Level; }
    void SetLevel(uint16_t level) { m_Level = level; }
    const ColourValue& GetColourValue() const { return m_ColourValue; }
    void SetColourValue(const ColourValue& colour) { m_ColourValue = colour; }
    bool IsSceneEditMode() const { return m_bSceneEditMode; }
    int GetLoTSource() const { return m_LoTSource; }
    uint32_t GetSceneWord() const { return m_SceneWord; }
    const std::vector<ColourValue>& GetChartPointColours() const { return m_ChartPointColours; }
    int GetCurrentChartPoint() const { return m_CurrentChartPoint; }
    const DevicePrimaries& GetColourInfo() const { return m_ColourInfo; }
    double GetMirekMin() const { return m_MirekMin; }
    double GetMirekMax() const { return m_MirekMax; }
    bool IsEnabled() const { return m_bEnabled; }
    void SetEnabled(bool enabled) { m_bEnabled = enabled; }
    bool IsTimerRunning() const { return m_bTimerRunning; }
    bool HasPendingLevel() const { return m_bPendingLevel; }
    bool HasPendingColour() const { return m_bPendingColour; }
    // Whether the selection's first entry is a Light-over-Time target.
    bool IsLoTSelection() const { return m_bLoTSelection; }
    // The device's value as the pane shows it: its scene value of the pane's
    // scene in scene-edit mode, else its live level and colour. Under the
    // global system lock.
    void ReadDeviceValue(const CDevice& device);
    // The set device-changed flag, cleared (main thread, the pump).
    bool TakeDeviceChanged();

private:
    struct Entry {
        uint32_t ref = 0;
        bool view = false; // added as a Light-over-Time target
    };
    void ChooseDevice(CDevice& device, uint32_t sceneWord);
    void WriteEntries(const std::vector<Entry>& entries, uint16_t level, bool hasLevel, const ColourValue& colour,
                      bool hasColour, int pointIndex);
    void DetachFromTargets();

    PaneKind m_Kind;
    IHooks* m_pHooks = nullptr;
    IPickerApplyTimer* m_pTimer = nullptr;
    CXNode* m_pObservedNode = nullptr;
    std::vector<Entry> m_Entries; // under the observer's lock
    uint16_t m_PendingLevel = 0;
    bool m_bPendingLevel = false;
    ColourValue m_PendingColour;
    bool m_bPendingColour = false;
    std::atomic<bool> m_bTimerRunning{false}; // read by notifying threads
    bool m_bSelectionUsable = false;
    bool m_bSelectionEmpty = true;
    bool m_bLoTSelection = false;
    int m_ColourType = 0;
    std::atomic<uint32_t> m_DeviceRef{0}; // read by notifying threads
    uint16_t m_Level = 0;
    bool m_bSceneEditMode = true;
    int m_LoTSource = 0;
    uint32_t m_SceneWord = kNoSceneWord;
    ColourValue m_ColourValue;
    std::vector<ColourValue> m_ChartPointColours;
    int m_CurrentChartPoint = -1;
    DevicePrimaries m_ColourInfo{};
    double m_MirekMin = std::numeric_limits<double>::quiet_NaN();
    double m_MirekMax = std::numeric_limits<double>::quiet_NaN();
    bool m_bEnabled = true;
    bool m_bDeviceChanged = false; // under the observer's lock
};
