#pragma once
// The replies of the BrenikNet protocol: the value texts of a reply, the
// framing of a reply to a request in its text or raw form (split into parts
// when the value does not fit one message), and the reply display that turns
// a received reply into a log line. The server sends or queues the parts.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "model/records/BrenikNetMsg.h"

// The text before a text reply's terminator holds at most this many bytes.
constexpr uint32_t kBrenikNetTextReplySize = 1024;
// The reply data that one raw reply carries behind its record.
constexpr uint32_t kBrenikNetRawReplyData = 1460;

// Writes the value text of one reply part into text (size in: the room, out:
// the length written). data and dataLength describe the reply data; for the
// lists they move on to what is left, and dataLeft tells that a further part
// is needed. False, with an empty text, when the room is too small.
bool FormatReplyValue(const BrenikNetMsg& msg, const uint8_t*& data, uint32_t& dataLength, char* text, uint32_t& size,
                      bool error, bool readable, bool& dataLeft);

// The reply kind of a request: the first character of a text reply, or the
// type byte of a raw one.
uint8_t AVReplyKind(const BrenikNetMsg& request, bool error, bool text);

// The messages that answer a request, in order: for a text request (a text
// given) the request text with its terminator replaced by "=", the value and
// "#" ("$" on every part but the last); for a raw one the 40-byte record in
// network order with the reply type, word 9 the part's data length, and the
// data. Clears the reply-required bit of msg.
std::vector<std::string> AVBuildReplies(bool error, BrenikNetMsg& msg, const uint8_t* data, uint32_t dataLength,
                                        const char* requestText, size_t requestLength);

// The reply display: the log line of a received reply (text when textLength
// is not 0, raw otherwise); line, when given, gets it too. Returns the error
// number of the reply's own handling (0).
uint32_t ShowBrenikNetReply(const uint8_t* reply, size_t length, size_t textLength, std::string* line = nullptr);
