#pragma once
// The result, quality, type and browse codes the OPC address space answers
// with. The values are the ones OPC DA clients know, so a bus client that
// speaks OPC reads them unchanged.
#include <cstdint>

// Results.
constexpr uint32_t kOpcOk = 0;                       // S_OK
constexpr uint32_t kOpcFail = 0x80004005;            // E_FAIL
constexpr uint32_t kOpcInvalidArgument = 0x80070057; // E_INVALIDARG
constexpr uint32_t kOpcOverflow = 0x8002000A;        // DISP_E_OVERFLOW: the value does not fit the item's type
constexpr uint32_t kOpcAborted = 0x80004004;         // E_ABORT: the server stopped before serving the request
constexpr uint32_t kOpcBadRights = 0xC0040006;       // OPC_E_BADRIGHTS
constexpr uint32_t kOpcUnknownItemId = 0xC0040007;   // OPC_E_UNKNOWNITEMID
constexpr uint32_t kOpcInvalidPropertyId = 0xC0040203; // OPC_E_INVALID_PID

// Qualities stored with a value.
constexpr uint16_t kOpcQualityGood = 192;
constexpr uint16_t kOpcQualityUncertain = 64;

// Value types (VARIANT type numbers).
constexpr uint16_t kOpcVtEmpty = 0;
constexpr uint16_t kOpcVtBstr = 8;
constexpr uint16_t kOpcVtUI1 = 17;
constexpr uint16_t kOpcVtUI2 = 18;
constexpr uint16_t kOpcVtUI4 = 19;
constexpr uint16_t kOpcVtArrayUI2 = 0x2012;

// Access rights of an item.
constexpr uint32_t kOpcAccessNone = 0;
constexpr uint32_t kOpcAccessRead = 1;
constexpr uint32_t kOpcAccessWrite = 2;
constexpr uint32_t kOpcAccessReadWrite = 3;

// Browse types of the name browse.
constexpr uint32_t kOpcBrowseBranches = 1;
constexpr uint32_t kOpcBrowseLeaves = 16;
constexpr uint32_t kOpcBrowseBoth = 0x10000000;

// Flags of the element browse: what is asked for, and what an element is.
constexpr uint32_t kOpcBrowseFlagBranches = 1;
constexpr uint32_t kOpcBrowseFlagItems = 2;
constexpr uint32_t kOpcElementHasChildren = 1;
constexpr uint32_t kOpcElementIsItem = 2;

// Directions of ChangeBrowsePosition.
constexpr uint32_t kOpcBrowseUp = 1;
constexpr uint32_t kOpcBrowseDown = 2;
constexpr uint32_t kOpcBrowseTo = 3;

// The exit code of a process whose main thread stopped answering.
constexpr int kOpcUnansweredExitCode = 0xFFFF;
