#pragma once
// The device tree: the application root with its routers, subnets, devices
// and the routers' logic containers, through the device filter, labelled and
// dressed by the tree item rules and kept current by the model's notifications.
#include <functional>

#include "ui/trees/DeviceTreeFilter.h"
#include "ui/trees/XTree.h"

class CXTreeDevice : public CXTree {
    Q_OBJECT
public:
    static constexpr uint32_t kViewType = 14;
    static constexpr int32_t kFirstFilterCommand = 51730;
    static constexpr int32_t kLastFilterCommand = 51750;

    explicit CXTreeDevice(QWidget* parent = nullptr);

    // A new root clears the filter first.
    void SetDeviceRoot(CXNode* root);
    QTreeWidgetItem* InsertNodeItem(CXNode* node, QTreeWidgetItem* parent, int index) override;
    void DressItem(QTreeWidgetItem& item, const CXNode& node) override;
    uint32_t GetViewType() const override { return kViewType; }

    // The filter pass over the shown items, then the base's dressing.
    void RefreshVisibleItems() override;
    // From the third access level up the local router stands under the root
    // and the routers show their logic containers; below it they go.
    void OnUserModeChanged() override;

    void OnFilterCommand(int32_t commandId);
    CDeviceTreeFilter& Filter() { return m_Filter; }
    const CDeviceTreeFilter& Filter() const { return m_Filter; }

protected:
    // Ctrl+F or "f" shows the first selected node in the scene views; then
    // the file shortcuts; other keys go to the control.
    void keyPressEvent(QKeyEvent* event) override;

private:
    // Every shown item with its node, in order; an item gone meanwhile is skipped.
    void ForEachShownNode(const std::function<void(QTreeWidgetItem*, CXNode*)>& visit);
    void RefreshThroughFilter();
    // The local router under the root, for a workgroup or root row: the
    // access level decides (levelDependent), or the filter pass re-shows its
    // hidden containers.
    void ShowLocalRouter(bool levelDependent);
    // Hidden containers that the filter shows again come back under an expanded item.
    void ApplyFilterChange(QTreeWidgetItem* item, CXNode& node);
    void InsertContainerItem(QTreeWidgetItem* item, CXNode* container);

    CDeviceTreeFilter m_Filter;
};
