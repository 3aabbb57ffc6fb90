#pragma once
// Only processes of the user running the program may call the automation side:
// the session bus is the user's, but a bus daemon may let others connect (root
// always can). Each caller's user is asked of the bus daemon
// (GetConnectionUnixUser) and compared with this process's; anyone else is
// answered with org.freedesktop.DBus.Error.AccessDenied and a log line.
#include <cstdint>
#include <functional>
#include <optional>

#include <QDBusConnection>
#include <QDBusMessage>
#include <QString>

class CBusCallerCheck {
public:
    // The user id of the connection with the unique name; nullopt when the bus cannot say.
    using UidLookup = std::function<std::optional<uint32_t>(const QDBusConnection& bus, const QString& sender)>;

    // Replaces how a caller's user is found (empty: the bus daemon's answer).
    // Tests run as one user and give other callers another id through it.
    static void SetUidLookup(UidLookup lookup);
    static std::optional<uint32_t> CallerUid(const QDBusConnection& bus, const QString& sender);

    // True for a call from this process's user. Otherwise the call is answered
    // with AccessDenied, the refusal is logged, and the answer is false.
    static bool Admit(const QDBusConnection& bus, const QDBusMessage& call);
};
