/*
 * Reads a node's stored fields and formats them as text for the grid. Read takes the locks and
 * returns copies, so the result stays valid after the node changes or goes.
 */
#include "ui/diagnostics/GridE2DialogRules.h"

#include "foundation/CSLockGuard.h"
#include "foundation/ExLock.h"
#include "foundation/StringUtils.h"
#include "model/NodeData.h"
#include "model/XNode.h"

std::string GridE2DialogRules::Title(const std::string& fullName)
{
    std::string out;
    return FormatString(out, kTitleFormat, fullName.c_str());
}

std::string GridE2DialogRules::BytesText(const uint8_t* bytes, size_t count)
{
    std::string out;
    if (bytes == nullptr)
        return out;
    out.reserve(count * 3);
    // Two digits and a separator per byte: 0x0A, 0xFF becomes "0A FF", and the byte at index 16
    // starts a new line.
    static constexpr char kHex[] = "0123456789ABCDEF";
    for (size_t i = 0; i < count; ++i) {
        if (i != 0)
            out += i % kBytesPerLine == 0 ? '\n' : ' ';
        out += kHex[bytes[i] >> 4];
        out += kHex[bytes[i] & 0x0F];
    }
    return out;
}

std::vector<NodeDataRow> GridE2DialogRules::Rows(const NodeData* data)
{
    std::vector<NodeDataRow> rows;
    if (data == nullptr)
        return rows;
    // Bit n stands for field n: a mask of 0x0005 gives rows for fields 0 and 2.
    const uint16_t present = data->GetPresentMask();
    for (unsigned n = 0; n < 16; ++n) {
        if ((present & (1u << n)) == 0)
            continue;
        rows.push_back(NodeDataRow{n, BytesText(data->GetFieldData(n), data->GetFieldLength(n))});
    }
    return rows;
}

GridE2DialogRules::Content GridE2DialogRules::Read(const CXNode& node)
{
    CCSLockGuard global(&CXNode::GetGlobalLock(), "CGridE2Dialog::SetNode");
    // Taken after the global lock, never before it in this code.
    CCSLockGuard own(node.GetLock(), "CGridE2Dialog::SetNode");
    return Content{Title(node.GetFullName()), Rows(node.GetNodeData())};
}
