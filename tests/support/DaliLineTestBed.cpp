/*
 * Feeds frames to the loads in the order they were added, keeping the last frame so that a direct
 * repeat can be flagged.
 */
#include "tests/support/DaliLineTestBed.h"

namespace dalilinetest {

LineLoad* DaliLoadLine::AddLoad(uint8_t shortAddress)
{
    loadtest::LoadProduct product;
    product.physicalMinimum = kPhysicalMinimum;
    LineLoad* load = Add<LineLoad>(kSubFamily, shortAddress, product);
    loads.push_back(load);
    return load;
}

void DaliLoadLine::Send(uint8_t address, uint8_t data)
{
    // Worked out before m_Last is overwritten: sending A3 10 twice gives 0, then 1.
    const bool repeat = m_HaveLast && m_Last.address == address && m_Last.data == data;
    m_Last = {address, data};
    m_HaveLast = true;
    // Flags 0: a frame of the line, not one the device sent itself.
    const uint8_t frame[3] = {0, address, data};
    for (LineLoad* load : loads)
        load->OnDaliFrame(frame, 0, repeat ? 1 : 0);
}

void DaliLoadLine::Send(std::initializer_list<Frame> frames)
{
    for (const Frame& frame : frames)
        Send(frame.address, frame.data);
}

void DaliLoadLine::SendTwice(uint8_t address, uint8_t data)
{
    // Otherwise an equal earlier frame would make the first of the pair a repeat.
    Break();
    Send(address, data);
    Send(address, data);
}

} // namespace dalilinetest
