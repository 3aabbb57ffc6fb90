#pragma once
// CHistorySysXDE: the system history, the common base of the workgroup and
// router histories. It records system messages with their sender and shows
// them in four columns: number, source, time and the message's text.
#include <cstdint>
#include <string>

#include "devices/LogDE.h"

class CHistorySysXDE : public CLogDE {
public:
    static constexpr int32_t kColumnCount = 4;

    // Entries up to 1500 bytes; the mode of the workgroup history's setting.
    CHistorySysXDE(const std::string& name, uint32_t bufferBytes);
    ~CHistorySysXDE() override;

    // Nothing in mode 0; otherwise the message is recorded, and in mode 2 also
    // written to the session file.
    void MessageIn(const CXMsg& msg, uint32_t unused, uint32_t source) override;
    std::string GetRecordText() const override;
    // The folder is named after the title.
    std::string GetLogTitle() const override;
    void GetColumnHeader(std::string& out, int32_t column) const override;
    void GetCellTextDEData(std::string& out, uint32_t* colour, int32_t column, int32_t row) const override;
    int32_t GetColumnWidth(int32_t column) const override;
    int32_t GetColumnCount() const override;

protected:
    // For the subclasses, which give the log its folder and mode themselves
    // once their own title and mode setting are in place.
    struct NoFolder {};
    CHistorySysXDE(const std::string& name, uint32_t bufferBytes, NoFolder);
};
