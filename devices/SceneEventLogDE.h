#pragma once
// CSceneEventLogDE: the event log, the scene and level commands that the
// system root logs and the emergency events that the emergency log passes on.
// Off until the user turns it on; its mode is kept in the options.
#include <cstdint>
#include <string>

#include "devices/LogDE.h"

class CSceneEventLogDE : public CLogDE {
public:
    static constexpr uint32_t kBufferBytes = 0x200000;
    static constexpr uint16_t kEntryLimit = 1500;
    static constexpr int32_t kColumnCount = 4;

    explicit CSceneEventLogDE(const std::string& name);
    // Ends the session file properly (the trailing header line, or no empty file).
    ~CSceneEventLogDE() override;

    // Nothing in mode 0; otherwise the message is recorded, and in mode 2 also
    // written to the session file.
    void MessageIn(const CXMsg& msg, uint32_t unused, uint32_t source) override;
    std::string GetRecordText() const override;
    std::string GetLogTitle() const override;
    uint32_t GetMaxRecords() const override { return 20; }
    // Also stores the mode as the event log's setting.
    void SetLogging(uint32_t mode) override;
    void GetColumnHeader(std::string& out, int32_t column) const override;
    void GetCellTextDEData(std::string& out, uint32_t* colour, int32_t column, int32_t row) const override;
    int32_t GetColumnWidth(int32_t column) const override;
    int32_t GetColumnCount() const override;
};
