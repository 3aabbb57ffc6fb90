/*
 * Decides whether a bus call comes from the user this process runs as. Admit takes the sender's
 * unique name from the call, has CallerUid find the user id through the replaceable lookup or the
 * bus daemon, and answers a mismatch itself. The lookup is shared by the threads that serve calls,
 * hence its lock.
 */
#include "opc/dbus/BusCallerCheck.h"

#include <mutex>
#include <unistd.h>

#include <QDBusConnectionInterface>
#include <QDBusReply>

#include "foundation/Diagnostics.h"

namespace {

std::mutex g_LookupLock;
CBusCallerCheck::UidLookup g_Lookup;

std::optional<uint32_t> AskBusDaemon(const QDBusConnection& bus, const QString& sender)
{
    QDBusConnectionInterface* daemon = bus.interface();
    if (daemon == nullptr)
        return std::nullopt;
    // Blocks until the daemon answers; an invalid reply, as for a sender that has left, counts as
    // unknown.
    const QDBusReply<uint> reply = daemon->serviceUid(sender);
    if (!reply.isValid())
        return std::nullopt;
    return reply.value();
}

} // namespace

void CBusCallerCheck::SetUidLookup(UidLookup lookup)
{
    const std::lock_guard<std::mutex> hold(g_LookupLock);
    g_Lookup = std::move(lookup);
}

std::optional<uint32_t> CBusCallerCheck::CallerUid(const QDBusConnection& bus, const QString& sender)
{
    // Copied under the lock and called outside it, so a slow lookup does not hold up other
    // threads.
    UidLookup lookup;
    {
        const std::lock_guard<std::mutex> hold(g_LookupLock);
        lookup = g_Lookup;
    }
    return lookup ? lookup(bus, sender) : AskBusDaemon(bus, sender);
}

bool CBusCallerCheck::Admit(const QDBusConnection& bus, const QDBusMessage& call)
{
    const QString sender = call.service();
    const std::optional<uint32_t> uid = CallerUid(bus, sender);
    // An unknown user is refused just like a different one.
    if (uid && *uid == static_cast<uint32_t>(getuid()))
        return true;
    const QByteArray who = sender.toUtf8();
    const QByteArray what = (call.interface() + '.' + call.member()).toUtf8();
    if (uid)
        DIAG_LOG(DF_SYSTEM, DL_WARNING, 0, "Bus call %s refused: the caller %s runs as user %u", what.constData(),
                 who.constData(), *uid);
    else
        DIAG_LOG(DF_SYSTEM, DL_WARNING, 0, "Bus call %s refused: the user of the caller %s is unknown",
                 what.constData(), who.constData());
    bus.send(call.createErrorReply(QDBusError::AccessDenied,
                                   QStringLiteral("Only the user running the program may call it")));
    return false;
}
