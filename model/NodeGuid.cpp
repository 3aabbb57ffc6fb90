#include "model/NodeGuid.h"

#include <atomic>
#include <cstring>
#include <exception>
#include <random>

namespace {

bool SystemGuid(NodeGuid& out)
{
    try {
        std::random_device device;
        uint8_t bytes[16];
        for (size_t i = 0; i < sizeof(bytes); i += 4) {
            const uint32_t value = device();
            std::memcpy(bytes + i, &value, 4);
        }
        // Version 4 and the RFC 4122 variant, as the system's GUIDs carry them.
        bytes[7] = static_cast<uint8_t>((bytes[7] & 0x0F) | 0x40);
        bytes[8] = static_cast<uint8_t>((bytes[8] & 0x3F) | 0x80);
        std::memcpy(&out.Data1, bytes, 4);
        std::memcpy(&out.Data2, bytes + 4, 2);
        std::memcpy(&out.Data3, bytes + 6, 2);
        std::memcpy(out.Data4, bytes + 8, 8);
        return true;
    } catch (const std::exception&) {
        // No entropy source: the caller reports it and goes on.
        return false;
    }
}

std::atomic<NodeGuidSource> g_source{nullptr};

} // namespace

bool CreateNodeGuid(NodeGuid& out)
{
    const NodeGuidSource source = g_source.load(std::memory_order_acquire);
    return source != nullptr ? source(out) : SystemGuid(out);
}

void SetNodeGuidSource(NodeGuidSource source)
{
    g_source.store(source, std::memory_order_release);
}
