#pragma once
// A tree in which every item carries its own drop-down of choices: F4 (without
// Alt) or a double click on an item's label (without Ctrl) opens the item's combo box
// over its text, and the choice made becomes the item's text.
#include <QTreeWidget>

#include <map>
#include <memory>
#include <string>

#include "ui/kit/ListComboBox.h"

class CTreeCtrlEx : public QTreeWidget {
    Q_OBJECT
public:
    // An item's choices, as a list row's.
    using CTreeComboBox = CListComboBox;

    explicit CTreeCtrlEx(QWidget* parent = nullptr);
    ~CTreeCtrlEx() override;

    // Where among its siblings an item goes when no sibling is named.
    enum class Position { First, Last, Sorted };

    // Under the parent (null for the top), after the sibling (null for last).
    // The item's combo box starts with the text as its only entry.
    QTreeWidgetItem* InsertItem(const std::string& text, bool editable, QTreeWidgetItem* parent = nullptr,
                                QTreeWidgetItem* after = nullptr);
    // First, last, or before the first sibling whose text sorts after it
    // (case ignored).
    QTreeWidgetItem* InsertItem(const std::string& text, bool editable, QTreeWidgetItem* parent, Position position);
    // The item and everything under it, their combo boxes first.
    void DeleteItem(QTreeWidgetItem* item);
    void DeleteAllItems();

    // Opens the item's combo box; false for a null item or one without.
    bool ShowItemCombo(QTreeWidgetItem* item);
    CTreeComboBox* ItemCombo(const QTreeWidgetItem* item);

    int m_dropHeight = 200;
    int m_minComboWidth = 150;
    int m_maxComboWidth = -1;

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QTreeWidgetItem* InsertAt(const std::string& text, bool editable, QTreeWidgetItem* parent, int at);
    bool OnLabel(const QModelIndex& index, const QPoint& at) const;
    void ForgetCombos(QTreeWidgetItem* item);

    std::map<const QTreeWidgetItem*, std::unique_ptr<CTreeComboBox>> m_combos;
};
