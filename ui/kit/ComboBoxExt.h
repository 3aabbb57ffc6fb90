#pragma once
// A combo box that narrows its drop-down to the entries beginning with the
// typed text (and, in mode 2, completes the text with the first of them), and
// can carry a second text per entry shown as the entry's tooltip. Entries the
// filter hides stay stored and come back when the list closes.
#include <QColor>
#include <QComboBox>

#include <memory>
#include <string>
#include <vector>

#include "ui/kit/ComboBoxExtItems.h"

class CComboBoxExt : public QComboBox {
    Q_OBJECT
public:
    using CItemData = CComboBoxExtItemData;

    explicit CComboBoxExt(QWidget* parent = nullptr);
    ~CComboBoxExt() override;

    // 0 off, 1 filter, 2 filter and complete.
    void SetFilterMode(int mode) { m_filterMode = mode; }
    // The entries' tip texts are their tooltips.
    void SetUseEntryTipText(bool on) { m_useEntryTipText = on; }

    virtual int AddString(const std::string& text, const std::string& tipText = {}, int tipFlag = 1);
    virtual int InsertString(int index, const std::string& text, const std::string& tipText = {}, int tipFlag = 1);
    virtual void SetItemTip(int index, const std::string& tipText, int tipFlag);
    // An index out of range is an assertion report and gives "".
    virtual void GetItemTip(int index, std::string& text) const;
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
    void ResetContent();

    void hidePopup() override;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void OnEditChange(const QString& text);
    void OnCloseUpText(const QString& text);
    int InsertEntry(int index, CItemData* item);
    void ShowEveryItem();
    void UpdateEditTip();

    bool m_typing = false;
    bool m_autoCompleted = false;
    int m_filterMode = 0;
    bool m_completionAllowed = true;
    bool m_useEntryTipText = false;
    QColor m_backColour;
    std::vector<std::unique_ptr<CItemData>> m_items;
};
