#pragma once
// The line edit that shows a multi-field edit: its own background and text
// colours (white on black until the owner sets them), its own font forms and
// frame options. It takes every key and click itself and hands them to its
// control, a key first as the key-down and then as its character; the current
// field is the selection, there is no caret, no drag selection and no
// context menu.
#include <QColor>
#include <QLineEdit>

#include <cstdint>
#include <string>

#include "ui/properties/MultiFieldWindow.h"

class CGCMultiFieldEdit;

class CGCColorEdit : public QLineEdit, public IMultiFieldWindow {
public:
    explicit CGCColorEdit(QWidget* parent = nullptr);
    ~CGCColorEdit() override;

    // The control this window shows and feeds (none: keys and clicks do
    // nothing); it is shown at once.
    void SetControl(CGCMultiFieldEdit* control);

    // Both give the colour they replace.
    QColor SetBkColour(const QColor& colour);
    QColor SetTextColour(const QColor& colour);
    void GetBkColour(int& red, int& green, int& blue) const;
    void GetTextColour(int& red, int& green, int& blue) const;

    std::string GetFontFaceName() const;
    // The three give the flag they replace.
    bool SetBold(bool bold);
    bool SetItalic(bool italic);
    bool SetUnderline(bool underline);
    // Weights outside 1 to 1000 change nothing and give false.
    bool SetFontWeight(int weight);
    bool SetLogFont(const QFont& font);
    bool SetPointFont(int points, const std::string& faceName);

    // The no-border flag it replaces; without a border no frame is drawn.
    bool SetNoBorder(bool noBorder);
    // The flag when it is unchanged, else whether the frame follows it.
    bool SetModalFrame(bool modalFrame);
    bool SetStaticEdge(bool staticEdge);

    // IMultiFieldWindow.
    void SetWindowText(const std::string& text) override;
    void SelectRange(int start, int end) override;
    int CharFromPos(int x, int y) override;

    // The key-down code of a key; 0 for a key that has none of its own here.
    static uint32_t KeyCodeOf(int qtKey);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    // After each key the control has handled.
    virtual void AfterInput() {}

private:
    void UpdateFrame();

    CGCMultiFieldEdit* m_pControl = nullptr;
    bool m_bNoBorder = false;
    bool m_bModalFrame = false;
    bool m_bStaticEdge = false;
    bool m_bBold = false;
    bool m_bItalic = false;
    bool m_bUnderline = false;
};
