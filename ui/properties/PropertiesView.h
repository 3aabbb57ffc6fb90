#pragma once
// The properties pane: the properties of the nodes selected in the window
// that last reported a selection, as a two-column tree of categories and
// items, edited in place and written to the nodes by the apply worker. The
// decisions live in the view model, the rebuild throttle and the worker;
// this class only shows them and routes the user's commands.
#include <QTimer>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "foundation/Observer.h"
#include "ui/kit/BrenikView.h"
#include "ui/kit/PaneCommandTarget.h"
#include "ui/properties/PropertiesApplyWorker.h"
#include "ui/properties/PropertiesGridLayout.h"
#include "ui/properties/PropertiesRebuildThrottle.h"
#include "ui/properties/PropertiesSelectionSource.h"
#include "ui/properties/PropertiesViewModel.h"

class CPropertiesItemDelegate;
class QTreeWidget;
class QTreeWidgetItem;

class CPropertiesView : public CBrenikView, public CObserver, public IPaneCommandTarget {
public:
    static constexpr int32_t kPaneId = 51446;
    static constexpr int32_t kApplyCommand = 52883;
    static constexpr int32_t kRevertCommand = 52884;
    static constexpr int32_t kCopyCommand = 52880;
    static constexpr int32_t kHelpCommand = 52897;
    static constexpr int32_t kHelpCommandB = 52898;
    static constexpr int32_t kRefreshCommand = 52906;
    // The help topic group of the properties view's own help commands.
    static constexpr uint32_t kHelpTopic = 38;
    // The view's kind as the frame's F1 help asks it.
    static constexpr uint32_t kViewType = 29;
    // The access level that refreshing the grid asks for.
    static constexpr int32_t kRefreshAccessLevel = 3;

    // What the view asks of the application, installed by the main frame;
    // without them help shows nothing, a refresh is never granted and no
    // password changes.
    struct ShellHooks {
        std::function<void(uint32_t topicGroup)> showContextHelp;
        std::function<bool(int32_t accessLevel)> checkAccessLevel;
        // A level's new password (entered twice), asked once the level is
        // granted; false when cancelled.
        std::function<bool(int32_t accessLevel, std::string& text)> askNewPassword;
    };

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
    // The apply and revert commands follow the edits, the write pass and any
    // long operation (the frame calls it when idle, as the state can change
    // without the view hearing of it).
    void UpdateCommands();

    // Commands.
    void OnPanePropertiesApply();
    void OnPanePropertiesRevert();
    // The copy text (Shift: the current item only), also put on the clipboard.
    std::string OnCopy(bool selectedOnly);
    // Help on the properties view.
    void OnContextHelp();
    // With access level 3: the grid is built again from the selected nodes,
    // pending edits first offered for applying.
    void OnRefresh();
    void SetShellHooks(ShellHooks hooks) { m_ShellHooks = std::move(hooks); }

    // IPaneCommandTarget: the view's own commands; it takes no forwarded ones.
    void OnForwardCommand(int32_t /*wParam*/, int32_t /*lParam*/) override {}
    void OnPaneCommand(int32_t commandId) override;
    // The properties view, without a node.
    uint32_t GetViewType(const void*& node) override;

    // Changes-applied hook of the worker, installed by the main frame.
    void SetChangesAppliedHook(std::function<void(CXNode*)> hook) { m_ChangesApplied = std::move(hook); }

    void OnLanguageChange() override;
    // With a payload (any thread) only the codes are recorded; the pump's
    // call on the main thread rebuilds through the throttle.
    void ObserverNotify(uint32_t low, uint32_t high, void* payload) override;

    CPropertiesViewModel& Model() { return m_Model; }
    CPropertiesApplyWorker& Worker() { return *m_pWorker; }
    const CPropertiesRebuildThrottle& Throttle() const { return m_Throttle; }
    QTreeWidget* Tree() const { return m_pTree; }
    const CPropertiesGridLayout& GridLayout() const { return m_GridLayout; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    // The grid's divider is dragged with the mouse, and the name column
    // follows the grid's width.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool RequestRebuild(const CPropertiesRebuildThrottle::Request& request);
    void RebuildNodeList(IPropertiesSelectionSource* source);
    void DoUpdatePropertyGridContent();
    void FillTree();
    void FillItem(QTreeWidgetItem* row, CXTPPropertyGridItem& item);
    // The rows show their items' present state (after dependencies changed them).
    void RefreshRows();
    void ShowItemState(QTreeWidgetItem* row, const CXTPPropertyGridItem& item);
    void OnApplyFinished();
    // The name column as the layout has it for the shown names (measured
    // again when they may have changed) and the grid's width.
    void FitNameColumn(bool measure);
    // What the widest shown name cell needs: its indentation, text and margins.
    int WidestNameCell() const;
    bool OnGridMouse(QEvent* event);
    // A right click on a diagnostics row sets its mode and level back to their defaults.
    void ResetDiagnosticsAt(const QPoint& position);
    // The in-place editor that is open (a text box, a list, a field control), or null.
    QWidget* OpenEditor() const;
    // The open editor's typed text differs from what it was given.
    bool IsTypedTextModified() const;
    // What the open editor holds is taken into its item and the editor
    // closes; false when none was open.
    bool CommitOpenEditor();
    // The open editor closes without giving its item anything.
    void CloseOpenEditor();
    // The editor has closed: a rebuild that waited for it is due now.
    void OnEditorClosed();
    CXTPPropertyGridItem* ItemOfRow(const QTreeWidgetItem* row) const;
    // Every item of the grid, depth first.
    static std::vector<const CXTPPropertyGridItem*> ItemsInOrder(const CPropertiesViewModel::Items& items);
    bool AskApplyChanges(uint32_t titleTextId);

    CPropertiesViewModel m_Model;
    std::unique_ptr<CPropertiesApplyWorker> m_pWorker;
    CPropertiesRebuildThrottle m_Throttle;
    CPropertiesGridLayout m_GridLayout;
    int m_WidestName = 0;
    QTimer m_CoalescingTimer;
    QTimer m_LiveTimer;
    QTreeWidget* m_pTree = nullptr;
    CPropertiesItemDelegate* m_pDelegate = nullptr;
    // A rebuild asked for while an editor was open: the rows stay until the edit ends.
    std::optional<CPropertiesRebuildThrottle::Request> m_WaitingRebuild;
    IPropertiesSelectionSource* m_pSource = nullptr;
    IPropertiesSelectionSource* m_pDeferredSource = nullptr;
    bool m_bHasDeferredSource = false;
    bool m_bUpdating = false;
    bool m_bFilling = false;
    bool m_bEditsPending = false;
    uint32_t m_RebuildDepth = 0;
    std::function<void(CXNode*)> m_ChangesApplied;
    ShellHooks m_ShellHooks;

    // A password item's questions go to the shell hooks.
    class CPasswordPrompt final : public CGridPropertyPassword::IPrompt {
    public:
        explicit CPasswordPrompt(const ShellHooks& hooks) : m_Hooks(hooks) {}
        bool GrantLevel(int32_t level) override;
        bool AskNewPassword(int32_t level, std::string& text) override;

    private:
        const ShellHooks& m_Hooks;
    };
    CPasswordPrompt m_PasswordPrompt{m_ShellHooks};
};
