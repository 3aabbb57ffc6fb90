#pragma once
// The in-place editor of the properties view's value column: a line edit
// that opens only when the item allows it and hands the typed text to the
// item's edit hooks, which may rewrite or refuse it. Addresses and
// coordinates are edited field by field in their multi-field controls, and
// what those hold goes to their items; times are edited in their fields and
// dates in a date box with a calendar. It also answers the name column's
// tooltips: a name its column cuts shows its whole text.
#include <QPointer>
#include <QStyledItemDelegate>

#include <functional>
#include <string>

class CXTPPropertyGridItem;

class CPropertiesItemDelegate : public QStyledItemDelegate {
public:
    // The edit of an item: true when the item took it.
    using Edit = std::function<bool()>;
    // itemOf gives the grid item of a row; commit runs an edit of the item
    // (the typed text taken, or the field control's value) and what follows it.
    CPropertiesItemDelegate(std::function<CXTPPropertyGridItem*(const QModelIndex&)> itemOf,
                            std::function<void(CXTPPropertyGridItem&, const Edit&)> commit,
                            QObject* parent = nullptr);
    // commitText takes a typed text into the item itself; a field control's
    // value is given to the item first and then committed as its text.
    CPropertiesItemDelegate(std::function<CXTPPropertyGridItem*(const QModelIndex&)> itemOf,
                            std::function<void(CXTPPropertyGridItem&, const std::string&)> commitText,
                            QObject* parent = nullptr);

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
    void destroyEditor(QWidget* editor, const QModelIndex& index) const override;
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;

    // The in-place editor that is open, of whatever kind, or null.
    QWidget* OpenEditor() const { return m_pOpenEditor.data(); }
    // Asked before an editor opens: none opens while it answers false.
    void SetMayEditHook(std::function<bool()> hook) { m_MayEdit = std::move(hook); }
    // Told when the open editor has gone, its edit taken or not.
    void SetEditorClosedHook(std::function<void()> hook) { m_EditorClosed = std::move(hook); }

protected:
    // Enter in a field control ends the edit and selects the row below, as a
    // click there would; Escape ends it on the stored value.
    bool eventFilter(QObject* object, QEvent* event) override;

private:
    QWidget* CreateEditorOf(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const;

    std::function<CXTPPropertyGridItem*(const QModelIndex&)> m_ItemOf;
    // A field control's edit, or a typed text (as an edit when no text form is given).
    void CommitEdit(CXTPPropertyGridItem& item, const Edit& edit) const;
    void CommitText(CXTPPropertyGridItem& item, const std::string& text) const;

    std::function<void(CXTPPropertyGridItem&, const Edit&)> m_Commit;
    std::function<void(CXTPPropertyGridItem&, const std::string&)> m_CommitText;
    std::function<void()> m_EditorClosed;
    std::function<bool()> m_MayEdit;
    // The view opens one editor at a time.
    mutable QPointer<QWidget> m_pOpenEditor;
};
