#pragma once
// A system message as one line of readable text, for engineers reading logs and
// the diagnostics console: what it addresses, its command and parameter, its
// operation data and time stamp, its payload and where it is sent. The words,
// formats and order of these texts are what log readers search for: keep them.
//
// The functions read the message only; the caller holds whatever lock its
// context needs for the node it passes.
#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <string>

#include "foundation/DiagnosticsTypes.h"

class CXMsg;
class CXNode;

// An embedded message's text is held within this many characters.
constexpr size_t kSysXEmbeddedTraceLimit = 800;

// Replaces the text with the line of the message. Nothing is written for a
// record with no message attached. The node, when given, supplies the network
// of router addresses and the router for scene and group names. Without the
// destinations the line ends before the names of the queues the message was
// sent to, the transport's own words, which a user-facing line leaves out.
void TraceSysXMsg(const CXMsg& msg, std::string& text, const CXNode* node, bool withDestinations = true);

// Traces the message without a node and logs it at the detail level under the
// feature word, after the prefix, when that feature logs at that level.
void TraceSysXMsgToLog(const CXMsg& msg, DiagnosticsFeatureWord featureWord, const char* prefix);

// Appends "%02X" of each of the first 64 payload bytes, never reading past the
// message's length.
void TracePayloadHex(const CXMsg& msg, std::string& text);

// A log line of a text followed by the message's trace: the formatted text
// (when there is a format) cut to its first 60 characters and one blank, then
// the trace; at most 799 characters. Without a format, the trace alone.
constexpr size_t kMsgLogLineLimit = 799;
constexpr size_t kMsgLogTextLimit = 60;
std::string BuildMsgLogLine(const CXMsg& msg, const char* format, va_list args) __attribute__((format(printf, 2, 0)));
// Logs that line through the process-wide writer (after the caller's pre-test).
int DiagLogMsg(DiagnosticsFeatureWord featureWord, uint16_t level, uint32_t notificationType, const CXMsg& msg,
               const char* format, ...) __attribute__((format(printf, 5, 6)));

// Appends the text of one address level, after ", " when the text is not empty.
void TraceAddressLevel(const CXMsg& msg, std::string& text, uint16_t level, const CXNode* node);

// Append the texts of the operation word and of the operation data word.
void TraceOperationValue(const CXMsg& msg, std::string& text);
void TraceOperationData(const CXMsg& msg, std::string& text);

// The dotted text of a router level value (the low 24 bits of the router's
// address); the first octet is the node's router network, 0 without a node.
std::string FormatRouterAddressText(uint32_t levelValue, const CXNode* node);

// The group's name or number as the program shows it wherever it names a
// group. The groups live above this floor: the start-up installs the query.
// Until then (and while none is installed) the text is "%s %u" of the
// language's word for a group and the number.
using GroupNameOrNumberQuery = std::string (*)(uint32_t group);
void SetGroupNameOrNumberQuery(GroupNameOrNumberQuery query);
GroupNameOrNumberQuery GetGroupNameOrNumberQuery();
std::string TraceGroupNameOrNumber(uint32_t group);
