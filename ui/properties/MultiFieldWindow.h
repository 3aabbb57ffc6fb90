#pragma once
// What a multi-field edit needs of the window that shows it: its text, a
// selected range and the character under a point. Positions count
// characters, not bytes.
#include <string>

class IMultiFieldWindow {
public:
    virtual ~IMultiFieldWindow() = default;
    virtual void SetWindowText(const std::string& text) = 0;
    // Selects [start, end) and scrolls it into view.
    virtual void SelectRange(int start, int end) = 0;
    virtual int CharFromPos(int x, int y) = 0;
};
