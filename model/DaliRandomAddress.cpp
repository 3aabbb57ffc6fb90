#include "model/DaliRandomAddress.h"

#include <atomic>

namespace {
std::atomic<RandomAddressQuery> g_RandomAddressQuery{nullptr};
} // namespace

void SetRandomAddressQuery(RandomAddressQuery query)
{
    g_RandomAddressQuery.store(query);
}

bool GetDaliRandomAddress(const CXNode& node, uint32_t& address)
{
    const RandomAddressQuery query = g_RandomAddressQuery.load();
    return query != nullptr && query(node, address);
}
