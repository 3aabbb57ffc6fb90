#pragma once
// A window for the multi-field edits without Qt: it keeps the text and the
// selection it was given, and a point's character is its x.
#include <string>

#include "ui/properties/MultiFieldWindow.h"

struct MultiFieldWindowFake : IMultiFieldWindow {
    void SetWindowText(const std::string& value) override { text = value; }
    void SelectRange(int from, int to) override
    {
        start = from;
        end = to;
    }
    int CharFromPos(int x, int /*y*/) override { return x; }

    std::string text;
    int start = -1;
    int end = -1;
};
