#pragma once
// COperationDiscover: the line's own operation that commissions a DALI line.
// It polls the short addresses and identifies what answers (DALI version,
// device types, the maker's firmware versions, GTIN, serial and random
// address), finds devices by the random-address search, gives them free short
// addresses, moves or re-addresses devices that clash, heals replaced devices
// onto the addresses of missing ones, and finally asks every device it found
// to read its data.
#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "devices/Operation.h"

class CDaliSubnet;
class CXNode;

class COperationDiscover : public COperation {
public:
    enum DiscoverMode : uint32_t {
        DiscoverFreshSystem = 0,
        DiscoverExistingSystem = 1,
        DiscoverPhysicalSelection = 2,
        DiscoverUnaddressedDevices = 3,
        DiscoverResolveAddress = 4,
        DiscoverCheckAtMissingAddress = 5,
        DiscoverModesCount = 6,
    };

    enum DiscoverPhase : uint32_t {
        PollAddresses = 0,
        ResolveAddresses = 1,
        HealByLongAddress = 2,
        HealByType = 3,
        ReadDeviceData = 4,
    };

    enum AddressStatus : uint8_t {
        AddressFree = 0,
        AddressFound = 1,
        AddressMustMove = 2,
        AddressReAddress = 3,
        AddressPolicyHeld = 4,
    };

    enum DiscoverCheck : uint32_t {
        CheckColourVersion = 0x01,
        CheckLedVersion = 0x02,
        CheckOperatingMode = 0x04,
        CheckNewVersion = 0x08,
        CheckOldVersion = 0x10,
        CheckGtinFromE2 = 0x20,
        CheckMemoryBank0 = 0x40,
        CheckNextDeviceType = 0x80,
    };

    enum DiscoverState : uint32_t {
        Idle = 0,
        OPDisRemoveOld = 1,
        OPDisRemoveMulti = 2,
        OPDisStartPH = 3,
        OPDisMorePH = 4,
        OPDisLastPH = 5,
        OPDisWithdraw = 6,
        OPDisQShort = 7,
        OPDisDonePH = 8,
        OPDisAddress = 9,
        OPDisCancel = 10,
        OPDisQueryBallast = 11,
        OPDisDaliInfo = 12,
        OPDisBrenikV = 13,
        OpDisReadOperatingMode = 14,
        OpDisWriteOperatingMode = 15,
        OPDisCheckColourV = 16,
        OPDisCheckLEDV = 17,
        OPDisNewVersion = 18,
        OPDisOldVersion = 19,
        OPDisReadEAN = 20,
        OPDisReadLoadSerial = 21,
        OPDisReadSerial = 22,
        OPDisReadRandom = 23,
        OPDisReset = 24,
        OPDisIsLoad = 25,
        OPDisQueryDALI_V = 26,
        OPDisAddressWithInit = 27,
        OPDisDoneAD = 28,
        OPDisQueryBallast2 = 29,
        OPDisRandomise = 30,
        OPDisReadMapV = 31,
        OPDisReadGTIN = 32,
        OPDisStillThere = 33,
        OPDisCheckDeviceType = 34,
        OPDisCount = 35,
    };

    // Subnet events of the discovery.
    static constexpr uint32_t kEventDeviceGone = 777;
    static constexpr uint32_t kEventDeviceNotPlaced = 779;

    // The search target of the devices without a short address.
    static constexpr uint8_t kUnaddressed = 255;

    // An address at or above the line's system size means the whole line.
    COperationDiscover(CDaliSubnet* subnet, uint32_t mode, uint32_t address);
    ~COperationDiscover() override;

    void HandleTransaction(uint32_t reply) override;
    // Stopped before its end: the line is no longer refreshing and its gate closes, as at the end.
    void Cancel() override { Finish(); }
    uint32_t CreateTransaction() override;

    // Re-initialises the address statuses and starts the mode.
    void StartDiscovery(uint32_t mode);

