/*
 * Turns a router record into the grid's texts and colours, keeping no state of its own; translated
 * texts also depend on the current language. The column number is the shared key, so the header
 * table, the text switch and the colour rule have to agree on it. Many cells print one field as a
 * number, an address or a time, while the serial and identity texts change with the router's
 * version and its client flag.
 */
#include "ui/grids/RoutersViewColumns.h"

#include <cstdio>

#include "comms/DiscoMsg.h"
#include "foundation/AppVersion.h"
#include "foundation/Lang.h"
#include "foundation/MyTime.h"
#include "foundation/TimeTexts.h"

namespace {

constexpr uint32_t kHeaderIds[RoutersViewColumns::kColumnCount] = {
    1264, 1617, 1891, 1241, 738, 1258, 1610, 1616, 1613, 1542,
    2619, 1615, 1609, 1504, 1505, 1506, 1507, 1608, 1612, 1614};
constexpr uint32_t kPcTextId = 1573;
constexpr uint32_t kWarningSuffixId = 1877;
constexpr uint32_t kClusterMasterId = 1592;
constexpr uint32_t kNotClusterMasterId = 1593;
// Serial numbers and identities from here on are unset.
constexpr uint32_t kFirstUnsetNumber = 0xFFFFFF;

std::string Number(uint32_t value)
{
    char text[16];
    std::snprintf(text, sizeof text, "%u", value);
    return text;
}

std::string Dotted(uint32_t address)
{
    char text[20];
    // The top byte comes first: 0xC0A80001 prints as 192.168.0.1. The longest address takes 15
    // characters and a terminator, which fits the buffer.
    std::snprintf(text, sizeof text, "%u.%u.%u.%u", address >> 24, address >> 16 & 0xFF, address >> 8 & 0xFF,
                  address & 0xFF);
    return text;
}

std::string SetOrDash(uint32_t value)
{
    // 16777214 is the last value printed; 0xFFFFFF and above give a dash.
    return value < kFirstUnsetNumber ? Number(value) : "-";
}

std::string SerialText(const RoutersViewRecord& router)
{
    const bool pc = router.HasFlag(RoutersViewRecord::kClientBit);
    // Below version 4 the number is printed as it is, without the check for unset values, and a
    // client gets the fixed text without its host name.
    if (router.appVersion < RoutersViewColumns::kVersion4)
        return pc ? GetLang().GetText(kPcTextId) : Number(router.serialNumber);
    if (pc)
        return GetLang().GetText(kPcTextId) + " - " + router.hostName;
    return SetOrDash(router.serialNumber);
}

std::string IdentityText(const RoutersViewRecord& router)
{
    if (router.appVersion < RoutersViewColumns::kVersion4)
        return Number(router.routerId);
    if (router.HasFlag(RoutersViewRecord::kClientBit))
        return "-";
    return SetOrDash(router.routerId);
}

std::string HostNameText(const RoutersViewRecord& router)
{
    std::string text = router.hostName;
    if (router.marker == 1)
        text += "*";
    else if (router.marker == 2)
        text += "^";
    if (router.HasFlag(RoutersViewRecord::kWarningBit))
        text += GetLang().GetText(kWarningSuffixId);
    return text;
}

std::string VersionText(const RoutersViewRecord& router, uint32_t ownVersion)
{
    std::string text = AppVersion(router.appVersion).ToString();
    // The low byte is the last version number: an own version of 0x05010203 ends in 3 and allows
    // the build time, while 0x05010200 does not.
    if ((ownVersion & 0xFF) != 0 && router.buildTime != 0)
        text += " " + MyTime(router.buildTime).ToText();
    return text;
}

} // namespace

uint32_t RoutersViewColumns::HeaderTextId(int32_t column)
{
    return column >= 0 && column < kColumnCount ? kHeaderIds[column] : 0;
}

std::string RoutersViewColumns::HeaderText(int32_t column, int32_t sortColumn, int32_t sortDirection)
{
    const uint32_t id = HeaderTextId(column);
    // An id of 0 marks a column outside the table, which gets no text and no sort mark.
    if (id == 0)
        return {};
    std::string text = GetLang().GetText(id);
    if (column == sortColumn && sortDirection != 0)
        text += sortDirection > 0 ? " +" : " -";
    return text;
}

std::string RoutersViewColumns::CellText(const RoutersViewRecord& router, int32_t column, uint32_t ownVersion)
{
    switch (column) {
    case 1: return router.name;
    case 2: return HostNameText(router);
    case 3: return SerialText(router);
    case 4: return IdentityText(router);
    case 5: return Dotted(router.address);
    case 6: return std::to_string(router.integrity);
    case 7: return FormatTimeValue(static_cast<int32_t>(router.time));
    case 8: return VersionText(router, ownVersion);
    case 9: return Number(router.clusterCommsPort);
    case 10: return router.timeStamp == 0 ? std::string() : FormatTimeValue(static_cast<int32_t>(router.timeStamp));
    case 11: return Dotted(router.subnetMask);
    case 12: return Dotted(router.gateway);
    case 13: return Dotted(router.broadcast);
    case 14: return Dotted(router.multicast);
    case 15: return Dotted(router.clusterMask);
    case 16: {
        char text[20];
        const auto& m = router.mac;
        // Six pairs and five colons make 17 characters, so 20 bytes hold the text with its
        // terminator.
        std::snprintf(text, sizeof text, "%02X:%02X:%02X:%02X:%02X:%02X", m[0], m[1], m[2], m[3], m[4], m[5]);
        return text;
    }
    case 17:
        return GetLang().GetText(router.HasFlag(RoutersViewRecord::kClusterMasterBit) ? kClusterMasterId
                                                                                      : kNotClusterMasterId);
    case 18: return Dotted(router.primaryMaster);
    case 19: return Dotted(router.secondaryMaster);
    default: return {}; // column 0 is a painted dot
    }
}

bool RoutersViewColumns::IsRowRed(const RoutersViewRecord& router)
{
    return router.appVersion < kVersion5 || router.HasFlag(RoutersViewRecord::kWarningBit);
}

bool RoutersViewColumns::CellColour(const RoutersViewRecord& router, int32_t column, uint32_t& colour)
{
    if (column == 0) {
        // The client flag is tested first, so a client is grey even when it carries warnings.
        if (router.HasFlag(RoutersViewRecord::kClientBit))
            colour = kGrey;
        else
            colour = router.warnings != 0 ? kRed : kGreen;
        return true;
    }
    if (column != 6)
        return false;
    // An integrity of 0 matches no branch, so the colour stays as the caller set it while the
    // answer is still true. The caller therefore has to hand in an initialised value.
    if (router.integrity >= 4)
        colour = kGreen;
    else if (router.integrity == 3)
        colour = kYellow;
    else if (router.integrity == 2)
        colour = kOrange;
    else if (router.integrity == 1)
        colour = kRed;
    return true;
}

std::string RoutersViewColumns::ToolTipText(const RoutersViewRecord& router)
{
    std::string text;
    DiscoWarnings(router.warnings).ToText(text);
    return text;
}
