#pragma once
// The application's own window messages, fixed numbers in the application's
// message range (WM_APP 0x8000 to 0xBFFF). Windows hands these out by name at
// start-up; fixed numbers give every process the same number for the same
// name, which is what a second process posting ExpandFromTrayMessage needs.
// They stand at the top of the range, clear of messages numbered up from WM_APP.
#include <cstdint>

constexpr uint32_t kAppMessageFirst = 0x8000;
constexpr uint32_t kAppMessageLast = 0xBFFF;

// The notification that the find-and-replace dialog sends to its owner (the
// diagnostics console).
constexpr const char kFindReplaceMessageName[] = "commdlg_FindReplace";
constexpr uint32_t FindReplaceMessage = 0xBFF0;

// Brings the main window back from the notification area with its device
// panels. Nothing in the application sends it; another process may.
constexpr const char kExpandFromTrayMessageName[] =
    "UWM_EXPAND_FROM_TRAY-PANTREL-C6455CB4-8A81-4C83-95D5-D750DC195C89";
constexpr uint32_t ExpandFromTrayMessage = 0xBFF1;
