#pragma once
// Registers the line classes of this floor with the node factory and
// installs what the floors below ask of the DALI lines.
class CNodeFactory;

void RegisterSubnetNodeClasses(CNodeFactory& factory);
