#pragma once
// CHistoryVistrelDE: the history of one RVox bus, the bus records that the
// router sends (unit, command byte and data). It lives with its subnet; it
// records in memory only until a mode is handed to it.
#include <cstdint>
#include <memory>
#include <string>

#include "devices/LogDE.h"

class CHistoryVistrelDE : public CLogDE {
public:
    static constexpr int32_t kColumnCount = 5;
    // The sizes an RVox subnet gives its history.
    static constexpr uint32_t kSubnetBufferBytes = 0x200000;
    static constexpr uint16_t kSubnetEntryLimit = 200;

    // busName: the start of the session file names.
    CHistoryVistrelDE(const std::string& name, uint32_t bufferBytes, uint16_t entryLimit, const std::string& busName);
    ~CHistoryVistrelDE() override;

    std::string GetRecordText() const override;
    void GetColumnHeader(std::string& out, int32_t column) const override;
    void GetCellTextDEData(std::string& out, uint32_t* colour, int32_t column, int32_t row) const override;
    int32_t GetColumnWidth(int32_t column) const override;
    int32_t GetColumnCount() const override;

    static std::string GetCommandText(uint8_t command);

    // The history an RVox subnet makes for itself (named name, files after
    // the subnet's full name); the subnet class calls it when it is built.
    static std::unique_ptr<CHistoryVistrelDE> MakeForSubnet(const std::string& name,
                                                            const std::string& subnetFullName);
};
