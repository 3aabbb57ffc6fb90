#pragma once
// Item values on the bus: each alternative of an item value travels as one bus
// type inside a variant: VT_UI1 y, VT_UI2 q, VT_UI4 u, VT_BSTR s, an array of
// VT_UI2 aq. An empty value (nothing was read) travels as an empty av.
#include <optional>

#include <QDBusVariant>

#include "opc/OpcValue.h"

QDBusVariant ToBusValue(const OpcValue& value);
// The item value a bus variant carries; nullopt for a bus type that is none
// of the five.
std::optional<OpcValue> FromBusValue(const QDBusVariant& value);
