#pragma once
// What the status bar shows: the progress caption and bar from the progress
// record, and the texts of the mode panes. The frame's status bar only puts
// these on screen.
#include <cstdint>
#include <optional>
#include <string>

#include "foundation/tables/ProgressStateNames.h"

class CProgressInfo;

class StatusBarIndicators {
public:
    // Pane ids of the status bar.
    static constexpr int kCaptionPane = 161;
    static constexpr int kBarPane = 162;
    static constexpr int kAddressPane = 163;
    static constexpr int kOptionPane = 164;
    static constexpr int kConnectionPane = 165;
    static constexpr int kApplicationModePane = 166;
    static constexpr int kOperationPane = 167;

    static constexpr uint32_t kCountersType = 1494;
    static constexpr uint32_t kCountersUserMode = 0x8000000;

    struct ProgressFigures {
        uint32_t type = 0;
        std::string typeCaption;
        uint32_t value = 0;
        uint32_t limit = 0;
        uint32_t counter1 = 0;
        uint32_t counter2 = 0;
    };
    // The caption of a running progress: with its counters when Ctrl and
    // Shift are held or at user mode 0x8000000 or higher.
    static std::string ProgressCaption(const ProgressFigures& figures, bool ctrlAndShift, uint32_t userMode);
    static ProgressFigures FiguresOf(const CProgressInfo& record);
    // The caption given to a new bar: "Progress..." when the type has none.
    static std::string BarCaption(const std::string& typeCaption);

    // What the bar does for a state of the record.
    struct ProgressStep {
        bool showBar = false;       // make the bar when missing
        bool startWatchdog = false; // PS_Start
        bool stopWatchdog = false;  // PS_Finish
        bool setRange = false;      // 0..limit
        bool setPosition = false;
        uint32_t position = 0;
        bool nextIncrement = false; // the record moves on to PS_Increment
        bool removeBar = false;     // at once (idle) or after the finish pause
        bool finishPause = false;   // the bar stays at the limit for a moment first
        bool caption = false;       // refresh the caption
    };
    static ProgressStep StepFor(ProgressState state, uint32_t value, uint32_t limit);

    struct ModeInputs {
        bool online = false;
        int32_t liveApplicationMode = 0;
        int32_t liveOperationFlag = 0;
        bool standAlone = false;
        uint32_t localAddress = 0; // IPv4, first byte highest
        bool showSerialLine = false;
        std::string serialLineLabel;
        bool runTimeOptionMarker = false;
    };
    struct ModeTexts {
        std::optional<std::string> address;         // unset: left as it is
        std::string option;
        std::string connection;
        std::optional<std::string> applicationMode; // unset: left as it is
        std::string operation;
    };
    static ModeTexts ModeIndicators(const ModeInputs& inputs);
};
