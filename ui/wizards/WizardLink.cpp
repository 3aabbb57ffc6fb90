/*
 * Packs a link's two groups into routing words, keeping the low 16 bits of each group and the low
 * 8 of the kind.
 */
#include "ui/wizards/WizardLink.h"

WizardLink WizardLink::Make(uint32_t triggerGroup, uint32_t actionGroup, int32_t kind)
{
    const auto action = static_cast<uint8_t>(kind);
    WizardLink link;
    link.trigger = BigSceneType(static_cast<uint16_t>(triggerGroup), 0, 0, action);
    link.action = BigSceneType(static_cast<uint16_t>(actionGroup), 0, 0, action);
    return link;
}
