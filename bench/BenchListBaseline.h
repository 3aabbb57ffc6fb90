#pragma once
// The baseline of the list benchmarks: a plain item model filled with the
// node list's four column texts of the same nodes.
#include <QStandardItem>
#include <QStandardItemModel>

#include <vector>

#include "model/XNode.h"
#include "ui/trees/XListColumns.h"

inline void FillWithListTexts(QStandardItemModel& model, const std::vector<CXNode*>& nodes)
{
    for (CXNode* node : nodes) {
        QList<QStandardItem*> items;
        for (int c = 0; c < 4; ++c)
            items.push_back(new QStandardItem(QString::fromStdString(CXListColumns::Text(c, node))));
        model.appendRow(items);
    }
}
