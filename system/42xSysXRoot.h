#pragma once
// C42xSysXRoot: the root of the legacy tree that a version 4.2x design file is
// read into. Its children are the routers (ids = router indexes); the local
// router, the design's own (id 0x400000), is held apart and collects the
// routing entries, schedules and conditions of every router.
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "foundation/IPv4.h"
#include "system/42xSysXParent.h"
#include "system/Legacy42xFactory.h"

class C42xSysXDomain;

constexpr uint32_t k42xLocalDomainId = 0x400000;
constexpr uint16_t k42xLocalDomainType = 198;

class C42xSysXRoot : public C42xSysXParent {
public:
    C42xSysXRoot();
    ~C42xSysXRoot() override;

    // (Re)builds the local router with its groups and logic containers.
    void CreateLocalDomain(uint32_t id, uint16_t productType);
    C42xSysXDomain* GetLocalDomain() const { return m_pLocalDomain.get(); }

    // Takes one parsed record into the tree.
    void FeedRecord(const C42xSysXMessageWrapper& record);

    C42xSysXNode* FindChild(uint32_t id) const override;

private:
    std::unique_ptr<C42xSysXDomain> m_pLocalDomain;
};

// The group id of entry index of the local groups table (0xFFF7) of the
// legacy device's router: the 16-bit number at bytes 2-3 of the group's
// field 2. False when the node is no legacy node or the entry is missing. The
// device converters reach it through their installed lookup.
bool LookUpLegacyGroupId(const C42xNode* device, uint32_t index, uint16_t& groupId);

// ---- Legacy product id codecs ----------------------------------------------------------------
// A legacy product id is 16 packed decimal digits: a leading 0, the GTIN-13
// and two more. A DALI device's memory image keeps the GTIN one digit to the
// left (7 bytes: the GTIN and a 0 digit); these convert between the two.

// The byte that straddles bytes position and position + 1 (the low digit of
// the first, the high digit of the second); bytes holds at least 8 bytes. A
// position above 6 is an assertion report and gives 0.
uint8_t GetShiftedBcdByte(const uint8_t* bytes, unsigned position);
// Writes value across bytes position and position + 1, keeping the digits
// around it; false (nothing written, an assertion report) above position 6.
bool SetShiftedBcdByte(uint8_t* bytes, unsigned position, uint8_t value);
// The legacy id of the 7 GTIN bytes of a memory image: shifted right by one
// digit, so that the leading and the last digit are 0.
LegacyProductIdBytes LegacyIdFromGtinBytes(const uint8_t* gtinBytes);
// 7 bytes as 14 "%02X" digits.
std::string BytesToHexText(const uint8_t* bytes);
// The hexadecimal digit pairs of text into out, at most capacity bytes; it
// stops at the first pair that is not two hex digits. The bytes written.
size_t HexTextToBytes(std::string_view text, uint8_t* out, size_t capacity);

// ---- Legacy router indexes -------------------------------------------------------------------
// The legacy root numbered its routers by the last two octets of their
// addresses, 254 hosts to each third octet, from index 0 at x.x.1.1.

// Third octet x 254 + fourth octet - 255 (16 bits); address 0 gives 0xFD03.
uint16_t RouterIndexFromAddress(IPv4 address);
uint16_t RouterIndexFromOctets(uint8_t third, uint8_t fourth);
// The index of the first router of a third octet: (third - 1) x 254.
uint16_t FirstIndexOfSubnet(uint8_t third);
uint8_t ThirdOctetOfIndex(uint16_t index);
uint8_t FourthOctetOfIndex(uint16_t index);
// The index's two octets as the low two octets of an address (0.0.third.fourth).
IPv4 AddressFromRouterIndex(uint16_t index);
