#pragma once
// What the Light-over-Time view decides apart from its window: it turns a
// Light-over-Time routing entry's stored points into the "LoT" chart of its
// container and back, keeps the pending flag for edits not yet written, hands
// the chart's current point to the colour pickers and follows the entry's
// notifications. The window (LightOverTimeView) adapts it; main thread only.
#include <cstdint>
#include <string>
#include <vector>

#include "foundation/ColourValue.h"
#include "foundation/Observer.h"
#include "foundation/Subject.h"
#include "ui/charts/LoTChartOwner.h"

class CChartContainerModel;
class CLoTChart;
class CXEventBase;
class CXNode;
class ChartPoint;

// What the model asks of its window and of the pane around it.
class ILightOverTimeViewHost {
public:
    virtual ~ILightOverTimeViewHost() = default;
    // Repaints the chart at once.
    virtual void RepaintNow() = 0;
    // The pane's caption follows the entry shown.
    virtual void UpdatePaneCaption() = 0;
    // The pane re-reads its texts.
    virtual void FrameLanguageChange() = 0;
    // The reference the pickers know the view by (0 when it has none).
    virtual uint32_t PickerRef() = 0;
};

class CLightOverTimeViewModel : public CObserver, public ILoTChartOwner {
public:
    static constexpr int32_t kViewType = 56;
    static constexpr uint32_t kLineColour = 0xFF708090;
    static constexpr float kLineWidth = 2.0f;
    static constexpr uint32_t kCaptionText = 2629;
    static constexpr uint32_t kTimeAxisText = 2654;
    static constexpr uint32_t kLevelAxisText = 2653;
    // The stored level word of a point that keeps the previous level.
    static constexpr uint32_t kKeepLevel = 51202;
    static constexpr uint32_t kFullLevel = 51200;
    static constexpr uint32_t kLevelsPerPercent = 512;
    // The codes the view acts on.
    static constexpr uint32_t kCodeTransient = 0x1;
    static constexpr uint32_t kCodeLanguage = 0x20;
    static constexpr uint32_t kCodeRemoved = 0x80;

    CLightOverTimeViewModel(CChartContainerModel& container, ILightOverTimeViewHost* host);
    ~CLightOverTimeViewModel() override;

    // Nothing when the entry is the one shown; otherwise the entry's curve
    // replaces the chart and pending edits of the previous entry are dropped.
    void SetLoTNode(CXNode* node);
    CXNode* GetLoTNode() const { return m_pNode; }
    // The live entry shown, else null (under the global lock).
    CXEventBase* LiveEntry() const;

    // Builds the chart from the entry's stored points (two default points
    // without any); clears the pending flag.
    void GetPointsFromLoT();
    // Writes the chart's points to the entry. False when the entry took
    // nothing (gone, or more points than it holds); the refusal is told to
    // the user and the pending flag stays set. True clears the pending flag.
    bool SetPointsToLoT();
    // The flags and the start markers from the entry.
    void UpdateFromLoT();
    // The entry's start time in minutes (-1 resets it).
    void SetTime(double minutes) override;
    void ClearLoTView();
    // The container's colour kind, the current chart converted to it.
    void SetColourKind(uint8_t kind);
    // The pane caption: text 2629 and, for a live entry, its name and status.
    std::string GetDescription() const;

    // The pickers' view of the current point.
    int GetCurrentPoint(std::vector<ColourValue>& colours, uint16_t& level) const;
    void SetCurrentPointColour(const ColourValue& colour);
    // In per cent; a special level above 51200 as it stands.
    void SetCurrentPointLevel(double level);
    void SelectChartPoint(int index);
    // Tells the colour pickers about the current point.
    void OnChartPointChanged(bool intensityOnly) override;
    // The container changed a point (true) or asks the flag cleared.
    void SetDataChanged(bool changed) override { m_bPending = changed; }
    bool ConfirmDeleteLastPoint() override { return true; }

    // A preset replaces the chart; the entry stays the one shown. An
    // unreadable preset leaves the chart as it was.
    void LoadPresetFile(const std::string& path);
    // The chart as a preset (an empty path asks for one); the user hears
    // when nothing was saved.
    void SavePresetFile(const std::string& path);
    CSubject* GetPickerSubject() { return &m_Subject; }

    // The chart shown, null without.
    CLoTChart* GetLoTChart() const;
    int32_t GetChartIndex() const { return m_ChartIndex; }
    bool IsPending() const { return m_bPending; }
    void SetPending(bool pending) { m_bPending = pending; }
    bool IsStartDiffers() const { return m_bStartDiffers; }
    void SetStartDiffers(bool differs) { m_bStartDiffers = differs; }
    bool IsRepeatNotOneDay() const override { return m_bRepeatNotOneDay; }
    bool GetOptionFlag() const { return m_bOptionFlag; }
    bool HasDawnPoint() const { return m_bDawn; }
    bool HasDuskPoint() const { return m_bDusk; }

    // Today's dawn and dusk in minutes, as the conversions use them.
    static int32_t DawnMinutes();
    static int32_t DuskMinutes();
    // The conversions themselves, without an entry.
    static std::vector<ChartPoint> ChartPointsFromStored(const std::vector<struct LoTPoint>& stored, bool& dawn,
                                                         bool& dusk);
    static std::vector<struct LoTPoint> StoredFromChartPoints(const std::vector<ChartPoint>& points);

    void ObserverNotify(uint32_t low, uint32_t high, void* payload) override;
    void OnLanguageChange() override;

private:
    void ReadStartFlags(const CXEventBase& entry);
    void SetAxisNames();

    CChartContainerModel& m_Container;
    ILightOverTimeViewHost* m_pHost;
    CXNode* m_pNode = nullptr;
    int32_t m_ChartIndex = -1;
    bool m_bPending = false;
    bool m_bStartDiffers = false;
    bool m_bRepeatNotOneDay = false;
    bool m_bOptionFlag = false;
    bool m_bDawn = false;
    bool m_bDusk = false;
    CSubject m_Subject;
};
