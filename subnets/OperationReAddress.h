#pragma once
// COperationReAddress: moves up to two real devices to new short addresses,
// selecting each by its random address, and then swaps their nodes in the
// model, so that the model follows what the line really holds.
#include <cstdint>

#include "devices/Operation.h"

class COperationReAddress : public COperation {
public:
    static constexpr uint32_t kStateMoveFirst = 1;
    static constexpr uint32_t kStateMoveSecond = 2;
    static constexpr uint32_t kStateDone = 3;
    static constexpr uint32_t kStateFailed = 4;
    // A new address of 255 takes the device's short address away.
    static constexpr uint8_t kNoShortAddress = 255;

    // The device at a moves to b, then the device at b to c (c = a swaps them).
    COperationReAddress(IDaliSubnet* subnet, uint32_t a, uint32_t b, uint32_t c);

    void HandleTransaction(uint32_t reply) override;
    uint32_t CreateTransaction() override;

    // The search word of the move: the random address of the child at from,
    // and to in its top byte. False when there is no real device to move.
    bool PrepareMove(uint32_t from, uint32_t to);
    void SwapNodeData();
    uint32_t GetSearchWord() const { return m_SearchWord; }

private:
    uint16_t m_FirstAddress;
    uint16_t m_SecondAddress;
    uint16_t m_ThirdAddress;
    uint32_t m_SearchWord = 0;
};
