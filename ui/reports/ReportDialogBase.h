#pragma once
// The frame the four report dialogs share: a resizable dialog with a grid of
// option items (categories expanded, check boxes, choices and edit items),
// the generate, generate-and-close, close and select-all buttons, context
// help on its topic, and its size and place kept in the settings store under
// its own section. Each report's dialog fills the grid from its Qt-free model,
// answers item changes and makes its report.
#include <QDialog>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CReportsView;
class CXTPPropertyGridItem;
class CXTPPropertyGridItemCategory;
class QLabel;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

class CReportDialogBase : public QDialog {
public:
    // Button ids.
    static constexpr int kGenerate = 1901;
    static constexpr int kGenerateAndClose = 1902;
    static constexpr int kClose = 2;
    static constexpr int kSelectAll = 1799;
    static constexpr uint32_t kGenerateText = 472;
    static constexpr uint32_t kGenerateAndCloseText = 473;
    static constexpr uint32_t kCloseText = 1236;
    static constexpr uint32_t kSelectAllText = 1523;
    static constexpr const char* kPlacementEntry = "WindowPlacement";
    // The classic information icon of a message box.
    static constexpr uint32_t kInformationIcon = 0x40;

    struct Frame {
        const char* caption;
        const char* placementSection;
        uint32_t helpTopic;
        // The share of the grid's width the captions take; 0 keeps the default
        // divider and makes the description area taller instead.
        double divider;
    };

    // reports: the pane the reports go to (null: generating reports an
    // assertion); settingsFile: the settings store (the user's when empty).
    CReportDialogBase(const Frame& frame, CReportsView* reports, QWidget* parent, std::string settingsFile);
    ~CReportDialogBase() override;

    QTreeWidget* Grid() const { return m_pGrid; }
    QPushButton* Button(int id) const;
    QLabel* DescriptionArea() const { return m_pDescription; }
    // The row of an item; null when it is not in the grid.
    QTreeWidgetItem* RowOf(const CXTPPropertyGridItem* item) const;
    CReportsView* Reports() const { return m_pReports; }
    double DividerShare() const { return m_Frame.divider; }

    // Makes the report, or shows why not; true when a report was made.
    virtual bool GenerateReport() = 0;
    void OnGenerate();
    // Generates, then closes as OK whether a report was made or not.
    void OnGenerateAndClose();
    void OnSelectAll();

    // Keeps the size and place, then closes.
    void done(int result) override;

protected:
    // The grid's items, owned here, shown once ShowGrid has run.
    CXTPPropertyGridItemCategory* AddCategory(uint32_t textId);
    void ClearGrid();
    // Rows for every item, categories expanded.
    void ShowGrid();
    // The rows show their items' present values and states again.
    void RefreshRows();
    // An item's value was changed by the user (the item holds the new value).
    virtual void OnItemChanged(CXTPPropertyGridItem& item) = 0;
    // The select-all press: the model's toggle; the button's new text id.
    virtual uint32_t ToggleSelectAll() = 0;
    // The generate buttons' state by the report's rule.
    virtual bool CanGenerate() const = 0;
    void UpdateGenerateButtons();
    void EnableGenerateButtons(bool enable);
    // A message box on the main window: title, instruction and content text ids
    // (0: none), backslashes as line breaks, the information icon.
    void ShowRefusal(uint32_t titleId, uint32_t instructionId, uint32_t contentId);
    // Adds a button to the right-hand column, above the stretch.
    void AddSideButton(QPushButton* button);

    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FillRow(QTreeWidgetItem* row, CXTPPropertyGridItem& item);
    void ShowItemState(QTreeWidgetItem* row, CXTPPropertyGridItem& item);
    CXTPPropertyGridItem* ItemOfRow(const QTreeWidgetItem* row) const;
    void OnRowChanged(QTreeWidgetItem* row, int column);
    void FitDivider();
    // The width the caption column needs for its widest caption (pixels).
    int WidestCaption() const;
    // At the first opening, without a kept place: widens the dialog so that
    // the divider cuts no caption, within the screen.
    void WidenForCaptions();
    void RestorePlacement();
    void SavePlacement();

    Frame m_Frame;
    CReportsView* m_pReports;
    std::string m_SettingsFile;
    std::vector<std::unique_ptr<CXTPPropertyGridItemCategory>> m_Categories;
    QTreeWidget* m_pGrid = nullptr;
    QLabel* m_pDescription = nullptr;
    class QVBoxLayout* m_pButtons = nullptr;
    QPushButton* m_pGenerate = nullptr;
    QPushButton* m_pGenerateAndClose = nullptr;
    QPushButton* m_pClose = nullptr;
    QPushButton* m_pSelectAll = nullptr;
    bool m_bFilling = false;
    // A kept place was restored, or the first opening has been sized.
    bool m_bPlaced = false;
};
