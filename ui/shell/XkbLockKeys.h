#pragma once
// Num Lock (bit 0) and Caps Lock (bit 1) as XKB shows them on Qt's X11
// display; 0 without one (another platform, a build without libX11). Kept
// apart: the X11 headers' macros clash with the program's names.
#include <cstdint>

uint32_t ReadXkbLockKeys();
