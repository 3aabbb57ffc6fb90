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
    uint32_t GetViewType() const override { return kViewType; }

    // The filter pass over the shown items, then the base's dressing.
    void RefreshVisibleItems() override;
    // From the third access level up the local router stands under the root
    // and the routers show their logic containers; below it they go.
    void OnUserModeChanged() override;

    void OnFilterCommand(int32_t commandId);

    // The upload file operation that a single selected node with a partner offers.
    static constexpr uint32_t kUploadHintOperation = 51704;
    // Insert commands of routing entries and schedules.
    static bool IsInsertCommand(uint32_t command);
    // Insert commands, then the base's commands.
    void OnTreeCommand(uint32_t command) override;
    // Creates one entry of the command's kind, with default values, under the
    // single selected routing-entry or schedule container; nothing otherwise.
    void OnInsertCommand(uint32_t command);
    // The comparison marks while the trees compare, else the status mark.
    uint32_t CustomDraw_GetBitmapPainting(QTreeWidgetItem* item, int& x, int& y, int& width,
                                          int& height) const override;
    CDeviceTreeFilter& Filter() { return m_Filter; }
    const CDeviceTreeFilter& Filter() const { return m_Filter; }
    // Applies each entry of the template file to the existing node at its
    // address: the number of entries applied.
    uint32_t LoadTemplateFile(const std::string& path) override;

protected:
    int TemplateKind() const override { return 2; }
    // The base, then the upload hint for a single selected node with a partner.
    void OnSelectionChanged() override;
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