    uint32_t GetPhase() const { return m_Phase; }
    uint32_t GetMode() const { return m_Mode; }
    uint8_t GetWorkingAddress() const { return m_WorkingAddress; }
    uint8_t GetSearchTarget() const { return m_SearchTarget; }
    uint8_t GetAddressStatus(uint32_t address) const { return address < m_AddressStatus.size() ? m_AddressStatus[address] : 0; }
    uint32_t GetFoundCount() const { return m_FoundCount; }
    static const char* StateName(uint32_t state);

private:
    // The line is no longer refreshing and its refresh gate closes.
    void Finish();
    void SetPhase(uint32_t phase);
    void AddSearchAndCompare(bool reset);
    uint32_t IsReplyOk(bool noReplyOk, uint32_t count);
    void NextCheck();
    bool TakeCheck(uint32_t bit);
    void SetAddressStatus(uint32_t address, uint8_t status);
    bool IsLoadAt(uint32_t address) const;
    bool ValidateWorkingDevice();
    uint32_t ReadVersionPair();
    void GetNextAddress();
    bool GetPhilips(bool resume);
    bool CheckForAutoHealByLongAddress();
    bool CheckForAutoHealByType();
    bool HealOnto(uint32_t entry, uint8_t missing, const char* log, bool consume);
    // The walk of both heals over the found list from the heal index: the node
    // found at an entry's address asks findMissing for the address it heals onto.
    bool HealFoundDevices(const std::function<uint8_t(const CXNode& node)>& findMissing, const char* log, bool consume);
    void DecideLoadOrControl();
    void AllocateNext();
    bool GetAnAddress(bool control);
    bool HandleDeviceFound(uint32_t address);
    void NoDeviceFound(uint32_t address);

    // The reply handling of the search, the allocation and the identification.
    void HandleCompare();
    void HandleQueryShort();
    void HandleDonePH();
    void HandleAddressed();
    void HandleDaliInfo();
    void HandleCheckDeviceType();
    void HandleExtendedVersion(bool colour);
    void HandleReadEan();
    void AfterIdentity();
    void HandleStillThere();
    // The state after the E2 GTIN read.
    uint32_t StateAfterEan() const;
    // The node kind of a GTIN: the catalogue's for the family, else the ballast map's; 161 when neither knows it.
    static uint32_t KindOfGtin(int32_t family, uint64_t gtin);

    void SetTargetByte(uint32_t address);
    uint8_t TargetByte() const { return static_cast<uint8_t>(m_SearchWord >> 24); }
    uint32_t SearchAddress() const { return m_SearchWord & 0xFFFFFF; }
    void SetSearchAddress(uint32_t address) { m_SearchWord = (m_SearchWord & 0xFF000000) | (address & 0xFFFFFF); }
    uint8_t WorkingByte() const { return static_cast<uint8_t>(2 * m_WorkingAddress + 1); }
    CXNode* ChildAt(uint32_t address) const;

    CDaliSubnet* m_pLine;
    bool m_bFinished = false;
    uint32_t m_Phase = PollAddresses;
    uint32_t m_Mode = DiscoverModesCount;
    uint8_t m_bControl = 0;
    uint32_t m_Step = 0;
    uint32_t m_FoundCount = 0;
    uint32_t m_HealIndex = 0;
    uint8_t m_SearchTarget = 0;
    uint16_t m_DaliVersion = 0;
    uint8_t m_WorkingAddress = 0;
    std::vector<uint8_t> m_DeviceTypes;
    uint8_t m_FourthSerialByte = 0;
    uint8_t m_LedExtendedVersion = 0xFF;
    uint8_t m_bNoFreeAddress = 0;
    uint8_t m_bSearchStarted = 0;
    uint8_t m_bSlowCompare = 0;
    uint8_t m_bSharedRandomAddress = 0;
    uint8_t m_bAllocatedBySubnet = 0;
    uint8_t m_bReAddress = 1;
    uint8_t m_bGtinFromE2 = 0;
    uint32_t m_NodeKind = 161;
    uint32_t m_SearchWord = 0xFFFFFFFF;
    uint32_t m_LastSentSearch = 0;
    std::array<uint32_t, 64> m_FoundList{};
    uint64_t m_LoadSerial = ~uint64_t{0};
    uint32_t m_PendingChecks = 0;
    uint32_t m_InterruptedState = OPDisCount;
    std::array<uint8_t, 4> m_VersionBytes{};
    uint64_t m_Gtin = 0;
    std::array<uint8_t, 65> m_AddressStatus{};
};
