#pragma once
// A file dialog that answers from a queue, and remembers what it was shown.
#include <deque>
#include <string>
#include <utility>
#include <vector>

#include "ui/shell/SysXFileMngr.h"

class QueuedFileDialog : public IFileDialog {
public:
    uint32_t Show(const FileDialogSettings& settings, std::string& path) override
    {
        shown.push_back(settings);
        if (answers.empty())
            return 2;
        const auto [result, chosen] = answers.front();
        answers.pop_front();
        path = chosen;
        return result;
    }
    void Choose(const std::string& path) { answers.emplace_back(0u, path); }
    std::deque<std::pair<uint32_t, std::string>> answers;
    std::vector<FileDialogSettings> shown;
};
