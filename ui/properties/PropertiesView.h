#pragma once
// The properties pane: the properties of the nodes selected in the window
// that last reported a selection, as a two-column tree of categories and
// items, edited in place and written to the nodes by the apply worker. The
// decisions live in the view model, the rebuild throttle and the worker;
// this class only shows them and routes the user's commands.
#include <QTimer>

#include <cstdint>
#include <memory>
#include <string>

#include "ui/kit/BrenikView.h"
#include "ui/properties/PropertiesApplyWorker.h"
#include "ui/properties/PropertiesRebuildThrottle.h"
#include "ui/properties/PropertiesSelectionSource.h"
#include "ui/properties/PropertiesViewModel.h"

class QLineEdit;
class QTreeWidget;
class QTreeWidgetItem;

class CPropertiesView : public CBrenikView {
public:
    static constexpr int32_t kPaneId = 51446;
    static constexpr int32_t kApplyCommand = 52883;
    static constexpr int32_t kRevertCommand = 52884;
    static constexpr int32_t kCopyCommand = 52880;

    explicit CPropertiesView(IPropertiesSelectionSource* source = nullptr, QWidget* parent = nullptr);
    ~CPropertiesView() override;

    // The source's selection is to be shown; the first two requests after a
    // quiet spell are served at once, later ones when the interval has passed.
    // With confirm, pending edits are first offered for applying.
    bool ScheduleRebuild(IPropertiesSelectionSource* source, bool rebuildNodes, bool confirm);
    // The source is going away.
    void ForgetSource(IPropertiesSelectionSource* source);
    // Pending edits are offered for applying: true when the user chose to
    // apply them (the worker was signalled); otherwise they are dropped.
    bool ConfirmAndApplyChanges();
    bool CheckGridItemsForChanges() const;

    // Commands.
    void OnPanePropertiesApply();
    void OnPanePropertiesRevert();
    // The copy text (Shift: the current item only), also put on the clipboard.
    std::string OnCopy(bool selectedOnly);

    // Changes-applied hook of the worker, installed by the main frame.
    void SetChangesAppliedHook(std::function<void(CXNode*)> hook) { m_ChangesApplied = std::move(hook); }

    void OnLanguageChange() override;

    CPropertiesViewModel& Model() { return m_Model; }
    CPropertiesApplyWorker& Worker() { return *m_pWorker; }
    QTreeWidget* Tree() const { return m_pTree; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    bool RequestRebuild(const CPropertiesRebuildThrottle::Request& request);
    void RebuildNodeList(IPropertiesSelectionSource* source);
    void DoUpdatePropertyGridContent();
    void FillTree();
    void FillItem(QTreeWidgetItem* row, CXTPPropertyGridItem& item);
    void OnApplyFinished();
    void UpdateCommands();
    // The in-place editor that is open, or null.
    QLineEdit* OpenEditor() const;
    CXTPPropertyGridItem* ItemOfRow(const QTreeWidgetItem* row) const;
    bool AskApplyChanges(uint32_t titleTextId);

    CPropertiesViewModel m_Model;
    std::unique_ptr<CPropertiesApplyWorker> m_pWorker;
    CPropertiesRebuildThrottle m_Throttle;
    QTimer m_CoalescingTimer;
    QTimer m_LiveTimer;
    QTreeWidget* m_pTree = nullptr;
    IPropertiesSelectionSource* m_pSource = nullptr;
    IPropertiesSelectionSource* m_pDeferredSource = nullptr;
    bool m_bHasDeferredSource = false;
    bool m_bUpdating = false;
    bool m_bFilling = false;
    bool m_bEditsPending = false;
    uint32_t m_RebuildDepth = 0;
    std::function<void(CXNode*)> m_ChangesApplied;
};
