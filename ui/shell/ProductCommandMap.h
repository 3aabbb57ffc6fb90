#pragma once
// Which product each product command id (60000 to 65535) of the Insert menus
// stands for. The menus write a record each time they list a product; the
// insert command reads it. Records are kept for the whole run, so a command of
// a menu built earlier still inserts its product.
#include <cstdint>
#include <map>
#include <optional>

#include "model/records/ProductId.h"

class CProductCommandMap {
public:
    static constexpr int32_t kFirstCommand = 60000;
    static constexpr int32_t kLastCommand = 65535;

    struct Record {
        int32_t family = 0;
        CProductId product;
    };

    static bool IsProductCommand(int32_t commandId) { return commandId >= kFirstCommand && commandId <= kLastCommand; }

    // Ids outside the product range are ignored.
    void Set(int32_t commandId, const Record& record)
    {
        if (IsProductCommand(commandId))
            m_records[commandId] = record;
    }
    std::optional<Record> Find(int32_t commandId) const
    {
        const auto found = m_records.find(commandId);
        if (found == m_records.end())
            return std::nullopt;
        return found->second;
    }
    bool Contains(int32_t commandId) const { return m_records.count(commandId) != 0; }
    size_t Size() const { return m_records.size(); }

private:
    std::map<int32_t, Record> m_records;
};
