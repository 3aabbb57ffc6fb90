#pragma once
// What the DALI line tests share: a line whose interface takes every packet
// and answers nothing (without a running thread its work loops back at once),
// and the words of a line's history log.
#include <cstdint>
#include <vector>

#include "model/records/ProductId.h"
#include "subnets/DaliSubnet.h"

namespace linetest {

class TestLine : public CDaliSubnet {
public:
    explicit TestLine(const CProductId& product = CProductId(kSubFamily, 0), uint32_t id = 0,
                      const CEntity* info = nullptr)
        : CDaliSubnet(product, id, info)
    {
    }
    ~TestLine() override { KillThreadAndEvents(); }
    bool Write(const uint8_t* /*packet*/, bool /*shortForm*/) override { return true; }
};

// The words of the line's history, oldest first, each as often as it was
// recorded (a repeated entry counts its repeats).
std::vector<uint32_t> HistoryWords(const CDaliSubnet& line);

} // namespace linetest
