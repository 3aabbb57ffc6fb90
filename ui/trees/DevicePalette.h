#pragma once
// DevicePalette: the device palette pane. A tree of the catalogue's products
// under their categories, listing only what the node selected elsewhere can
// take as children (DevicePaletteModel decides); a product is dragged onto a
// tree node as a "PRODUCTID_TYPE" blob. Expanded categories stay expanded
// across refills for the palette's life. Main thread only.
#include <QTreeWidget>

#include <cstdint>
#include <memory>
#include <vector>

#include "foundation/Observer.h"
#include "ui/kit/PaneCommandTarget.h"
#include "ui/trees/DevicePaletteModel.h"

class CXNode;
class QMimeData;

class DevicePalette : public QTreeWidget, public CObserver, public IPaneCommandTarget {
    Q_OBJECT
public:
    static constexpr uint32_t kViewType = 55;
    static constexpr int kTreeId = 1024;
    static constexpr int kCategoryImage = 141;
    // An item's data: the negative of its category id, or its entry's index.
    static constexpr int kDataRole = Qt::UserRole;

    explicit DevicePalette(QWidget* parent = nullptr);
    ~DevicePalette() override;

    // The model follows the node, then the tree. The caller holds the global
    // system lock.
    void SetSelectedNode(CXNode* node);
    // Rebuilds the tree from the model.
    void Refill();

    const DevicePaletteModel& Model() const { return m_Model; }
    const std::vector<int32_t>& ExpandedCategories() const { return m_Expanded; }
    // As a pane: no commands of its own; its view type names its help topic.
    void OnForwardCommand(int32_t /*wParam*/, int32_t /*lParam*/) override {}
    void OnPaneCommand(int32_t /*commandId*/) override {}
    uint32_t GetViewType(const void*& node) override
    {
        node = nullptr;
        return kViewType;
    }

    // The item whose data is the negative of the category, depth first; null when absent.
    QTreeWidgetItem* FindCategoryItem(int32_t category) const;
    QTreeWidgetItem* FindParentCategoryItem(int32_t category) const;
    // The data a drag of the item carries; null for a category or an item
    // outside the list. The clipboard gets the same data.
    std::unique_ptr<QMimeData> MakeDragData(const QTreeWidgetItem* item);

    void ObserverNotify(uint32_t low, uint32_t high, void* payload) override;
    void OnLanguageChange() override;

protected:
    void startDrag(Qt::DropActions supportedActions) override;

private:
    void OnItemExpanded(QTreeWidgetItem* item);
    void OnItemCollapsed(QTreeWidgetItem* item);
    void InsertRows(const std::vector<DevicePaletteModel::Row>& rows, QTreeWidgetItem* parent);

    DevicePaletteModel m_Model;
    std::vector<int32_t> m_Expanded;
    // Set while the tree is rebuilt: its expansions are not the user's.
    bool m_bFilling = false;
};
