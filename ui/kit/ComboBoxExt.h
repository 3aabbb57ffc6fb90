#pragma once
// A combo box that narrows its drop-down to the entries beginning with the
// typed text (and, in mode 2, completes the text with the first of them), and
// can carry a second text per entry shown as the entry's tooltip. Entries the
// filter hides stay stored and come back when the list closes. Every entry has
// its item data, also one added or removed through the plain QComboBox calls.
#include <QColor>
#include <QComboBox>
#include <QTimer>

#include <memory>
#include <string>
#include <vector>

#include "ui/kit/ComboBoxExtItems.h"

class CComboBoxExtList;
class QLabel;

class CComboBoxExt : public QComboBox {
    Q_OBJECT
public:
    using CItemData = CComboBoxExtItemData;

    explicit CComboBoxExt(QWidget* parent = nullptr);
    ~CComboBoxExt() override;

    // 0 off, 1 filter, 2 filter and complete.
    void SetFilterMode(int mode) { m_filterMode = mode; }
    // The entries' tip texts are their tooltips (in the field and the list).
    void SetUseEntryTipText(bool on);
    // The field shows a tooltip while the mouse is over it.
    void SetEditTooltip(bool on) { m_editTooltip = on; }
    // Entry tips beside the field's left end instead of its right, and above
    // it instead of below its top.
    void SetTipPosition(bool left, bool above);
    bool TipsAtLeft() const { return m_tipLeft; }
    // The drop-down widens to its widest entry when it opens.
    void SetAutoDropDownWidth(bool on) { m_autoWidth = on; }

    virtual int AddString(const std::string& text, const std::string& tipText = {}, int tipFlag = 1);
    virtual int InsertString(int index, const std::string& text, const std::string& tipText = {}, int tipFlag = 1);
    virtual void SetItemTip(int index, const std::string& tipText, int tipFlag);
    // An index out of range is an assertion report and gives "".
    virtual void GetItemTip(int index, std::string& text) const;
    virtual std::string GetItemTip(int index) const;
    virtual void SetItemTipFlag(int index, int flag);
    virtual int GetItemTipFlag(int index) const;
    virtual int FindTipText(int start, const std::string& text) const;
    virtual int FindTipTextExact(int start, const std::string& text) const;
    virtual int SelectTipText(int start, const std::string& text);
    virtual int GetItemId(int index) const;
    virtual int SetItemId(int index, int id);
    virtual void AdjustDropDownHeight();
    // -1 for null or an item already in the list.
    virtual int ShowItem(CItemData* item);
    // -1 for null or an item not in the list.
    virtual int HideItem(CItemData* item);
    void SetBackColour(const QColor& colour);

    // Every entry, also the hidden ones, in insertion order.
    std::vector<CItemData*> AllItems() const;
    CItemData* ItemAt(int index) const;
    // Clears the entries, their item data and the typed text.
    void ResetContent();
    CComboBoxExtList* ListBox() const { return m_list; }
    // The field's tip window while it is shown, else null.
    const QLabel* ShownEditTip() const;
    // A key the open list passes on to the edit field.
    void TypedIntoList(const QKeyEvent& event);

    void showPopup() override;
    void hidePopup() override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct EditSelection {
        int start = 0;
        int end = 0; // -1: to the end of the text
    };

    void HookEdit();
    void OnEditChange(const QString& text);
    void OnRowsInserted(int first, int last);
    void OnRowsRemoved(int first, int last);
    void OnCloseUpText(const QString& text);
    int InsertEntry(int index, CItemData* item);
    void RemoveEntry(int index);
    void ShowEveryItem();
    void EditTipAt(const QPoint& at);
    void HideEditTip();
    QRect HotArea() const;

    bool m_typing = false;
    bool m_autoCompleted = false;
    std::unique_ptr<QLabel> m_tip;
    CComboBoxExtList* m_list; // owned by the combo box as its view
    EditSelection m_editSel;
    int m_filterMode = 0;
    bool m_completionAllowed = true;
    bool m_editTooltip = false;
    bool m_useEntryTipText = false;
    bool m_tipLeft = false;
    bool m_tipAbove = false;
    bool m_autoWidth = false;
    QColor m_backColour;
    std::vector<std::unique_ptr<CItemData>> m_items;
    // Set while the combo box itself adds or removes entries, so that the
    // item data of the plain calls is made and dropped only for those.
    bool m_ownChange = false;
    QTimer m_mouseCheck;
};
