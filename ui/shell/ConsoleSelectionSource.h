#pragma once
// The diagnostics console pane as a source of the properties pane: once the
// user turns to the console (a click into it, or the keyboard's focus), it
// hands over the diagnostics node, whose settings the properties pane then
// shows and edits.
#include <QObject>

#include <functional>
#include <vector>

#include "ui/properties/PropertiesSelectionSource.h"

class CConsoleDockingFrame;
class CXNode;

class CConsoleSelectionSource : public QObject, public IPropertiesSelectionSource {
public:
    // The source asks to become the properties pane's.
    using ActivatedHook = std::function<void(CConsoleSelectionSource& source)>;

    // Watches the frame and its console view; the frame owns the source.
    explicit CConsoleSelectionSource(CConsoleDockingFrame& frame);

    void SetActivatedHook(ActivatedHook hook) { m_Activated = std::move(hook); }
    // The diagnostics node: the process-wide diagnostics reader.
    std::vector<CXNode*> GetSelection() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    ActivatedHook m_Activated;
};
