/*
 * Assembles the tooltip from the type name outwards: a status line, the upload comparison, the
 * serial-number clash, the lines for the top user mode, and last a prefix before everything. Two
 * lookups turn status bits and upload classes into language text ids, where 0 means that no line
 * is added.
 */
#include "ui/trees/TreeToolTip.h"

#include <cstdio>
#include <cstring>

#include "foundation/Lang.h"
#include "ui/trees/TreeItemLook.h"

namespace {

constexpr uint32_t kUserModeTop = 0x10000000;
constexpr uint32_t kGroupFamily = 12;
constexpr uint32_t kNoUploadClass = 13;
constexpr uint32_t kMatchedWithText = 1771;
constexpr uint32_t kPrefixText = 2588;

struct BitText {
    uint32_t bit;
    uint32_t text;
};

// Highest first: the first bit present names the status.
constexpr BitText kStatusTexts[] = {
    {0x10000000, 485}, {0x8000000, 3208}, {0x4000000, 1499}, {0x2000000, 3065}, {0x80, 1762}, {0x40, 1761},
    {0x20, 1758},      {0x10, 1774},      {0x8, 152},        {0x4, 1757},       {0x2, 159},  {0x1, 1251},
};

// Prints the bytes in memory order, whatever the byte order of the machine, so the word must be
// stored in network order. The longest result is 15 characters and a terminator, which fits the
// buffer.
std::string DottedAddress(uint32_t networkWord)
{
    uint8_t bytes[4];
    std::memcpy(bytes, &networkWord, sizeof bytes);
    char buffer[20];
    std::snprintf(buffer, sizeof buffer, "%u.%u.%u.%u", static_cast<unsigned>(bytes[0]),
                  static_cast<unsigned>(bytes[1]), static_cast<unsigned>(bytes[2]), static_cast<unsigned>(bytes[3]));
    return buffer;
}

} // namespace

uint32_t CTreeToolTip::StatusTextId(uint32_t status)
{
    // Status 0x48 holds 0x40 and 0x8 and gives 1761, as 0x40 comes first in the table. A status
    // with only unlisted bits, such as 0x100000, gives 0.
    for (const BitText& entry : kStatusTexts)
        if ((status & entry.bit) != 0)
            return entry.text;
    return 0;
}

uint32_t CTreeToolTip::UploadClassTextId(uint32_t uploadClass)
{
    switch (uploadClass) {
    case 0:
        return 1772;
    case 1:
        return 1765;
    case 2:
        return 1767;
    case 3:
        return 1769;
    case 4:
        return 1770;
    case 5:
        return 1766;
    case 7:
        return 1768;
    case 9:
        return 1764;
    default:
        return 0;
    }
}

std::string CTreeToolTip::BuildToolTipText(const TreeItemFacts& node, const TreeLookContext& context)
{
    const CLang& lang = GetLang();
    std::string text = node.typeName;

    if (node.status != 0) {
        if (const uint32_t id = StatusTextId(node.status); id != 0) {
            text += '\n';
            text += lang.GetText(id);
        }
    }

    // State 0 adds nothing, although it shares class 0 with state 1, which does get a line.
    if (context.wideIndent && node.matchState != 0) {
        const uint32_t uploadClass = CTreeItemLook::GetUploadStatusClass(node);
        if (uploadClass != kNoUploadClass) {
            if (const uint32_t id = UploadClassTextId(uploadClass); id != 0) {
                text += '\n';
                text += lang.GetText(id);
            }
            // Class 11 is the one class without a text that can get here, and it is given only
            // when there is no matched node, so the name always follows an upload line.
            if (node.hasMatchedNode) {
                text += ", ";
                text += lang.GetText(kMatchedWithText);
                text += ' ';
                text += node.matchedNodeName;
            }
        }
    }

    if (node.isLoadOrControlDevice && !node.sharedSerialAddresses.empty())
        text += " - addresses " + node.sharedSerialAddresses + " have the same serial number";

    if (context.userMode >= kUserModeTop) {
        if (node.originAddress != 0)
            text += "\nOrigin: " + DottedAddress(node.originAddress);
        // The same threshold as the red group emphasis: two entries or more, with one line for
        // each.
        if (node.family == kGroupFamily && node.clusterEntries.size() >= 2)
            for (const TreeItemFacts::ClusterEntry& entry : node.clusterEntries)
                text += "\ncluster(s): " + entry.members + " in router(s): " + entry.routers;
    }

    // Done last because it rebuilds the string with the prefix in front; it applies in every user
    // mode.
    if ((node.displayStatus & kPrefixStatusBit) != 0)
        text = lang.GetText(kPrefixText) + ": " + text;
    return text;
}
