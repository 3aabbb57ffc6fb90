#pragma once
// The routers' FTP passwords by firmware band (1 to 11, FtpPasswordBand):
// each is a user-profile setting whose default is the band's built-in value.
// Passwords are never logged.
#include <cstdint>
#include <string>

class CRouterFtpPasswords {
public:
    static constexpr unsigned kBandCount = 11;

    // The user-profile key that holds the band's password; "" for no band.
    static std::string Key(unsigned band);
    // The band's built-in password; "" for no band.
    static const char* DefaultPassword(unsigned band);
    // True when the built-in value is a stand-in: the real one is not known
    // here and must be set in the user profile.
    static bool IsSampleDefault(unsigned band);
    // The band's password as the user profile has it; "" for no band.
    static std::string ForBand(unsigned band);
    // The password of a router at the version (network-order word) by all
    // eleven bands, as the firmware upgrade chooses it.
    static std::string ForVersion(uint32_t version);
};
