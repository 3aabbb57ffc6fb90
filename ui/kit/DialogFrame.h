#pragma once
// The frame of the program's message boxes and small dialogs: a title and a
// close button, no minimise or maximise button, and a width that shows the
// whole title beside the frame's icon and buttons.
class QDialog;

class CDialogFrame {
public:
    // A dialog's window flags: title, system menu and close button only.
    static void Apply(QDialog& dialog);
    // The width the dialog's title needs in its title bar.
    static int TitleBarWidth(const QDialog& dialog);
    // A box that is not resized: exactly as large as its content needs at the
    // width the content and the title need, so that the window manager shows
    // neither a maximise button nor a resize border along its bottom.
    static void FixToContent(QDialog& dialog);
    // A resizable dialog: never narrower than its title needs.
    static void KeepTitleWidth(QDialog& dialog);
};
