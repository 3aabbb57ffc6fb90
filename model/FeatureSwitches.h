#pragma once
// The switches of the system options that open the drop of a group on a group
// and the presence-sensor wizard, and that let a group dropped on a group take
// the default event without its wizard. Read without locks, any thread.
#include <cstdint>

class FeatureSwitches {
public:
    // The lowest user mode from which the group drop wizard can be on.
    static constexpr uint32_t kGroupDropWizardUserMode = 0x4000000;
    // Bit 0 of the experimental options word.
    static constexpr uint32_t kGroupDropWizardOption = 0x1;
    // Bit 1 of the dialog preferences word.
    static constexpr uint32_t kDefaultEventChoiceOption = 0x2;

    // The user mode is at least kGroupDropWizardUserMode and the option is on.
    static bool IsGroupDropWizardEnabled();
    static bool UsesDefaultEventChoice();
};
