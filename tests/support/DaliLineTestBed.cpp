#include "tests/support/DaliLineTestBed.h"

#include <limits>

#include "model/records/ProductId.h"

namespace dalilinetest {

namespace {

constexpr uint64_t kProductGtin = 5012345678917ull;
constexpr uint32_t kSubnetId = 3;

} // namespace

DaliLoadLine::DaliLoadLine(uint8_t physicalMinimum)
{
    const double none = std::numeric_limits<double>::quiet_NaN();
    product = std::make_unique<CDaliDeviceProductInfo>(CProductId(kSubFamily, kProductGtin), kSubFamily, "Test LED driver",
                                                       2.0, 1, 0, 0, 10.0, physicalMinimum, 1, 0.0,
                                                       std::vector<ColourPoint>{}, none, none, 0.0);
    subnet = tree.Add(tree.router, std::make_unique<DaliSubnetNode>(kSubnetId));
}

DaliLoadLine::~DaliLoadLine() = default;

LineLoad* DaliLoadLine::AddLoad(uint8_t shortAddress)
{
    LineLoad* load = tree.Add(subnet, std::make_unique<LineLoad>(kSubFamily, shortAddress, product.get()));
    load->SetDefaults(0);
    // The image of a gear as it leaves the factory, whatever the node defaults hold.
    load->SetE2Defaults();
    loads.push_back(load);
    return load;
}

void DaliLoadLine::Send(uint8_t address, uint8_t data)
{
    const bool repeat = m_HaveLast && m_Last.address == address && m_Last.data == data;
    m_Last = {address, data};
    m_HaveLast = true;
    for (LineLoad* load : loads)
        answers += load->Take({address, data}, repeat) != 0 ? 1 : 0;
}

void DaliLoadLine::Send(std::initializer_list<Frame> frames)
{
    for (const Frame& frame : frames)
        Send(frame.address, frame.data);
}

void DaliLoadLine::SendTwice(uint8_t address, uint8_t data)
{
    Break();
    Send(address, data);
    Send(address, data);
}

} // namespace dalilinetest
