#include "devices/DaliFrame.h"

#include <gtest/gtest.h>

namespace {

TEST(DaliForwardFrameTest, AddressBytesNameTheirTargets)
{
    using Target = DaliForwardFrame::Target;
    struct Case {
        uint8_t address;
        Target target;
    };
    const Case cases[] = {
        {0x00, Target::Short}, {0x7F, Target::Short},    {0x80, Target::Group},   {0x9F, Target::Group},
        {0xA0, Target::Other}, {0xA1, Target::Special},  {0xA3, Target::Special}, {0xBD, Target::Special},
        {0xBE, Target::Other}, {0xBF, Target::Other},    {0xC1, Target::Other},   {0xFC, Target::Other},
        {0xFD, Target::Other}, {0xFE, Target::Broadcast}, {0xFF, Target::Broadcast},
    };
    for (const Case& c : cases)
        EXPECT_EQ((DaliForwardFrame{c.address, 0}.GetTarget()), c.target) << std::hex << int(c.address);
}

TEST(DaliForwardFrameTest, SelectionByShortAddressGroupAndBroadcast)
{
    constexpr uint8_t kShort = 17;
    constexpr uint16_t kGroups = (1u << 3) | (1u << 15);
    struct Case {
        uint8_t address;
        bool selected;
    };
    const Case cases[] = {
        {kShort * 2, true},          {kShort * 2 + 1, true},     {(kShort + 1) * 2, false}, {0x80 + 3 * 2 + 1, true},
        {0x80 + 15 * 2, true},       {0x80 + 4 * 2 + 1, false},  {0xFE, true},              {0xFF, true},
        {DaliSpecial::kDataTransferRegister, false}, {0xC1, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ((DaliForwardFrame{c.address, 0}.Selects(kShort, kGroups)), c.selected) << std::hex << int(c.address);
    EXPECT_FALSE((DaliForwardFrame{kShort * 2, 0}.Selects(255, kGroups))) << "a gear without address";
    EXPECT_TRUE((DaliForwardFrame{kShort * 2, 0}.IsDirectArcPower()));
    EXPECT_FALSE((DaliForwardFrame{kShort * 2 + 1, 0}.IsDirectArcPower()));
}

} // namespace
