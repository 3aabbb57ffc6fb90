#pragma once
// The node classes of the model, registered with the node factory so that the
// products of their kinds are made as them, and the makers of the roots' and
// routers' histories. Run after every load of the product catalogue: loading
// empties the factory's registrations.
class CNodeFactory;

void RegisterNodeClasses(CNodeFactory& factory);
