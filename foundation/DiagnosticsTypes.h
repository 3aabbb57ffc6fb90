#pragma once
// The words and records of the logging facility: feature words, levels, modes,
// feature entries, address filter entries and held messages.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "foundation/DiagnosticsMessage.h"

// Feature word: feature number in bits 0-11; above it either sub-feature flags
// (bit 31 clear) or an 18-bit id in bits 13-30 (bit 31 set).
using DiagnosticsFeatureWord = uint32_t;

constexpr uint32_t kDiagFeatureMask = 0xFFF;
constexpr uint32_t kDiagIdFlag = 0x80000000u;
constexpr uint32_t kDiagSubFeatureBits = 0xFFFFE000u;
constexpr uint32_t kDiagAllSubFeatures = 0x2000;
constexpr size_t kDiagnosticsFeatureCount = 29;
constexpr size_t kDiagnosticsIdPairs = 20;
constexpr size_t kDiagnosticsIdTextSize = 255;

enum DiagnosticsLevel : uint16_t {
    DL_ERROR = 0,
    DL_WARNING = 1,
    DL_INFO = 2,
    DL_DETAIL = 3,
};

enum DiagnosticsFeature : uint32_t {
    DF_INFO = 0,
    DF_NODES = 1,
    DF_TRANSPORT = 2,
    DF_DISCO = 3,
    DF_SUBNETS = 4,
    DF_FLASH = 6,
    DF_SYNC = 8,
    DF_BRENIKNET = 9,
    DF_EVENTS = 10,
    DF_SCHEDULER = 11,
    DF_CONDITIONS = 12,
    DF_GROUPS = 13,
    DF_QUEUES = 14,
    DF_UI = 16,
    DF_REPORTS = 17,
    DF_FILES = 18,
    DF_DEVICES = 19,
    DF_SYSTEM = 20,
    DF_FTP = 21,
    DF_JSON = 23,
    DF_CLUSTER = 24,
};

// Sub-feature flags, by feature.
constexpr uint32_t DSF_INFO_SUBFEATURE1 = 0x4000;
constexpr uint32_t DSF_INFO_SUBFEATURE2 = 0x8000;
constexpr uint32_t DSF_INFO_SUBFEATURE3 = 0x10000;
constexpr uint32_t DSF_SUBNETS_DALI1 = 0x4000;
constexpr uint32_t DSF_SUBNETS_DALI2 = 0x8000;
constexpr uint32_t DSF_SUBNETS_FADE = 0x400000;
constexpr uint32_t DSF_SYSTEM_LOCKS = 0x4000;
constexpr uint32_t DSF_SYSTEM_NOTIFY = 0x10000;

enum DiagnosticsMode : uint32_t {
    DM_OFF = 0,
    DM_ON = 1,
    DM_STORE_UNSENT = 2,
};

// Origin of messages made by this program's own log calls.
constexpr uint16_t kDiagOriginLocal = 1;

struct DiagnosticsIdPair {
    uint8_t include = 0;
    uint32_t id = 0; // 0 ends the list, 1 stands for any id
};

struct DiagnosticsFeatureEntry {
    uint32_t number = 0;
    uint16_t enabled = 0;
    uint16_t maxLevel = 0;
    uint32_t subFeatureMask = 0;
    uint8_t unnamed = 0;
    char idText[kDiagnosticsIdTextSize] = {};
    std::array<DiagnosticsIdPair, kDiagnosticsIdPairs> ids{};
};

using DiagnosticsFeatureTable = std::array<DiagnosticsFeatureEntry, kDiagnosticsFeatureCount>;

// Both addresses are IPv4 address words in network byte order; an end of 0.0.0.0
// matches the start alone.
struct DiagnosticsAddressFilterEntry {
    uint32_t start = 0;
    uint32_t end = 0;
    uint8_t include = 0;
};

using DiagnosticsAddressFilter = std::vector<DiagnosticsAddressFilterEntry>;

// The console command codes of a console command record (feature numbers of
// 1000 and above are never log features).
constexpr uint32_t kDiagCommandStart = 1000;
constexpr uint32_t kDiagCommandStop = 1001;
constexpr uint32_t kDiagCommandControl = 1003;
