#pragma once
// The colour pickers' headless fixture: a design from the program's own nodes
// (one line of fourteen luminaires, the sample's kinds twice over, with its
// control devices), whose root keeps every direct level its devices send; a
// frame and a Light-over-Time target that record what the pickers ask of
// them. "Sample luminaire 1.10", the line's second colour load, is made
// tunable white.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "devices/Device.h"
#include "foundation/ColourValue.h"
#include "foundation/Subject.h"
#include "system/SysXRoot.h"
#include "tests/support/TempFolder.h"
#include "ui/colour/LoTPickerTarget.h"
#include "ui/colour/PickerApplyTimer.h"
#include "ui/colour/PickerFrame.h"
#include "ui/colour/PickerViewModel.h"

namespace pickertest {

struct SentLevel {
    std::string device;
    uint16_t level = 0;
    uint64_t colour = 0; // the payload's colour word, 0 without one
    uint32_t data = 0;
    bool operator==(const SentLevel&) const = default;
};

// A design root that keeps the direct levels its devices send.
class RecordingRoot : public CSysXRoot {
public:
    RecordingRoot();
    void MessageIn(CXMsg& msg, uint8_t* replyBuffer) override;
    std::vector<SentLevel> sent;
};

class RecordingFrame : public IPickerFrame {
public:
    int32_t GetLiveApplicationMode() override { return liveMode; }
    int32_t GetLiveOperationFlag() override { return operationFlag; }
    bool IsSceneEditFlagSet() override { return editFlag; }
    void SetSceneEditFlag() override { editFlag = true; }
    uint16_t GetFilterFlags() override { return filterFlags; }
    void ClearFilterFlags(uint16_t bits) override { filterFlags = static_cast<uint16_t>(filterFlags & ~bits); }
    void SetCurrentScene(uint32_t sceneWord) override { currentScene = sceneWord; }
    void BroadcastViewChange(uint32_t kind, uint32_t) override { broadcasts.push_back(kind); }
    bool SetPaneTitle(int32_t paneId, const std::string& text) override
    {
        titles.emplace_back(paneId, text);
        return true;
    }
    int32_t AskTaskQuestion(const std::string& title, const std::string& content, uint32_t flags) override
    {
        questions.push_back({title, content, flags});
        return answer;
    }

    struct Question {
        std::string title;
        std::string content;
        uint32_t flags;
    };
    int32_t liveMode = 0;
    int32_t operationFlag = 0;
    bool editFlag = false;
    uint16_t filterFlags = 0;
    uint32_t currentScene = 0;
    std::vector<uint32_t> broadcasts;
    std::vector<std::pair<int32_t, std::string>> titles;
    std::vector<Question> questions;
    int32_t answer = 6;
};

// The apply timer, fired by the test.
class HandTimer : public IPickerApplyTimer {
public:
    void Start(uint32_t id, uint32_t milliseconds) override { starts.emplace_back(id, milliseconds); running = true; }
    void Kill(uint32_t) override { running = false; }
    std::vector<std::pair<uint32_t, uint32_t>> starts;
    bool running = false;
};

class CountingHooks : public CPickerViewModel::IHooks {
public:
    void ShowSelectionValue() override { ++shown; }
    void UpdatePaneTitle() override { ++titles; }
    void ReReadDeviceValue(CDevice& device) override { reread.push_back(&device); }
    int shown = 0;
    int titles = 0;
    std::vector<CDevice*> reread;
};

// A Light-over-Time view's chart as the pickers reach it.
class RecordingTarget : public ILoTPickerTarget {
public:
    RecordingTarget() { ref = LoTPickerTargets::Register(this); }
    ~RecordingTarget() override { LoTPickerTargets::Unregister(this); }

    int GetCurrentPoint(std::vector<ColourValue>& colours, uint16_t& level) override
    {
        colours = pointColours;
        level = pointLevel;
        return currentPoint;
    }
    void SetCurrentPointLevel(double level) override { calls.push_back("level " + std::to_string(level)); }
    void SetCurrentPointColour(const ColourValue& colour) override
    {
        calls.push_back("colour " + std::to_string(colour.GetWord()));
    }
    void OnChartPointChanged(bool full) override { calls.push_back(full ? "changed full" : "changed"); }
    void SelectChartPoint(int index) override { calls.push_back("select " + std::to_string(index)); }
    void SetChartCurrentPointColour(const ColourValue& colour) override
    {
        calls.push_back("chart colour " + std::to_string(colour.GetWord()));
    }
    CSubject* GetPickerSubject() override { return &subject; }

    uint32_t ref = 0;
    std::vector<ColourValue> pointColours;
    uint16_t pointLevel = 0;
    int currentPoint = 0;
    std::vector<std::string> calls;
    CSubject subject;
};

class PickerTestBed {
public:
    static constexpr const char* kDimmer = "Sample luminaire 1.6";
    static constexpr const char* kColour = "Sample luminaire 1.3";
    static constexpr const char* kTunableWhite = "Sample luminaire 1.10";
    static constexpr const char* kSensor = "Sample multisensor";

    PickerTestBed();
    ~PickerTestBed();

    CDevice* Device(const std::string& name) const;
    // The device's object reference (under the global lock).
    uint32_t Ref(const std::string& name) const;
    std::vector<uint32_t> Refs(const std::vector<std::string>& names) const;
    // The scene word of scene n of block 0 for every group, made the scene views' scene.
    static uint32_t ViewScene(uint8_t scene);

    TempFolder data{"tessary-pickers"};
    std::unique_ptr<RecordingRoot> root;
    RecordingFrame frame;
};

// A colour value of the kind with the first coordinate (x, or mirek for kind 0x20).
ColourValue Xy(double x, double y);
ColourValue Mirek(uint16_t mirek);
ColourValue IgnoreColour();

} // namespace pickertest
