#pragma once
// A list in which every row carries its own drop-down of choices: a double
// click on a row's label (without Ctrl) or F4 opens the row's combo box over its
// label, and the choice made becomes the row's text.
#include <QListWidget>

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "ui/kit/ListComboBox.h"

class CListCtrlEx : public QListWidget {
    Q_OBJECT
public:
    explicit CListCtrlEx(QWidget* parent = nullptr);
    ~CListCtrlEx() override;

    // Answers the new row's index; the row's combo box starts with the text
    // as its only entry.
    int InsertRow(const std::string& text, bool editable);
    // -3 when the row has no combo box.
    int AddComboString(int row, const std::string& text, intptr_t data);
    int InsertComboString(int row, const std::string& text, int position);
    // -1 when the row has no combo box.
    int GetComboCount(int row) const;
    int GetComboCurSel(int row) const;
    intptr_t GetComboCurSelData(int row) const;
    // Selects the entry and, when its text is not empty, makes it the row's
    // text. -3 when the row has no combo box.
    int SetComboCurSel(int row, int entry);
    void DeleteRow(int row);
    void DeleteAllRows();

    // Opens the row's combo box; false for a row without one.
    bool ShowRowCombo(int row);
    CListComboBox* RowCombo(int row);

    int m_dropHeight = 200;
    int m_minComboWidth = 150;
    int m_maxComboWidth = -1;

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    bool OnLabel(const QModelIndex& index, const QPoint& at) const;

    // Keyed by the row's index.
    std::map<int, std::unique_ptr<CListComboBox>> m_combos;
};
