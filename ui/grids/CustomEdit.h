#pragma once
// The grid's own in-place text editor. Every typed character and every
// change of the text is checked with the grid; a refused character is
// dropped, a refused text gives way to the last accepted one. Enter commits,
// Escape cancels, losing the focus commits. Begun by typing, the arrows and
// Tab move the grid's selection (which commits); begun by the mouse or the
// edit command, or once clicked into, the arrows move the caret.
//
// A grid keeps one editor for its lifetime, and this one widget serves every
// edit: it is shown by every start and hidden by every end.
#include <QLineEdit>

#include <cstdint>
#include <string>

#include "ui/grids/CustomEditCtrlBase.h"

class CCustomEdit : public QLineEdit, public CCustomEditCtrlBase {
public:
    static constexpr int kControlId = 666;
    // What may be typed; a longer cell text is still shown and kept whole.
    static constexpr int kTextLimit = 43;

    explicit CCustomEdit(QWidget* parent = nullptr);

    void GetEditText(std::string& out) override;
    bool IsTextChanged() override;
    void UpdatePosition() override;
    void FocusEditor() override;
    void DestroyEditor() override;
    void StartEditDerived(IGridEditorHost* grid, int32_t clickX, int32_t clickY, int32_t displayColumn,
                          int32_t displayRow, std::string startText, const QRect& cellRect, int32_t textOffset,
                          char32_t firstCharacter, bool multiLine) override;

    const std::string& StartText() const { return m_StartText; }
    const std::string& LastAcceptedText() const { return m_LastAccepted; }
    // True between a start and the next end.
    bool IsWindowUp() const { return m_bWindowUp; }

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void OnTextUpdate();
    void SetWindowText(const std::string& text);

    std::string m_LastAccepted;
    std::string m_StartText;
    bool m_bWindowUp = false;
};
