#pragma once
// CEmergencyLogDE: the emergency log, the emergency test events of the
// workgroup filtered by the user's log options. Each recorded event is also
// passed to the system root's event log. Its mode is kept in the user profile.
#include <cstdint>
#include <string>

#include "devices/LogDE.h"

class CEmergencyLogDE : public CLogDE {
public:
    static constexpr uint32_t kBufferBytes = 0x200000;
    static constexpr uint16_t kEntryLimit = 1500;
    static constexpr int32_t kColumnCount = 5;
    static constexpr const char* kEnablementKey = "Emergency Log Enablement";

    explicit CEmergencyLogDE(const std::string& name);
    // Ends the session file properly (the trailing header line, or no empty file).
    ~CEmergencyLogDE() override;

    // Records an emergency test command (73 to 102) when its option is on, and
    // passes it to the root's event log; identify commands are never recorded.
    void MessageIn(const CXMsg& msg, uint32_t unused, uint32_t source) override;
    std::string GetRecordText() const override;
    std::string GetLogTitle() const override;
    uint32_t GetMaxRecords() const override { return 20; }
    // Also writes the mode into the user profile.
    void SetLogging(uint32_t mode) override;
    void GetColumnHeader(std::string& out, int32_t column) const override;
    void GetCellTextDEData(std::string& out, uint32_t* colour, int32_t column, int32_t row) const override;
    int32_t GetColumnWidth(int32_t column) const override;
    int32_t GetColumnCount() const override;

    // The options dialog sets them (and writes the profile entries itself).
    bool SetLogStarts(bool on) { return m_bLogStarts = on; }
    bool SetLogStops(bool on) { return m_bLogStops = on; }
    bool SetLogPasses(bool on) { return m_bLogPasses = on; }
    bool SetLogFailures(bool on) { return m_bLogFailures = on; }
    bool SetLogInhibits(bool on) { return m_bLogInhibits = on; }
    bool SetLogRests(bool on) { return m_bLogRests = on; }
    bool GetLogStarts() const { return m_bLogStarts; }
    bool GetLogStops() const { return m_bLogStops; }
    bool GetLogPasses() const { return m_bLogPasses; }
    bool GetLogFailures() const { return m_bLogFailures; }
    bool GetLogInhibits() const { return m_bLogInhibits; }
    bool GetLogRests() const { return m_bLogRests; }
    // A failure event has come in (whether or not failures are logged).
    bool HasSeenFailure() const { return m_bFailureSeen; }

    // A test's outcome (finished, failed, not tested or still pending, a line
    // or router fault), as opposed to a start, stop or setting.
    static bool IsTestResult(const CXMsg& msg);

    // The event column's text of a stored message.
    static std::string GetEventText(const CXMsg& msg);

private:
    // The option that decides whether the command is recorded; null for a
    // command that is never recorded. False for a command outside the table.
    bool SelectOption(const CXMsg& msg, const bool*& option);
    void GetNameText(std::string& out, const CXMsg& msg, const CXNode* node) const;
    void GetAddressText(std::string& out, const CXMsg& msg, const CXNode* node) const;

    bool m_bLogStarts = true;
    bool m_bLogStops = true;
    bool m_bLogPasses = true;
    bool m_bLogFailures = true;
    bool m_bLogInhibits = true;
    bool m_bLogRests = true;
    bool m_bFailureSeen = false;
};
