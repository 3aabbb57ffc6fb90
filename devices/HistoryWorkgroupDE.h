#pragma once
// CHistoryWorkgroupDE: the workgroup history, the system messages that the
// system root logs (emergency test commands apart). It lives as long as its
// root; its mode is kept in the options for the next one.
#include <string>

#include "devices/HistorySysXDE.h"

class CHistoryWorkgroupDE : public CHistorySysXDE {
public:
    static constexpr uint32_t kBufferBytes = 0xA00000;

    explicit CHistoryWorkgroupDE(const std::string& name);
    // Ends the session file properly (the trailing header line, or no empty file).
    ~CHistoryWorkgroupDE() override;

    std::string GetRecordText() const override;
    // Also stores the mode as the workgroup history's setting.
    void SetLogging(uint32_t mode) override;
};
