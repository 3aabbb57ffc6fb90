#pragma once
// The conditions tree: the local node's conditions container with its
// conditions and their terms, in pane 51445.
#include <string>

#include "ui/trees/XTree.h"

class CXTreeConditions : public CXTree {
    Q_OBJECT
public:
    static constexpr uint32_t kViewType = 21;
    static constexpr uint32_t kTitleTextId = 189;

    explicit CXTreeConditions(QWidget* parent = nullptr);
    uint32_t GetViewType() const override { return kViewType; }

    // A new root only when it differs; the tree takes the focus either way.
    void SetConditionsRoot(CXNode* node);
    // The pane title: the text alone for a design, else with the router that owns the conditions.
    std::string PaneTitle() const;
    static std::string PaneTitleText(const std::string& title, bool designRoot, const std::string& routerName);
    // Hands the template file whole to the conditions container of the
    // application root's local domain: the number of its operations.
    uint32_t LoadTemplateFile(const std::string& path) override;

protected:
    int TemplateKind() const override { return 1; }
};
