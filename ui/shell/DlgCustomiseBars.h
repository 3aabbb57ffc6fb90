#pragma once
// The toolbar customisation dialog: commands by menu, the bar's buttons in
// order, and the buttons that add, remove, reorder and group them. The
// decisions are CCommandBarCustomisation's; the dialog shows them.
#include <QDialog>

#include "ui/shell/CommandBarCustomisation.h"

class QCheckBox;
class QListWidget;
class QPushButton;

class CDlgCustomiseBars : public QDialog {
    Q_OBJECT
public:
    CDlgCustomiseBars(CCommandBarCustomisation customisation, QWidget* parent = nullptr);

    // The buttons as the user left them.
    const CCommandBarCustomisation& Customisation() const { return m_Customisation; }

    QListWidget* CategoryList() const { return m_pCategories; }
    QListWidget* CommandList() const { return m_pCommands; }
    QListWidget* ButtonList() const { return m_pButtons; }
    QPushButton* AddButton() const { return m_pAdd; }
    QPushButton* RemoveButton() const { return m_pRemove; }
    QPushButton* UpButton() const { return m_pUp; }
    QPushButton* DownButton() const { return m_pDown; }
    QCheckBox* GroupCheck() const { return m_pGroup; }
    QPushButton* ResetButton() const { return m_pReset; }

private:
    void ShowCommands();
    void ShowButtons(int current);
    void UpdateControls();
    int CurrentButton() const;

    CCommandBarCustomisation m_Customisation;
    QListWidget* m_pCategories = nullptr;
    QListWidget* m_pCommands = nullptr;
    QListWidget* m_pButtons = nullptr;
    QPushButton* m_pAdd = nullptr;
    QPushButton* m_pRemove = nullptr;
    QPushButton* m_pUp = nullptr;
    QPushButton* m_pDown = nullptr;
    QCheckBox* m_pGroup = nullptr;
    QPushButton* m_pReset = nullptr;
};
