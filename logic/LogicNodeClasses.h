#pragma once
// Registers the node classes of the control logic with the node factory:
// what the programs and the tests call after the device classes.
class CNodeFactory;

void RegisterLogicNodeClasses(CNodeFactory& factory);
