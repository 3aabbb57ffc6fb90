/*
 * Keeps two maps in step under one mutex, serial to reference and reference to node. RefFor adds
 * to both, and Resolve removes from both once it finds the node dead. RefFor and Find read the
 * serial from the node itself, so they need a live one; Resolve starts from the number alone.
 */
#include "ui/kit/ObjectRefs.h"

#include <mutex>
#include <unordered_map>

#include "model/XNode.h"

namespace {

struct Entry {
    const CXNode* node;
    uint64_t serial;
};

struct Table {
    // Notifying threads look references up while the main thread makes them.
    std::mutex mutex;
    uint32_t last = ObjectRefs::kNone;
    std::unordered_map<uint32_t, Entry> byRef;
    std::unordered_map<uint64_t, uint32_t> bySerial;
};

Table& TheTable()
{
    static Table table;
    return table;
}

} // namespace

uint32_t ObjectRefs::RefFor(const CXNode* node)
{
    if (node == nullptr)
        return kNone;
    const uint64_t serial = node->GetSerialNumber();
    Table& table = TheTable();
    std::lock_guard<std::mutex> lock(table.mutex);
    const auto found = table.bySerial.find(serial);
    if (found != table.bySerial.end())
        return found->second;
    // After 0xFFFFFFFF the counter wraps to 0, which is kNone, so that value and references still
    // in the table are passed over.
    uint32_t ref = ++table.last;
    while (ref == kNone || table.byRef.count(ref) != 0)
        ref = ++table.last;
    table.bySerial.emplace(serial, ref);
    table.byRef.emplace(ref, Entry{node, serial});
    return ref;
}

uint32_t ObjectRefs::Find(const CXNode* node)
{
    if (node == nullptr)
        return kNone;
    Table& table = TheTable();
    std::lock_guard<std::mutex> lock(table.mutex);
    const auto found = table.bySerial.find(node->GetSerialNumber());
    return found != table.bySerial.end() ? found->second : kNone;
}

CXNode* ObjectRefs::Resolve(uint32_t ref)
{
    Table& table = TheTable();
    Entry entry{nullptr, 0};
    {
        // The entry is copied out so that the liveness check runs without the table's mutex.
        std::lock_guard<std::mutex> lock(table.mutex);
        const auto found = table.byRef.find(ref);
        if (found == table.byRef.end())
            return nullptr;
        entry = found->second;
    }
    if (IsNodeAliveBySerial(entry.node, entry.serial))
        return const_cast<CXNode*>(entry.node);
    // The node is gone for good (serials are never reused): drop its entry.
    std::lock_guard<std::mutex> lock(table.mutex);
    // Looked up again because another thread may have dropped the entry between the two locks; the
    // serial shows it is still the same one.
    const auto found = table.byRef.find(ref);
    if (found != table.byRef.end() && found->second.serial == entry.serial) {
        table.bySerial.erase(entry.serial);
        table.byRef.erase(found);
    }
    return nullptr;
}
