#include "ui/kit/DirPicker.h"

#include <QFileDialog>
#include <QStringList>

#include "ui/kit/DirPickerChoice.h"

bool CDirPicker::PickFolder(QWidget* owner, BrowseCallbackFn callback, std::string& path, const std::string& title,
                            bool allowNewFolder)
{
    const QString initial = QString::fromStdString(path);
    QFileDialog dialog(owner, QString::fromStdString(title));
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly, true);
    // Read-only is the dialog's form of "no new-folder button".
    dialog.setOption(QFileDialog::ReadOnly, !DirPickerChoice::AllowsNewFolder(DirPickerChoice::BrowseFlags(allowNewFolder)));
    if (callback != nullptr)
        callback(dialog, initial);
    const bool accepted = dialog.exec() == QDialog::Accepted;
    const QStringList chosen = dialog.selectedFiles();
    const std::string folder = chosen.isEmpty() ? std::string() : chosen.front().toStdString();
    return DirPickerChoice::Finish(accepted, folder, path);
}

void CDirPicker::BrowseCallback(QFileDialog& dialog, const QString& initialFolder)
{
    if (!initialFolder.isEmpty())
        dialog.setDirectory(initialFolder);
}
