#pragma once
// The version words at which router behaviour changes, the program's own
// version, and the rules that decide which versions the program works with.
// A version a.b.c.d is the host-order number a<<24 | b<<16 | c<<8 | d; like
// every version field of the model the words are kept in network byte order,
// so ordering them goes through CompareNetworkWords.
#include <cstdint>
#include <string_view>

#include "foundation/tables/NetworkConstants.h"

inline constexpr uint32_t kNoVersion = ToNetworkWord(0x00000000);         // always compatible
inline constexpr uint32_t kUnreadableVersion = ToNetworkWord(0xFFFFFFFF); // a version that could not be read
inline constexpr uint32_t kVersion3_2 = ToNetworkWord(0x03020000);
inline constexpr uint32_t kVersion3_2_8_9 = ToNetworkWord(0x03020809);
inline constexpr uint32_t kVersion3_4 = ToNetworkWord(0x03040000);
inline constexpr uint32_t kVersion3_5 = ToNetworkWord(0x03050000); // newer routers have debugging settings
inline constexpr uint32_t kVersion3_6 = ToNetworkWord(0x03060000);
inline constexpr uint32_t kVersion4_0 = ToNetworkWord(0x04000000);
inline constexpr uint32_t kVersion4_1 = ToNetworkWord(0x04010000); // design files carry a time stamp from here
inline constexpr uint32_t kVersion4_2 = ToNetworkWord(0x04020000);
inline constexpr uint32_t kVersion4_3 = ToNetworkWord(0x04030000);
inline constexpr uint32_t kVersion5_0 = ToNetworkWord(0x05000000); // the current router generation
inline constexpr uint32_t kVersion5_4 = ToNetworkWord(0x05040000);
// Discovery accepts this firmware line besides the compatible ones.
inline constexpr uint32_t kSupportedRouterVersion = kVersion5_4;
inline constexpr uint32_t kApplicationVersion = ToNetworkWord(0x05050702); // 5.5.7.2
// Keeps the first two parts: two versions are of one line when their masked words are equal.
inline constexpr uint32_t kVersionMajorMinorMask = ToNetworkWord(0xFFFF0000);

// True when both versions are readable and of the same line (same first two parts).
bool IsSameVersionLine(uint32_t a, uint32_t b);

// Whether the program (at programVersion) works with a design, router or file
// at version: the word 0, the program's own line, or a line that
// kCompatibleVersions lists for the program's line. An unreadable version is
// never compatible.
bool IsCompatibleVersion(uint32_t version, uint32_t programVersion = kApplicationVersion);

// Discovery's test of a router's firmware: compatible, or of the supported router line.
bool IsAcceptedRouterVersion(uint32_t version);

// The version that a firmware file's name gives: names of 16, 17 or 28
// characters hold three digits d1 d2 d3 at characters 9 to 11, meaning
// d1.d2.d3.0. Any other name gives kUnreadableVersion.
uint32_t VersionFromFirmwareFileName(std::string_view name);

// The FTP password band (1 to 11) of the firmware upgrade for a router at version.
unsigned FtpPasswordBand(uint32_t version);

// The FTP password band (9, 10 or 11) of the file-transfer client for a router
// at version that is still registered; an unregistered router keeps band 11.
unsigned FileTransferFtpPasswordBand(uint32_t version);
