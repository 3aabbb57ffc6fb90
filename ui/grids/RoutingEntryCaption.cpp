/*
 * Builds a pane caption from the view's language text and, where the observed container allows it,
 * the name of the router above it.
 */
#include "ui/grids/RoutingEntryCaption.h"

#include "foundation/Diagnostics.h"
#include "foundation/Lang.h"
#include "model/XNode.h"
#include "model/XParent.h"
#include "system/XDomain.h"

std::string RoutingEntryCaption::CaptionText(RoutingEntryViewKind view, const CXNode* container)
{
    const bool routing = view == RoutingEntryViewKind::Routing;
    std::string caption = GetLang().GetText(routing ? kRoutingText : kSchedulerText);
    if (container == nullptr || container->HasFlag(CXNode::Design))
        return caption;
    // A container without a parent fails this cast too, so it also ends in the assertion below.
    const auto* router = dynamic_cast<const CXDomain*>(container->GetParent());
    if (router == nullptr) {
        ReportAssert(routing ? "RoutingView" : "SchedulerView", __LINE__);
        return caption;
    }
    return caption + " - " + router->GetFullName();
}
