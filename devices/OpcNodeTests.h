#pragma once
// Which nodes have each vendor property that the OPC server offers
// (kOpcItemCaptions): the properties listed for a node's item and the leaves
// of a device node's browse are the rows whose test accepts the node.
struct OpcItemRow;
class CXNode;

// A DMX or serial-dimmer device; otherwise a DALI load whose device types
// include type 6; otherwise a node of a DALI load kind other than "Emergency".
bool IsOpcLoadNode(const CXNode& node);
// A serial-dimmer unit (family "RVoxDevice").
bool IsOpcRVoxUnit(const CXNode& node);
// A multisensor or an external light sensor.
bool IsOpcLightSensor(const CXNode& node);
// An emergency unit.
bool IsOpcEmergencyNode(const CXNode& node);

// The row's node test on the node; the end row accepts no node.
bool OpcItemAppliesTo(const OpcItemRow& row, const CXNode& node);
