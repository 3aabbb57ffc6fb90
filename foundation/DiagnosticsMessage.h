#pragma once
// One diagnostics message: the record held back by the writer and exchanged
// with the diagnostics reader, and its comma-separated text form.
#include <cstdint>
#include <string>
#include <string_view>

struct DiagnosticsMessage {
    // The longest text line ToText writes, and the most FromText keeps of the text.
    static constexpr size_t kTextLineLimit = 1247;
    static constexpr size_t kReadTextLimit = 499;

    uint32_t sequence = 0;
    uint32_t featureWord = 0;
    uint16_t level = 0;
    uint16_t origin = 0;
    uint32_t time = 0; // seconds since 1970, UTC
    uint32_t reserved = 0;
    uint32_t notificationType = 0;
    std::string text;
    uint32_t routerAddress = 0; // network order; 0.0.0.0 for local messages

    // "sequence,feature,level,origin,time,reserved,notification,0,text", cut to
    // 1247 characters. The writer has no router address of its own to write.
    std::string ToText() const;
    // Reads such a line back (the router address column as stored) and answers
    // how many of its nine fields were read; the text is kept up to 499
    // characters, to the end of the line.
    int FromText(std::string_view line);
};
