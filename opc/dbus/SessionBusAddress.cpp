#include "opc/dbus/SessionBusAddress.h"


namespace {

// Transports that stay on this computer; any other (tcp, nonce-tcp, or one
// this code does not know) is refused.
constexpr std::string_view kLocalTransports[] = {"unix", "autolaunch", "systemd"};

bool IsLocalTransport(std::string_view address)
{
    const size_t colon = address.find(':');
    if (colon == std::string_view::npos)
        return false;
    const std::string_view transport = address.substr(0, colon);
    for (const std::string_view local : kLocalTransports)
        if (transport == local)
            return true;
    return false;
}

} // namespace

bool IsLocalBusAddress(std::string_view addresses)
{
    size_t start = 0;
    while (start <= addresses.size()) {
        size_t end = addresses.find(';', start);
        if (end == std::string_view::npos)
            end = addresses.size();
        const std::string_view address = addresses.substr(start, end - start);
        if (!address.empty() && !IsLocalTransport(address))
            return false;
        start = end + 1;
    }
    return true;
}
