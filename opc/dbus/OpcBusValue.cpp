/*
 * Converts item values to bus variants and back. Going out, the C++ type inside the variant
 * decides the bus type, so each alternative is cast to the exact Qt type. Coming in, the meta type
 * picks the alternative, and no conversion between number widths takes place.
 */
#include "opc/dbus/OpcBusValue.h"

#include <type_traits>

#include <QDBusArgument>
#include <QList>
#include <QMetaType>

QDBusVariant ToBusValue(const OpcValue& value)
{
    return std::visit(
        [](const auto& data) {
            using T = std::decay_t<decltype(data)>;
            // The empty value needs some type, as a bus variant cannot be empty. It does not come
            // back: FromBusValue gives nullopt for an empty av.
            if constexpr (std::is_same_v<T, std::monostate>)
                return QDBusVariant(QVariant(QVariantList()));
            else if constexpr (std::is_same_v<T, uint8_t>)
                return QDBusVariant(QVariant::fromValue(static_cast<uchar>(data)));
            else if constexpr (std::is_same_v<T, uint16_t>)
                return QDBusVariant(QVariant::fromValue(static_cast<ushort>(data)));
            else if constexpr (std::is_same_v<T, uint32_t>)
                return QDBusVariant(QVariant::fromValue(static_cast<uint>(data)));
            else if constexpr (std::is_same_v<T, std::string>)
                return QDBusVariant(QString::fromStdString(data));
            else
                return QDBusVariant(QVariant::fromValue(QList<ushort>(data.begin(), data.end())));
        },
        value.Get());
}

std::optional<OpcValue> FromBusValue(const QDBusVariant& value)
{
    const QVariant& data = value.variant();
    // Only exact types match: a signed 32-bit 5 is refused, while the same 5 sent as q becomes a
    // uint16_t.
    switch (data.metaType().id()) {
    case QMetaType::UChar:
        return OpcValue(static_cast<uint8_t>(data.value<uchar>()));
    case QMetaType::UShort:
        return OpcValue(static_cast<uint16_t>(data.value<ushort>()));
    case QMetaType::UInt:
        return OpcValue(static_cast<uint32_t>(data.value<uint>()));
    case QMetaType::QString:
        return OpcValue(data.toString().toStdString());
    default:
        break;
    }
    // An array arrives unmarshalled; only one of 16-bit values is an item value.
    if (data.metaType() == QMetaType::fromType<QDBusArgument>()) {
        const QDBusArgument argument = data.value<QDBusArgument>();
        // Checked before extracting, since reading with the wrong element type would not give the
        // sent data.
        if (argument.currentSignature() != QLatin1String("aq"))
            return std::nullopt;
        QList<ushort> words;
        argument >> words;
        return OpcValue(std::vector<uint16_t>(words.begin(), words.end()));
    }
    // A list that was never marshalled, as in the variants ToBusValue makes, is still a QList.
    if (data.metaType() == QMetaType::fromType<QList<ushort>>()) {
        const QList<ushort> words = data.value<QList<ushort>>();
        return OpcValue(std::vector<uint16_t>(words.begin(), words.end()));
    }
    return std::nullopt;
}
