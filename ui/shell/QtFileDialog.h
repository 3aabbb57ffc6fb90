#pragma once
// The open and save dialogs of the design-file manager, shown with Qt's file
// dialog. Only adapts the settings record; the manager decides what to accept.
#include <string>

#include "ui/shell/SysXFileMngr.h"

class QWidget;

class CQtFileDialog final : public IFileDialog {
public:
    explicit CQtFileDialog(QWidget* parent = nullptr) : m_pParent(parent) {}
    uint32_t Show(const FileDialogSettings& settings, std::string& path) override;

    // "description|pattern|" pairs as Qt name filters joined by ";;"; a
    // description that does not name its pattern gets it in parentheses.
    static std::string NameFilters(const std::string& filter);

private:
    QWidget* m_pParent;
};
