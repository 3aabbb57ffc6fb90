#pragma once
// The diagnostics console pane's window. Until the console view itself is
// built it shows the pane's title; it already offers what the console works
// by: the diagnostics node, whose settings the properties pane shows and edits
// once the user turns to this pane (a click, or the keyboard's focus).
#include <QWidget>

#include <functional>
#include <vector>

#include "ui/properties/PropertiesSelectionSource.h"

class CXNode;
class QLabel;

class CConsoleDockingFrame : public QWidget, public IPropertiesSelectionSource {
public:
    static constexpr int kPaneId = 51471;
    // The window asks to become the source of the properties pane.
    using ActivatedHook = std::function<void(CConsoleDockingFrame& frame)>;

    explicit CConsoleDockingFrame(QWidget* parent = nullptr);
    ~CConsoleDockingFrame() override;

    void SetActivatedHook(ActivatedHook hook) { m_Activated = std::move(hook); }
    // The diagnostics node: the process-wide diagnostics reader.
    std::vector<CXNode*> GetSelection() override;

protected:
    void focusInEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void Activated();

    QLabel* m_pTitle = nullptr;
    ActivatedHook m_Activated;
};
