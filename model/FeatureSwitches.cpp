/*
 * Answers each question from the current user mode and option words, caching nothing.
 */
#include "model/FeatureSwitches.h"

#include "model/ApplicationState.h"
#include "model/SystemOptions.h"

namespace {

constexpr int kExperimentalOptionsWord = 2;
constexpr int kDialogPreferencesWord = 3;

} // namespace

bool FeatureSwitches::IsGroupDropWizardEnabled()
{
    // Both tests must pass: mode 0x3FFFFFF gives false even with the option bit set.
    return GetApplicationState().GetUserMode() >= kGroupDropWizardUserMode &&
           (GetSystemOptions().GetWord(kExperimentalOptionsWord) & kGroupDropWizardOption) != 0;
}

bool FeatureSwitches::UsesDefaultEventChoice()
{
    return (GetSystemOptions().GetWord(kDialogPreferencesWord) & kDefaultEventChoiceOption) != 0;
}
