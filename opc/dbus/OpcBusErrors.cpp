#include "opc/dbus/OpcBusErrors.h"

const OpcBusErrorRow kOpcBusErrorNames[kOpcBusErrorCount] = {
    {kOpcUnknownItemId, "com.brenik.OPC.Pantrel.DA.Error.UnknownItemID"},
    {kOpcInvalidPid, "com.brenik.OPC.Pantrel.DA.Error.InvalidPID"},
    {kOpcBadRights, "com.brenik.OPC.Pantrel.DA.Error.BadRights"},
    {kOpcBadType, "com.brenik.OPC.Pantrel.DA.Error.BadType"},
    {kOpcFail, "com.brenik.OPC.Pantrel.DA.Error.Fail"},
};

const char* OpcBusErrorName(uint32_t code)
{
    for (const OpcBusErrorRow& row : kOpcBusErrorNames)
        if (row.code == code)
            return row.name;
    return OpcBusErrorName(kOpcFail);
}
