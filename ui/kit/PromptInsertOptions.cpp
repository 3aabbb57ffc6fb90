#include "ui/kit/PromptInsertOptions.h"

#include <QGuiApplication>

#include "model/XParent.h"
#include "model/records/ProductInfo.h"
#include "products/NodeFactory.h"
#include "products/RoutingEntries.h"
#include "ui/kit/AppMainWindow.h"
#include "ui/kit/DlgInsertNode.h"

uint32_t PromptInsertOptions(int kind, CXNode* parent, std::string& text)
{
    if ((QGuiApplication::queryKeyboardModifiers() & Qt::ShiftModifier) == 0)
        return 1;
    auto* container = dynamic_cast<CXParent*>(parent);
    if (container == nullptr)
        return 1;
    CProductId id;
    GetRoutingEntryProductId(static_cast<uint32_t>(kind), id);
    const auto* product = dynamic_cast<const CProductInfo*>(GetNodeFactory().GetProductInfo(id));
    CDlgInsertNode dialog(GetAppMainWindow().DialogParent(), *container, product);
    if (dialog.exec() != QDialog::Accepted)
        return 0;
    text = dialog.GetDescription();
    return dialog.GetInsertCount();
}
