#pragma once
// The automation side listens on the user's own session bus only: a bus
// reached over TCP (tcp:, nonce-tcp:) would let other computers call it.
#include <string_view>

// True when every address of the list (";"-separated, "transport:key=value,...")
// is a local transport. An empty list is the platform's default, a local socket.
bool IsLocalBusAddress(std::string_view addresses);
