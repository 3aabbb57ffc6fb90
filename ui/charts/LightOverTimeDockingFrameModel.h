#pragma once
// What the Light-over-Time pane decides apart from its window: which toolbar
// commands are enabled and checked, the colour-kind choice, the preset list,
// the question before pending edits are lost and what each toolbar command
// does to the view and its chart container. The pane (LightOverTimeDockingFrame)
// adapts it. Main thread only.
#include <cstdint>
#include <string>
#include <vector>

class CLightOverTimeViewModel;
class CChartContainerModel;
class CXNode;

// What the model asks of the pane's window.
class ILightOverTimeDockingFrameHost {
public:
    virtual ~ILightOverTimeDockingFrameHost() = default;
    // The colour-kind combo box selects that entry (-1 none).
    virtual void ShowColourKindIndex(int index) = 0;
    // The preset combo box lists these entries, none selected.
    virtual void ShowPresetEntries(const std::vector<std::string>& entries) = 0;
    // The open dialog for a preset file, starting in folder; false when cancelled.
    virtual bool ChoosePresetFile(const std::string& folder, std::string& path) = 0;
    // The chart and its data label show the container's state again.
    virtual void RefreshChart() = 0;
};

class CLightOverTimeDockingFrameModel {
public:
    static constexpr int32_t kPaneId = 51472;
    // The toolbar's command ids.
    enum Command : int32_t {
        kApply = 52883,
        kRevert = 52884,
        kColourKindLabel = 52933,
        kColourKind = 52930,
        kPresetLabel = 52931,
        kPresets = 52932,
        kLock = 52935,
        kLink = 52934,
        kSpaceByColour = 52944,
        kSpaceInTime = 52945,
        kPickRange = 52946,
        kMoveMode2 = 52950,
        kMoveMode1 = 52951,
        kAddPoint = 52942,
        kDeletePoint = 52943,
        kResetStart = 52947,
        kZoomIn = 52937,
        kZoomBack = 52938,
        kZoomReset = 52939,
        kPanLeft = 52940,
        kPanRight = 52941,
    };
    // Language texts of the pane.
    static constexpr uint32_t kColourKindLabelText = 2646;
    static constexpr uint32_t kPresetLabelText = 2638;
    static constexpr uint32_t kColourKindTexts[3] = {2635, 2636, 2637};
    static constexpr uint32_t kSavePresetText = 3154;
    static constexpr uint32_t kLoadPresetText = 3153;
    static constexpr uint32_t kPresetDialogTitle = 3155;
    static constexpr uint32_t kAskApplyTitle = 2632;
    static constexpr uint32_t kAskApplyInstruction = 2633;
    static constexpr uint32_t kAskApplyContent = 2634;
    static constexpr uint32_t kApplyButtonText = 1515;
    static constexpr uint32_t kDiscardButtonText = 1513;
    static constexpr uint32_t kSpacingTitle = 2807;
    static constexpr uint32_t kSpacingInstruction = 2810;
    static constexpr uint32_t kSpacingByColourContent = 2809;
    static constexpr uint32_t kSpacingInTimeContent = 2808;

    struct CommandState {
        bool enabled = false;
        bool checked = false;
    };

    CLightOverTimeDockingFrameModel(CLightOverTimeViewModel& view, CChartContainerModel& container,
                                    ILightOverTimeDockingFrameHost* host);

    // The update handler's answer for a command.
    CommandState GetCommandState(int32_t id);
    // Runs a toolbar button's command; false for an id that is no button.
    bool RunCommand(int32_t id);

    // The routing view's calls (SetLoTNode under the global lock).
    void SetLoTNode(CXNode* node);
    void ConfirmPendingChanges();
    void ClearLoTView();
    // The routing view selected node: another Light-over-Time entry is shown
    // after the question about pending edits; any other entry clears the view
    // unasked. Takes the global lock after the question.
    void OnRoutingEntrySelected(CXNode* node);
    // The id of the pressed button: 1 apply, 2 discard.
    int32_t AskApplyChanges(uint32_t titleText);

    // Colour kinds 16, 32, 255 are the combo box's entries 0, 1, 2.
    static int ComboIndexOfKind(uint32_t kind);
    static int KindOfComboIndex(int index);
    void SelectColourKind(uint32_t kind);
    // The user chose entry index of the colour-kind combo box.
    void OnColourKindChosen(int index);

    // The presets' folder: the common application-data folder + "/Brenik/Presets"
    // (the developers' copy while a debugger runs); empty without a common folder.
    static std::string PresetFolder();
    // A preset file's name up to its first ".json".
    static std::string PresetDisplayName(const std::string& fileName);
    // Lists the folder's presets, then the save and load entries.
    void FillPresetList(const std::string& folder);
    void FillPresetList() { FillPresetList(PresetFolder()); }
    const std::vector<std::string>& GetPresetEntries() const { return m_PresetEntries; }
    const std::vector<std::string>& GetPresetPaths() const { return m_PresetPaths; }
    // The user chose entry index of the preset combo box.
    void OnPresetChosen(int index);

private:
    bool HasEntry() const;
    // Asks the spacing question; true on Yes.
    bool AskSpacing(uint32_t contentText) const;
    void Space(bool byColour);
    void LoadPreset(const std::string& path);

    CLightOverTimeViewModel& m_View;
    CChartContainerModel& m_Container;
    ILightOverTimeDockingFrameHost* m_pHost;
    std::vector<std::string> m_PresetEntries;
    std::vector<std::string> m_PresetPaths;
    std::string m_LastPresetFile;
};
