#pragma once
// The device tree: the application root with its routers, subnets, devices
// and the routers' logic containers, through the device filter, labelled and
// dressed by the tree item rules and kept current by the model's notifications.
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
    std::string GetItemLabel(const CXNode& node) const override;
    void UpdateNodeItem(CXNode* node) override;
    uint32_t GetViewType() const override { return kViewType; }

    void OnFilterCommand(int32_t commandId);
    CDeviceTreeFilter& Filter() { return m_Filter; }
    const CDeviceTreeFilter& Filter() const { return m_Filter; }
    // The depth the filter toolbar expands the root to.
    int FilterDepth() const { return m_FilterDepth; }

private:
    void RefreshThroughFilter();
    void ExpandToDepth(QTreeWidgetItem* item, int depth);

    CDeviceTreeFilter m_Filter;
    int m_FilterDepth = 1;
};
