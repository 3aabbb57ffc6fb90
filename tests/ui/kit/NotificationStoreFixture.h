#pragma once
// A notification store of the test's own (in the test process's home), the
// pushes the pane's tests use, and a stored notifications file to open.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "settings/UserNotification.h"
#include "tests/support/FileText.h"
#include "tests/support/TempFolder.h"

// Types 29 to 43 are never taken for repeats, so every push is kept.
constexpr int32_t kPlainType = 36;

inline UserNotification MakeNotification(const std::string& message, int32_t severity, int32_t type = kPlainType)
{
    return UserNotification(message, type, severity);
}

struct StoredRow {
    const char* message;
    int32_t severity;
    uint32_t handled;
};

// A notifications file as an earlier run left it.
inline std::string WriteStoredFile(const TempFolder& folder, const std::vector<StoredRow>& rows)
{
    std::string text = R"({"User Notifications": [)";
    int sequence = 0;
    for (const StoredRow& row : rows) {
        if (sequence != 0)
            text += ",";
        text += "{\"Sequence\": " + std::to_string(sequence++) + R"(, "Timestamp": 1000, "Message": ")" + row.message +
                R"(", "Handled": )" + std::to_string(row.handled) + R"(, "Handled Timestamp": )" +
                (row.handled != 0 ? "2000" : "0") + R"(, "Source": "Earlier", "Type": 36, "Severity": )" +
                std::to_string(row.severity) + "}";
    }
    text += "]}";
    const std::string path = folder / "stored.json";
    WriteText(path, text);
    return path;
}
