#pragma once
// A duration editor a view can hand its grid: hours, minutes, seconds and
// tenths. One borderless edit stands over the current field and shows its
// digits; the grid paints the rest of the duration from the value text.
// Digits fill the current field and move on when it is full; Tab, Left and
// Right change fields (no wrap), Up and Down step the field within its
// range. Enter commits, Escape cancels; losing the focus does not end the
// edit, the grid does. The decisions are DurationEditFields'.
#include <QLineEdit>

#include <cstdint>
#include <string>

#include "ui/grids/CustomEditCtrlBase.h"
#include "ui/grids/DurationEditFields.h"

class CCustomDateTimeCtrl : public QLineEdit, public CCustomEditCtrlBase {
public:
    static constexpr int kControlId = 12312;

    explicit CCustomDateTimeCtrl(QWidget* parent = nullptr);

    void GetEditText(std::string& out) override;
    void UpdatePosition() override;
    void FocusEditor() override;
    void DestroyEditor() override;
    void DrawContent(QPainter& painter) override;
    bool OnClickInCell(Qt::KeyboardModifiers modifiers, const QPoint& point) override;
    void StartEditDerived(IGridEditorHost* grid, int32_t clickX, int32_t clickY, int32_t displayColumn,
                          int32_t displayRow, std::string startText, const QRect& cellRect, int32_t textOffset,
                          char32_t firstCharacter, bool multiLine) override;

    const DurationEditFields& Fields() const { return m_Fields; }
    bool IsWindowUp() const { return m_bWindowUp; }

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    // Measures the grid's font and lays the fields out.
    void LayoutFields(const QFont& font);
    void Apply(const DurationEditFields::Step& step);
    void ShowFieldText();
    void MoveOverField();
    std::string WindowText() const;

    DurationEditFields m_Fields;
    bool m_bWindowUp = false;
};
