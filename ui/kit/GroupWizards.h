#pragma once
// The configuration wizards as the groups list and the drop rules start them:
// one modal run of a wizard over the selected groups, and the choice of the
// wizard-selection dialog. The wizards install their implementation; until
// then the stand-in logs that they are not there and answers Cancel, and
// configures a drop wizard with one entry from the first group to the last.
#include <cstdint>
#include <string>
#include <vector>

// One routing entry the event wizard asks its starter to create.
struct WizardResult {
    uint32_t trigger;          // scene word of the trigger (BigSceneType)
    uint32_t action;           // scene word of the action
    int32_t conditionRef = -1; // -1: no condition
    std::string name;          // empty: the entry keeps its default name
};

class IGroupWizards {
public:
    virtual ~IGroupWizards() = default;
    // Configures the wizard of the type (0 event wizard over groups, 1 sensor
    // dropped on a group, 2 group dropped on a group, 3 room partition, 4
    // stairwell, 5 corridor) with the start value (the routing kind, 123 for
    // none) and the selected groups, and runs it modally under the title. The
    // event wizards append what is to be created to results. False: cancelled.
    virtual bool RunWizard(int type, int startValue, const std::vector<uint32_t>& groups,
                           std::vector<WizardResult>& results, const std::string& title) = 0;
    // The drop wizards, type 1 (a presence sensor dropped on group objects[0],
    // from page 4) and type 2 (group objects[0] dropped on group objects[1],
    // from page 2): configuring one fills entries with the routing entries it
    // proposes, so that a drop may create them without showing it.
    virtual void ConfigureDropWizard(int type, int startPage, const std::vector<uint32_t>& objects,
                                     std::vector<WizardResult>& entries) = 0;
    // Shows the configured drop wizard modally under the title; the user may
    // change the entries. False: cancelled.
    virtual bool RunDropWizard(int type, const std::string& title, std::vector<WizardResult>& entries) = 0;
    // The wizard-selection dialog, started with the choice preset: after OK 0
    // room partition, 1 stairwell, 2 corridor (or the preset, unchanged); -1
    // for Cancel.
    virtual int SelectWizard(int preset) = 0;
};

// The installed implementation, or the stand-in.
IGroupWizards& GetGroupWizards();
// Installs the implementation (null goes back to the stand-in).
void SetGroupWizards(IGroupWizards* wizards);
