#pragma once
// The chat window's decisions without the window: the system message a typed
// line travels as, and the rows of the conversation with their senders.
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "model/SysXMsg.h"

class CChatMessage {
public:
    static constexpr uint16_t kCommand = 31; // SysXUIChat
    static constexpr size_t kMostRows = 101;
    static constexpr int kMostChars = 100;

    // The message of a line from the PC with that address (host order): the
    // header's length is the text's plus 20 bytes, the payload the text with
    // its terminating zero. None for an empty line.
    static std::vector<SysXMsg> Build(const std::string& text, uint32_t localAddress);

    // The sender as a row names it: a known node by its name, anyone else
    // by the address the message gave.
    static std::string SenderText(const std::string& knownName, uint32_t address, bool known);

    struct Row {
        std::string text;
        // Shown in blue: a sender that is a known node.
        bool known = false;
    };
    // Appends "time sender message"; the oldest row goes when more than 100 were shown.
    void Add(const std::string& time, const std::string& sender, const std::string& message, bool known);
    void Clear() { m_Rows.clear(); }
    const std::deque<Row>& Rows() const { return m_Rows; }

private:
    std::deque<Row> m_Rows;
};
