/*
 * Maps result codes to D-Bus error names by a linear search of a small table.
 */
#include "opc/dbus/OpcBusErrors.h"

#include "opc/OpcCodes.h"

// The generic failure must stay the first row: OpcBusErrorName falls back to index 0.
const OpcBusErrorRow kOpcBusErrorNames[kOpcBusErrorCount] = {
    {kOpcFail, "com.brenik.OPC.Pantrel.DA.Error.Fail"},
    {kOpcInvalidArgument, "com.brenik.OPC.Pantrel.DA.Error.InvalidArgument"},
    {kOpcOverflow, "com.brenik.OPC.Pantrel.DA.Error.Overflow"},
    {kOpcAborted, "com.brenik.OPC.Pantrel.DA.Error.Aborted"},
    {kOpcBadRights, "com.brenik.OPC.Pantrel.DA.Error.BadRights"},
    {kOpcUnknownItemId, "com.brenik.OPC.Pantrel.DA.Error.UnknownItemID"},
    {kOpcInvalidPropertyId, "com.brenik.OPC.Pantrel.DA.Error.InvalidPID"},
};

const char* OpcBusErrorName(uint32_t code)
{
    for (const OpcBusErrorRow& row : kOpcBusErrorNames)
        if (row.code == code)
            return row.name;
    return kOpcBusErrorNames[0].name;
}
