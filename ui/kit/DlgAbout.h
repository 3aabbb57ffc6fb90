#pragma once
// The About box: the picture, the program's version and build, the user level
// and the maker's link on white. Its hidden key and mouse gestures change the
// user level (DlgAboutState decides; this window adapts the events).
#include <QDialog>

#include <string>

#include "ui/kit/DlgAboutState.h"

class CMyHyperLink;
class QLabel;
class QPushButton;

class CDlgAbout : public QDialog {
public:
    // picturePath: the splash picture; one that does not load leaves the picture empty.
    explicit CDlgAbout(QWidget* parent = nullptr, const std::string& picturePath = std::string());

    QLabel* TextLabel() const { return m_text; }
    QLabel* PictureLabel() const { return m_picture; }
    CMyHyperLink* Link() const { return m_link; }
    QPushButton* OkButton() const { return m_ok; }
    DlgAboutState& State() { return m_state; }

    // The gesture's change of level and the text shown again.
    void RunGesture(AboutGesture gesture);

protected:
    // Every key stays with the box: Enter and Esc do not close it, OK (or the
    // title bar's close button) does.
    void keyPressEvent(QKeyEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    void ShowText();

    DlgAboutState m_state;
    QLabel* m_picture = nullptr;
    CMyHyperLink* m_link = nullptr;
    QLabel* m_text = nullptr;
    QPushButton* m_ok = nullptr;
};
