#pragma once
// CHistoryDaliDE: the history of one DALI line. Every entry is one 4-byte frame
// record (a forward frame with its reply, or an event of the line interface or
// of the line engine), shown in seven columns: number, direction, time,
// addressing, command, reply and the raw bytes. The command column decodes the
// IEC 62386 command sets of control gear and of device types 1, 4, 6 and 8, the
// special commands and the maker's control-device commands, looking back a few
// rows for the device type, DTR0 and DTR1 that a command takes.
//
// Record word (host order, stored as 4 bytes little-endian):
//   bits 0-7   byte 0: the address byte of the forward frame
//   bits 8-15  byte 1: opcode, level or data
//   bits 16-17 frame kind: 0 a standard frame; 1-3 the maker's 17-bit frames (2 LED frames)
//   bit 18     origin flag
//   bit 19     the frame was sent twice
//   bits 20-30 reply byte (0-255), 256 no reply, 257 multi reply, 258-511 nothing to
//              show, 512-767 an interface event, 768 on an engine event
//   bit 31     a frame of this computer's own line interface
#include <cstdint>
#include <memory>
#include <string>

#include "devices/LogDE.h"

class CHistoryDaliDE : public CLogDE {
public:
    static constexpr int32_t kColumnCount = 7;
    static constexpr uint32_t kNoReply = 256;
    static constexpr uint32_t kMultiReply = 257;
    static constexpr uint32_t kFirstInterfaceEvent = 512;
    static constexpr uint32_t kFirstEngineEvent = 768;
    static constexpr uint32_t kOriginFlag = 1u << 18;
    static constexpr uint32_t kSentTwiceFlag = 1u << 19;
    static constexpr uint32_t kOwnInterfaceFlag = 1u << 31;
    // The reply cell of a query that had no answer, or several at once.
    static constexpr const char* kNoReplyText = "No Reply";
    static constexpr const char* kMultiReplyText = "Multi Reply";
    // Cell colours (Windows colour references).
    static constexpr uint32_t kGrey = 0xC0C0C0;
    static constexpr uint32_t kRed = 0x0000FF;
    // The sizes a DALI subnet gives its history.
    static constexpr uint32_t kSubnetBufferBytes = 0x200000;
    static constexpr uint16_t kSubnetEntryLimit = 200;

    CHistoryDaliDE(const std::string& name, uint32_t bufferSize, uint16_t entryLimit, const std::string& baseName);
    ~CHistoryDaliDE() override;

    // The history a DALI subnet makes for itself (named name, files after the
    // subnet's full name); the subnet class calls it when it is built.
    static std::unique_ptr<CHistoryDaliDE> MakeForSubnet(const std::string& name, const std::string& subnetFullName);

    std::string GetRecordText() const override;
    std::string GetLogTitle() const override;
    void GetColumnHeader(std::string& out, int32_t column) const override;
    void GetCellTextDEData(std::string& out, uint32_t* colour, int32_t column, int32_t row) const override;
    int32_t GetColumnWidth(int32_t column) const override;
    int32_t GetColumnCount() const override;

    // Also used by the DALI history view.
    static std::string GetSpecialCommandText(uint8_t byte0, bool extended);
    static std::string GetCommandText(uint32_t value, uint8_t byte0, uint32_t kind);

    static std::string GetDirectionText(uint32_t word);
    static std::string GetFrameTypeText(uint32_t word);
    static std::string GetAddressText(uint8_t byte0);
    static std::string FormatSpecialCommand(uint8_t byte0, uint8_t data, uint32_t kind);
    // The command value of a frame row: bits 0-7 the opcode, 8-15 the device type,
    // 16-23 DTR0, 24-31 DTR1, taken from the rows before it in the view.
    uint32_t AssembleCommand(int32_t row) const;
    std::string GetCommandCellText(int32_t row, uint32_t word, uint32_t* colour) const;
    // False (with a fallback text) when the value has no name.
    static bool GetStandardCommandText(std::string& out, uint32_t value);
    std::string GetReplyText(int32_t row, uint32_t word) const;
    static std::string FormatSpecialReply(uint8_t byte0, uint8_t reply);
    static std::string FormatStandardReply(uint32_t command, uint8_t reply);
    static std::string FormatYesNoReply(uint32_t command, uint8_t reply);
    static std::string FormatReplyValue(uint32_t command, uint8_t reply);
    static void GetRowColour(uint32_t word, uint32_t* colour);
    static bool IsSpecialCommandByte(uint8_t byte0);
    static uint32_t GetGroupMask(uint8_t byte0);

    static uint32_t GetCode(uint32_t word);
    static uint32_t GetFrameKind(uint32_t word);

private:
    static std::string GetEventText(uint32_t code, uint8_t byte0, uint8_t byte1);
    // The record of a view row; false for a missing row or one without bytes.
    bool GetRecordWord(int32_t row, uint32_t& word) const;
};
