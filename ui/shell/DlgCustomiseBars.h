/*
 * Declares a dialog that edits its own copies of three settings objects, passed by value and read
 * back through const references. Edits go into the copies at once and Cancel does not undo them,
 * so the dialog's result tells the caller whether to take them. The widget accessors give access
 * to the controls of each page, whose signals drive the private Show and Update methods.
 */
#pragma once
// The command-bar customisation sheet. Its commands page shows the commands
// by menu, the toolbar's buttons in order, and the buttons that add, remove,
// reorder and group them, and the menus of the user's own; its keyboard page
// gives commands keys; its options page sets the bars' options. The decisions
// are CCommandBarCustomisation's, CKeyboardCustomisation's and
// CCommandBarOptions'; the dialog shows them.
#include <QDialog>

#include "ui/shell/CommandBarCustomisation.h"
#include "ui/shell/CommandBarOptions.h"
#include "ui/shell/KeyboardCustomisation.h"

// Forward declarations are enough, as the header holds only pointers to these widgets.
class QCheckBox;
class QComboBox;
class QKeySequenceEdit;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTabWidget;

// The widgets belong to their Qt parents and are deleted with the dialog, so the raw pointers need
// no cleanup.
class CDlgCustomiseBars : public QDialog {
    Q_OBJECT
public:
    // Builds all three pages and fills them, so the accessors return valid widgets as soon as it
    // is done.
    CDlgCustomiseBars(CCommandBarCustomisation customisation, CKeyboardCustomisation keyboard,
                      CCommandBarOptions options, QWidget* parent = nullptr);

    // What the user left.
    const CCommandBarCustomisation& Customisation() const { return m_Customisation; }
    // This and its two neighbours return references into the dialog, which end with it; copy what
    // has to outlive it.
    const CKeyboardCustomisation& Keyboard() const { return m_Keyboard; }
    const CCommandBarOptions& Options() const { return m_Options; }

    // The id the commands page's "New Menu" entry carries.
    static constexpr int32_t kNewMenuEntry = -1;

    // The widget pointers remain owned by the dialog, and callers must not delete them.
    QTabWidget* Pages() const { return m_pPages; }
    // Commands page.
    QListWidget* CategoryList() const { return m_pCategories; }
    QListWidget* CommandList() const { return m_pCommands; }
    QListWidget* ButtonList() const { return m_pButtons; }
    QPushButton* AddButton() const { return m_pAdd; }
    QPushButton* RemoveButton() const { return m_pRemove; }
    QPushButton* UpButton() const { return m_pUp; }
    QPushButton* DownButton() const { return m_pDown; }
    QCheckBox* GroupCheck() const { return m_pGroup; }
    QPushButton* ResetButton() const { return m_pReset; }
    QLineEdit* MenuNameEdit() const { return m_pMenuName; }
    QListWidget* MenuCommandList() const { return m_pMenuCommands; }
    QPushButton* AddToMenuButton() const { return m_pAddToMenu; }
    QPushButton* RemoveFromMenuButton() const { return m_pRemoveFromMenu; }
    // Keyboard page.
    QComboBox* KeyCategoryBox() const { return m_pKeyCategories; }
    QListWidget* KeyCommandList() const { return m_pKeyCommands; }
    QListWidget* CurrentKeyList() const { return m_pCurrentKeys; }
    QKeySequenceEdit* NewKeyEdit() const { return m_pNewKeys; }
    QLabel* AssignedToLabel() const { return m_pAssignedTo; }
    QPushButton* AssignButton() const { return m_pAssign; }
    QPushButton* RemoveKeyButton() const { return m_pRemoveKey; }
    QPushButton* ResetKeysButton() const { return m_pResetKeys; }
    // Options page.
    QCheckBox* LargeIconsCheck() const { return m_pLargeIcons; }
    QCheckBox* ScreenTipsCheck() const { return m_pScreenTips; }
    QCheckBox* ShortcutsInTipsCheck() const { return m_pShortcutsInTips; }

private:
    // Each Make method creates the widgets of one page, connects them and returns the page for its
    // tab. The first two leave the initial choice to the constructor.
    QWidget* MakeCommandsPage();
    QWidget* MakeKeyboardPage();
    QWidget* MakeOptionsPage();
    // Shared by the commands and keyboard pages, whose category lists start with the same rows.
    std::vector<CCommandBarCustomisation::Command> CommandsOfCategory(int row) const;
    void ShowCommands();
    // Here and in the two methods below that take it, current is the row to choose after the
    // refill; it may lie outside the list and is then limited.
    void ShowButtons(int current);
    void ShowMenuCommands(int current);
    void UpdateControls();
    // -1 when no button is chosen.
    int CurrentButton() const;
    // 0 when the chosen button is not a menu of the user's own.
    int32_t CurrentMenu() const;
    void ShowKeyCommands();
    void ShowCurrentKeys(int current);
    void UpdateKeyControls();
    // One combination in portable form, empty if none is usable.
    std::string NewKeys() const;

    // The three working copies; the widgets only display them.
    CCommandBarCustomisation m_Customisation;
    CKeyboardCustomisation m_Keyboard;
    CCommandBarOptions m_Options;
    QTabWidget* m_pPages = nullptr;
    QListWidget* m_pCategories = nullptr;
    QListWidget* m_pCommands = nullptr;
    QListWidget* m_pButtons = nullptr;
    QPushButton* m_pAdd = nullptr;
    QPushButton* m_pRemove = nullptr;
    QPushButton* m_pUp = nullptr;
    QPushButton* m_pDown = nullptr;
    QCheckBox* m_pGroup = nullptr;
    QPushButton* m_pReset = nullptr;
    QLineEdit* m_pMenuName = nullptr;
    QListWidget* m_pMenuCommands = nullptr;
    QPushButton* m_pAddToMenu = nullptr;
    QPushButton* m_pRemoveFromMenu = nullptr;
    QComboBox* m_pKeyCategories = nullptr;
    QListWidget* m_pKeyCommands = nullptr;
    QListWidget* m_pCurrentKeys = nullptr;
    QKeySequenceEdit* m_pNewKeys = nullptr;
    QLabel* m_pAssignedTo = nullptr;
    QPushButton* m_pAssign = nullptr;
    QPushButton* m_pRemoveKey = nullptr;
    QPushButton* m_pResetKeys = nullptr;
    QCheckBox* m_pLargeIcons = nullptr;
    QCheckBox* m_pScreenTips = nullptr;
    QCheckBox* m_pShortcutsInTips = nullptr;
};
