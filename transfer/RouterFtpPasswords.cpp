#include "transfer/RouterFtpPasswords.h"

#include "foundation/tables/VersionConstants.h"
#include "settings/ProfileKeys.h"
#include "settings/UserProfile.h"

namespace {

constexpr const char* kBandKeyPattern = "Router FTP Password band ";
// Bands 10 and 11 share the settings of the routers view's FTP scripts.
constexpr const char* kBand10Key = "Router FTP Password";
constexpr const char* kBand11Key = "Router Profiling FTP Password";

// SAMPLE VALUES: the passwords of bands 1 to 9 are not known to this program.
// These stand-ins only have the lengths the routers' passwords have (5
// characters for band 1, 11 for bands 2 to 6, 12 for bands 7 to 9); a router
// of such a band refuses them until the user profile holds the real one.
constexpr const char* kSampleDefaults[9] = {
    "SMPL1",        "SAMPLE-PW02",  "SAMPLE-PW03",  "SAMPLE-PW04", "SAMPLE-PW05",
    "SAMPLE-PW06",  "SAMPLE-PW-07", "SAMPLE-PW-08", "SAMPLE-PW-09",
};

} // namespace

std::string CRouterFtpPasswords::Key(unsigned band)
{
    if (band == 10)
        return kBand10Key;
    if (band == 11)
        return kBand11Key;
    if (band >= 1 && band <= 9)
        return kBandKeyPattern + std::to_string(band);
    return {};
}

const char* CRouterFtpPasswords::DefaultPassword(unsigned band)
{
    if (band == 10 || band == 11)
        return ProfileKeyDefaultText(ProfileId::kUser, Key(band));
    if (band >= 1 && band <= 9)
        return kSampleDefaults[band - 1];
    return "";
}

bool CRouterFtpPasswords::IsSampleDefault(unsigned band)
{
    return band >= 1 && band <= 9;
}

std::string CRouterFtpPasswords::ForBand(unsigned band)
{
    if (band < 1 || band > kBandCount)
        return {};
    return GetUserProfile().GetString(Key(band), DefaultPassword(band));
}

std::string CRouterFtpPasswords::ForVersion(uint32_t version)
{
    return ForBand(FtpPasswordBand(version));
}
