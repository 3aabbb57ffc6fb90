#pragma once
// A list of checkable lines, each carrying a value. A check the user changes
// (a click on the box, or the space key) reports CheckChanged; checks the
// program sets report nothing.
#include <QListWidget>
#include <QString>

#include <cstdint>

class CCheckListBox : public QListWidget {
    Q_OBJECT
public:
    explicit CCheckListBox(QWidget* parent = nullptr);

    // Appends an unchecked line with its value; answers its index.
    int AddString(const QString& text, uint32_t value);
    void ResetContent();
    // Out-of-range indexes are ignored (unchecked, value 0).
    void SetCheck(int index, bool checked);
    bool GetCheck(int index) const;
    uint32_t GetItemValue(int index) const;
    QString GetText(int index) const;
    // -1 for none.
    int GetCurSel() const { return currentRow(); }
    void SetCurSel(int index);

signals:
    void CheckChanged(int index);

private:
    void OnItemChanged(QListWidgetItem* item);

    bool m_bSetting = false;
};
