#pragma once
// The upload tree: the design that is uploaded to a live system, in pane 51459.
#include <string>

#include "ui/trees/XTree.h"

class CXTreeUpload : public CXTree {
    Q_OBJECT
public:
    static constexpr uint32_t kViewType = 19;
    static constexpr uint32_t kTitleTextId = 851;

    explicit CXTreeUpload(QWidget* parent = nullptr);
    uint32_t GetViewType() const override { return kViewType; }

    // Shows the upload root; the pane title names its design file when it has one.
    std::string ShowUploadRoot(CXNode* uploadRoot, const std::string& designPath);
    static std::string PaneTitleText(const std::string& title, const std::string& designPath);

    // The upload file operation that a single selected node with a partner offers.
    static constexpr uint32_t kUploadHintOperation = 51800;
    // The device tree's choice: comparison marks while the trees compare, else the status mark.
    uint32_t CustomDraw_GetBitmapPainting(QTreeWidgetItem* item, int& x, int& y, int& width,
                                          int& height) const override;

protected:
    // The base, then the upload hint for a single selected node with a partner.
    void OnSelectionChanged() override;
    // The file shortcuts; other keys go to the control.
    void keyPressEvent(QKeyEvent* event) override;
};
