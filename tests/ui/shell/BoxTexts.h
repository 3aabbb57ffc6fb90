#pragma once
// What the user reads in a message box, checked: the faults a box's title,
// texts and buttons show when a language text is missing or a text is put
// together wrongly.
#include <algorithm>
#include <cctype>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "ui/shell/TaskDialogStyle.h"

// What is wrong with a box as the user would see it: no title, no text, a
// number where a text belongs, an unfilled placeholder, a ":" with nothing
// before or after it, an empty part between texts, a command's raw caption
// as title, or a button without caption.
inline std::vector<std::string> BoxTextFaults(const TaskDialogSpec& box)
{
    std::vector<std::string> faults;
    const auto trimmed = [](std::string line) {
        const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
        while (!line.empty() && blank(line.back()))
            line.pop_back();
        size_t first = 0;
        while (first < line.size() && blank(line[first]))
            ++first;
        return line.substr(first);
    };
    const auto allDigits = [](const std::string& text) {
        return !text.empty() && std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c); });
    };
    const std::regex placeholder("%([-+#0-9.]*[sSdiuxXfcl%]|[0-9])");

    const std::string title = trimmed(box.title);
    if (title.empty())
        faults.push_back("no title");
    if (allDigits(title))
        faults.push_back("a text number for a title: " + title);
    if (title.find('\\') != std::string::npos || std::regex_search(title, std::regex("&[A-Za-z0-9]")))
        faults.push_back("a command caption for a title: " + title);
    if (std::regex_search(box.title, placeholder))
        faults.push_back("a placeholder in the title: " + box.title);

    std::string text = box.instruction;
    if (!box.instruction.empty() && !box.content.empty())
        text += "\n";
    text += box.content;
    if (std::none_of(text.begin(), text.end(), [](unsigned char c) { return std::isalpha(c); }))
        faults.push_back("no text: '" + text + "'");
    if (std::regex_search(text, placeholder))
        faults.push_back("a placeholder in the text");
    if (!text.empty() && (text.front() == '\n' || text.front() == '\r'))
        faults.push_back("the text starts with an empty part");
    if (text.find("\n\n\n") != std::string::npos)
        faults.push_back("an empty part between texts");

    std::string previous;
    std::string last;
    std::istringstream lines(text);
    for (std::string raw; std::getline(lines, raw);) {
        const std::string line = trimmed(raw);
        if (line.empty())
            continue;
        if (line.front() == ':')
            faults.push_back("a ':' without its text: " + line);
        // A number stands alone only as the value of the label above it.
        if (allDigits(line) && (previous.empty() || previous.back() != ':'))
            faults.push_back("a number in place of a text: " + line);
        previous = line;
        last = line;
    }
    if (!last.empty() && last.back() == ':')
        faults.push_back("a label with nothing after it: " + last);

    for (const TaskButton& button : box.buttons)
        if (trimmed(button.text).empty())
            faults.push_back("a button without caption, answering " + std::to_string(button.id));
    return faults;
}

inline std::string DescribeBox(const TaskDialogSpec& box)
{
    return "[" + box.title + "] " + box.instruction + " | " + box.content;
}
