#pragma once
// The Light-over-Time pane as a selection source of the properties view: its
// selection is the routing entry the pane shows, while that entry lives. The
// pane stands below the properties view, so the frame keeps this source for it.
// Main thread.
#include <QPointer>

#include <vector>

#include "ui/properties/PropertiesSelectionSource.h"

class CLightOverTimeDockingFrame;

class CLoTSelectionSource final : public IPropertiesSelectionSource {
public:
    // The pane whose entry is the selection; none gives an empty selection.
    void SetFrame(CLightOverTimeDockingFrame* frame);
    CLightOverTimeDockingFrame* Frame() const;

    // The entry shown, or nothing when the pane shows none or it is gone.
    std::vector<CXNode*> GetSelection() override;

private:
    QPointer<CLightOverTimeDockingFrame> m_pFrame;
};
