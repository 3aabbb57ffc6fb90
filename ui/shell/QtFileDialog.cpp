#include "ui/shell/QtFileDialog.h"

#include <QFileDialog>
#include <QStringList>

#include <vector>

namespace {
constexpr uint32_t kOverwritePrompt = 0x2;
}

std::string CQtFileDialog::NameFilters(const std::string& filter)
{
    std::vector<std::string> fields;
    size_t start = 0;
    for (size_t bar = filter.find('|'); bar != std::string::npos; bar = filter.find('|', start)) {
        fields.push_back(filter.substr(start, bar - start));
        start = bar + 1;
    }
    if (start < filter.size())
        fields.push_back(filter.substr(start));
    std::string joined;
    for (size_t i = 0; i + 1 < fields.size(); i += 2) {
        std::string entry = fields[i];
        std::string pattern = fields[i + 1];
        for (char& c : pattern)
            if (c == ';')
                c = ' ';
        if (entry.find('(') == std::string::npos)
            entry += " (" + pattern + ")";
        if (!joined.empty())
            joined += ";;";
        joined += entry;
    }
    return joined;
}

uint32_t CQtFileDialog::Show(const FileDialogSettings& settings, std::string& path)
{
    const bool open = settings.mode == 1;
    QFileDialog dialog(m_pParent, QString::fromStdString(open ? settings.openTitle : settings.saveTitle),
                       QString::fromStdString(settings.initialFolder));
    dialog.setAcceptMode(open ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
    dialog.setFileMode(open ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    // The manager appends the default extension itself, after its own check.
    if (!open && (settings.flags & kOverwritePrompt) == 0)
        dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
    const std::string filters = NameFilters(open ? settings.openFilter : settings.saveFilter);
    if (!filters.empty())
        dialog.setNameFilter(QString::fromStdString(filters));
    if (!settings.fileName.empty())
        dialog.selectFile(QString::fromStdString(settings.fileName));
    if (dialog.exec() != QDialog::Accepted)
        return 2;
    const QStringList chosen = dialog.selectedFiles();
    if (chosen.isEmpty())
        return 2;
    path = chosen.front().toStdString();
    return 0;
}
