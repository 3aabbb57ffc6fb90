#pragma once
// The first page of an area wizard: a text and an animated picture. Shown,
// it wants Next only and the picture drawn; Next stops the picture where the
// wizard's intro says so.
#include <cstdint>

#include "ui/wizards/WizardPageState.h"

class CWizardIntroState : public CWizardPageState {
public:
    struct Look {
        uint32_t textId;
        uint32_t pictureId; // a "GIF" resource
        bool stopsOnNext;
    };

    CWizardIntroState(WizardPageKind kind, CWizard& wizard, Look look);

    void OnSetActive() override;
    int OnWizardNext() override;

    const Look& GetLook() const { return m_Look; }
    // Whether the picture should be animating now.
    bool IsDrawing() const { return m_bDrawing; }

private:
    Look m_Look;
    bool m_bDrawing = false;
};
