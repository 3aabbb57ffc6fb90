#pragma once
// The scene-level field of a new output device: every scene code 0 to 135
// holds the mask level 51202 ("*", no level stored) until a level is stored.
// The device classes copy the block whole, byte for byte, into node field 4.
#include <array>
#include <cstddef>
#include <cstdint>

constexpr size_t kInitialSceneLevelCount = 136; // scene codes 0 to 135
constexpr uint16_t kInitialSceneLevel = 51202;  // the mask level

// Each word is kInitialSceneLevel in network byte order: the bytes C8 02, 136 times.
extern const std::array<uint16_t, kInitialSceneLevelCount> kInitialSceneLevels;
