#pragma once
// What an in-place editor needs of the grid that started it. The editor
// never writes into the model: it checks what is typed with the grid and
// hands its text back when the grid ends the edit.
#include <cstdint>
#include <string>

#include <QFont>
#include <QRect>

class QKeyEvent;
class QWidget;

class IGridEditorHost {
public:
    virtual ~IGridEditorHost() = default;
    // The edited cell's character and text checks; false refuses. The text
    // editor types the character as the check leaves it.
    virtual bool ValidateCharAt(int32_t displayColumn, int32_t displayRow, char32_t* character) = 0;
    virtual bool ValidateTextAt(int32_t displayColumn, int32_t displayRow, std::string* text) = 0;
    // Commit takes the editor's text; the editor is ended in every case.
    virtual void EndEditCell(bool commit, bool refocus, bool clearSelection) = 0;
    // The text editor lost the focus to this widget (none: outside the application).
    virtual void OnEditorKillFocus(QWidget* newFocus) = 0;
    // The grid's own key handling for the keys the text editor passes on
    // (Tab, and the arrows while the edit was not begun by the mouse).
    virtual void ForwardKeyDown(QKeyEvent* event) = 0;
    virtual QFont NormalFont() const = 0;
    // In the coordinates of EditorParent.
    virtual QRect DataArea() const = 0;
    // The widget the editor stands in; cell rectangles are in its coordinates.
    virtual QWidget* EditorParent() = 0;
    // The application's pre-translation flag: clear while an edit runs, so
    // that the main window's shortcuts leave the editor its keys.
    virtual void SetPreTranslation(bool on) = 0;
};
