#pragma once
// DeviceRef: the short text by which a node of a system is named across
// reloads, a kind letter, a separator and dot-separated decimal numbers:
//     "D.192.168.1.20.2.5"  router 192.168.1.20, then ids + 1 below it
//     "C.3", "R.1.2", "S.4" ids + 1 below the local router's conditions,
//                           routing-entry and scheduler containers
// The text lives in a 50-character field (49 characters and the terminator);
// a longer text is never stored, so the field cannot overflow. The numbers are
// parsed from the text once and give references their order.
//
// Finding the node again needs the node model: GetStartNode and Resolve are
// defined with it (model/DeviceReferenceResolver.cpp).
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class CXNode;

constexpr size_t kDeviceRefTextSize = 50;
using DeviceRefText = char[kDeviceRefTextSize];

class DeviceRef {
public:
    // Whether a text too long for the field is reported. The nodes build
    // references from their own type paths and do not report.
    enum class LongText { Report, Quiet };

    DeviceRef() = default;
    // A text of 50 or more characters leaves the reference empty; one longer
    // than 50 is also reported as an assertion. A null text is empty.
    explicit DeviceRef(const char* text);
    explicit DeviceRef(const std::string& text, LongText check = LongText::Report);

    // Fills the numbers from the text when they are still empty.
    void Parse();

    // The number lists compared element by element as unsigned numbers; a list
    // that is a prefix of the other is the smaller.
    bool operator<(const DeviceRef& other) const;
    bool operator<=(const DeviceRef& other) const;
    bool operator>(const DeviceRef& other) const;
    bool operator>=(const DeviceRef& other) const;

    // The node a walk starts from: the root for "D" (and, reported, "T"), the
    // local router's conditions, routing-entry or scheduler container for "C",
    // "R" and "S". Null, reported, for other letters or a missing root or router.
    CXNode* GetStartNode(CXNode* root) const;
    // For "D" the router address packed from the first four numbers, in network
    // order; 0 for other kinds and (reported) for fewer than four numbers.
    uint32_t GetDeviceAddress();
    // The node the reference designates below the given node (normally the
    // system root), or null. The caller holds the global system lock.
    CXNode* Resolve(CXNode* node);

    const char* GetText() const { return m_Text; }
    char GetKind() const { return m_Text[0]; }
    const std::vector<uint32_t>& GetNumbers() const { return m_Numbers; }

private:
    void Assign(std::string_view text, LongText check);

    DeviceRefText m_Text = {};
    std::vector<uint32_t> m_Numbers;
};

// Copies a text shorter than 50 characters with its terminator; a longer one
// leaves the field as it was.
void CopyDeviceRefText(DeviceRefText& field, const char* text);
// Clears the field, then copies a text shorter than 50 characters.
void CopyDeviceRefText(DeviceRefText& field, const std::string& text);
// The checked form: false, leaving the field as it was, for a text longer than
// 49 characters; otherwise the field holds the text alone.
bool CopyDeviceRefText(DeviceRefText& field, std::string_view text);
