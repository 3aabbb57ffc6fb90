#pragma once
// The in-place editor of the options grid: the properties grid's own, with a
// drop-down list for an item that has choices (a choice or a true/false
// item). An item that refuses in-place editing and may have changed itself
// instead (a password) has its row shown again.
#include <functional>
#include <string>
#include <vector>

#include "ui/properties/PropertiesItemDelegate.h"

class COptionsItemDelegate : public CPropertiesItemDelegate {
public:
    // refresh: the rows show their items again.
    COptionsItemDelegate(std::function<CXTPPropertyGridItem*(const QModelIndex&)> itemOf,
                         std::function<void(CXTPPropertyGridItem&, const std::string&)> commit,
                         std::function<void()> refresh, QObject* parent = nullptr);

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;

    // The texts an item offers to choose from; empty for a free text.
    static std::vector<std::string> ChoicesOf(const CXTPPropertyGridItem& item);

private:
    std::function<CXTPPropertyGridItem*(const QModelIndex&)> m_ItemOf;
    std::function<void(CXTPPropertyGridItem&, const std::string&)> m_Commit;
    std::function<void()> m_Refresh;
};
