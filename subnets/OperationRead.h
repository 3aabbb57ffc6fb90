#pragma once
// COperationRead: reads a DALI device's configuration back into the model.
// A control device of the maker has its E2 and RAM images read byte by byte
// with the maker's read commands; a load (control gear) is asked a list of
// standard queries (levels, scenes, groups, random address, the data of
// emergency, dimmer and colour gear) whose answers land at fixed offsets of
// its E2 image, then its serial numbers and GTINs from the memory banks.
//
// The device copies what was read (its read image) once the operation ends
// with result 2; a poll read (kind 5) only compares and ends with result 5
// when the device holds something else.
#include <array>
#include <cstdint>

#include "devices/Operation.h"

class CDaliColourDE;
class CLoadIntDE;

class COperationRead : public COperation {
public:
    enum OperationReadState : uint32_t {
        OPReadNone = 0,
        OPReadCSUM = 1,
        OPReadOneByte = 2,
        OPReadE2 = 3,
        OPRead_Ram = 4,
        OPReadLoad = 5,
        OPReadScenes = 6,
        OPReadXY = 7,
        OPReadCT = 8,
        OPReadRGBWAF = 9,
        OPReadControlSerialNum = 10,
        OPReadEmergency = 11,
        OPReadNewSerial = 12,
        OPReadED2Serial_MSB = 13,
        OPReadED2Serial_LSB = 14,
        OPReadFittingGTIN = 15,
        OPReadFittingSerial = 16,
        OPReadED2FittingSerialMSB = 17,
        OPReadED2FittingSerialLSB = 18,
        OPReadLumivex = 19,
        OPRead_Tarq = 20,
        OPReadCheckForMissing = 21,
        OPReadPanelData = 22,
    };

    // What the caller asks for.
    enum ReadKind : uint32_t {
        kReadAfterDiscovery = 0,
        kReadFull = 1,
        kReadE2 = 2,
        kReadE2Byte = 3,
        kReadRam = 4,
        kReadPoll = 5,
        kReadRequested = 7,
    };

    static constexpr uint32_t kMaxItems = 256;
    static constexpr uint32_t kNotFound = 0xFFFF;
    // Item values below this are E2 addresses of the maker's loads.
    static constexpr uint32_t kFirstQueryItem = 144;

    COperationRead(CBaseDaliDE* device, IDaliSubnet* subnet, uint32_t address, uint32_t count, uint32_t readKind);
    ~COperationRead() override;

    void HandleTransaction(uint32_t reply) override;
    uint32_t CreateTransaction() override;

    // Position of a value in the item table; 0xFFFF (with a log) when absent.
    static uint32_t FindCommand(uint32_t value);

    uint32_t GetReadKind() const { return m_ReadKind; }
    uint32_t GetAddress() const { return m_Address; }
    uint32_t GetRemaining() const { return m_Remaining; }
    uint32_t GetItemCount() const { return m_ItemCount; }
    uint32_t GetItemIndex() const { return m_ItemIndex; }
    uint32_t GetItem(uint32_t n) const { return n < m_ItemCount ? static_cast<uint32_t>(m_Items[n]) : 0; }
    bool HasReadData() const { return m_bDataRead != 0; }
    bool IsSingleItem() const { return m_bSingleItem != 0; }
    uint32_t GetSerialLow() const { return m_SerialLow; }
    uint32_t GetSerialHigh() const { return m_SerialHigh; }

protected:
    // Appends the item-table entries from the position of first to that of last.
    bool AddItems(uint32_t first, uint32_t last);
    // Appends one value; false (an internal fault) when the list is full.
    bool AddItem(uint32_t value);
    void StoreByte(uint32_t offset, uint32_t value);

private:
    void BuildItemList();
    void BuildPollList();
    void AddSceneList();
    void AddColourItems();
    void AddDimmerItems();
    void AddEmergencyItems();
    // The frames of the items from the item index on; false when none is left.
    bool AddItemFrames();
    // The frames of one item; the engine's frame count.
    uint32_t SendItem(uint32_t item);
    uint32_t ReplyCount(uint32_t item) const;
    bool IsSceneItem(uint32_t item) const;
    void HandleLoadItems();
    // One item's replies; false when the read ended on it.
    bool StoreItem(uint32_t item, const uint32_t* replies, uint32_t count);
    uint32_t Report(uint32_t query, uint32_t reply);
    void EndOfItems();
    void EndOfList();
    void AfterE2();
    void AfterRam();
    void StartRam();
    void HandleMemory(bool ram);
    void HandleChecksum();
    void HandleScene();
    void HandleSceneColour();
    // Marks the scene's colour changed when the gear's RGBW levels are not the model's.
    void CompareRgbwLevels(CDaliColourDE& colour);
    void HandleControlSerial();
    bool HandleSerial(uint32_t bank, bool isMsb);
    void HandleFittingGtin();
    void HandleFittingSerial(uint32_t first, uint32_t next);
    void HandlePanelData();
    void HandleTarq();
    void NextScene();
    // A reply that failed its check: the device is asked whether it is still there.
    void CheckForMissing();
    void SetSceneColourType(uint32_t index, uint32_t type);
    // The work of the end of the read, once: status bits, children and the field update.
    void FinishRead();
    CLoadIntDE* Load() const;
    bool IsFullReadKind() const
    {
        return m_ReadKind == kReadAfterDiscovery || m_ReadKind == kReadFull || m_ReadKind == kReadRequested;
    }

    uint32_t m_SerialLow = 0;
    uint32_t m_SerialHigh = 0;
    uint32_t m_ColourIndex = 0;
    uint16_t m_Address = 0;
    uint16_t m_Remaining = 0;
    uint16_t m_ItemCount = 0;
    uint16_t m_E2Size = 0;
    uint8_t m_TransactionCount = 0;
    uint16_t m_ChecksumReply = 0xFFFF;
    uint16_t m_ItemIndex = 0;
    uint16_t m_StatusChanges = 0;
    uint16_t m_SpecialCommand = 0;
    uint16_t m_SpecialCount = 0;
    uint8_t m_bDataRead = 0;
    uint8_t m_bIsLoad = 0;
    uint8_t m_bColour = 0;
    uint8_t m_bSingleItem = 0;
    uint32_t m_ReadKind = 0;
    std::array<int32_t, kMaxItems> m_Items{};
    bool m_bFinished = false;
};
