#pragma once
// The folder picker: a folder dialog that starts on the caller's folder and
// gives back the folder chosen (paths as UTF-8 texts).
#include <QString>

#include <string>

class QFileDialog;
class QWidget;

class CDirPicker {
public:
    // Called once the dialog is set up, with the folder to preselect.
    using BrowseCallbackFn = void (*)(QFileDialog& dialog, const QString& initialFolder);

    // path: in, the folder to start on; out, the folder chosen, or empty when
    // the user cancelled. True when a folder was chosen.
    static bool PickFolder(QWidget* owner, BrowseCallbackFn callback, std::string& path, const std::string& title,
                           bool allowNewFolder);
    // The usual callback: selects the initial folder and so shows it.
    static void BrowseCallback(QFileDialog& dialog, const QString& initialFolder);
};
