#pragma once
// The options dialog: one grid of categories and items, each bound to one
// option, as the options model builds them for the current user mode. OK
// applies what the user changed; Cancel applies nothing. Its size and place
// are kept in the settings store. The decisions are the model's; this class
// shows its items, edits them in place and asks the model's questions.
#include <QDialog>

#include <cstdint>
#include <string>

#include "ui/properties/GridPropertyPassword.h"
#include "ui/shell/DlgOptionsModel.h"

class CUserModes;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

class CDlgOptions : public QDialog, private CGridPropertyPassword::IPrompt {
public:
    static constexpr const char* kPlacementSection = "DlgOptions";
    static constexpr const char* kPlacementEntry = "WindowPlacement";
    // The template's size in dialog units.
    static constexpr int kTemplateWidth = 346;
    static constexpr int kTemplateHeight = 200;

    // focus: 0 everything expanded, 1 the notifications, 2 the file transfer.
    // userModes: the main frame's switches, whose time-out the dialog shows
    // (none without a main frame); settingsFile: the settings store (the
    // user's settings when empty).
    CDlgOptions(QWidget* parent, int focus, CUserModes* userModes = nullptr, std::string settingsFile = {});
    ~CDlgOptions() override;

    CDlgOptionsModel& Model() { return m_Model; }
    QTreeWidget* Grid() const { return m_pGrid; }
    QPushButton* OkButton() const { return m_pOk; }
    QPushButton* CancelButton() const { return m_pCancel; }
    // The row of an item; null when it is not shown in the grid.
    QTreeWidgetItem* RowOf(const CXTPPropertyGridItem* item) const;

    // Applies the changed items and closes, unless the count check keeps it open.
    void OnOK();
    // Keeps the size and place, then closes.
    void done(int result) override;
    // The rows show their items' present values and changes.
    void RefreshRows();

protected:
    void showEvent(QShowEvent* event) override;
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool GrantLevel(int32_t level) override;
    bool AskNewPassword(int32_t level, std::string& text) override;
    CDlgOptionsModel::Environment MakeEnvironment(CUserModes* userModes);
    void FillGrid();
    void FitNameColumn();
    void FillRow(QTreeWidgetItem* row, CXTPPropertyGridItem& item);
    void ShowItemState(QTreeWidgetItem* row, const CXTPPropertyGridItem& item);
    CXTPPropertyGridItem* ItemOfRow(const QTreeWidgetItem* row) const;
    void RestorePlacement();
    void SavePlacement();

    CDlgOptionsModel m_Model;
    std::string m_SettingsFile;
    QTreeWidget* m_pGrid = nullptr;
    QPushButton* m_pOk = nullptr;
    QPushButton* m_pCancel = nullptr;
};
