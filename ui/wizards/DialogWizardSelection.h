#pragma once
// The wizard-selection dialog: the area wizards listed on the left, the
// chosen one's description on the right, Launch Wizard and Cancel. Its
// decisions are CDialogWizardSelectionState's.
#include <QDialog>

#include <cstdint>

#include "ui/wizards/DialogWizardSelectionState.h"

class QLabel;
class QListWidget;
class QListWidgetItem;
class QPushButton;

class CDialogWizardSelection : public QDialog {
    Q_OBJECT
public:
    // The choice stays the caller's: read when the dialog opens, written as the user picks.
    CDialogWizardSelection(QWidget* parent, int32_t& choice);

    // Runs modally: kOk or kCancel of the state.
    int Run();
    // Shows the choice's description; a choice without one leaves the text.
    void UpdateDescription();

    QListWidget* GetList() const { return m_List; }
    QLabel* GetDescription() const { return m_Description; }
    QPushButton* GetLaunchButton() const { return m_Launch; }
    QPushButton* GetCancelButton() const { return m_Cancel; }
    QPushButton* GetSuggestButton() const { return m_Suggest; }

private:
    void ShowDescription(std::optional<uint32_t> textId);

    CDialogWizardSelectionState m_State;
    QListWidget* m_List = nullptr;
    QLabel* m_Description = nullptr;
    QPushButton* m_Launch = nullptr;
    QPushButton* m_Cancel = nullptr;
    QPushButton* m_Suggest = nullptr;
};
