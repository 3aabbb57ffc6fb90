#pragma once
// The go-to tool window: finds a device by its channel address and brings it
// into view, or recalls a scene given as Group.Block.Scene. One window per
// main window, hidden rather than closed, so its texts and check boxes keep
// their values between uses. What it decides is DlgGotoRules'.
#include <QDialog>

#include <string>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

class CDlgGoto : public QDialog {
public:
    explicit CDlgGoto(QWidget* parent);

    // The channel-address box's text (the frame puts a selected device's address there).
    void SetChannelAddress(const std::string& text);
    // Shows the window with its language texts and brings it to the front.
    void ShowAndRaise();

    void OnGoToChannel();
    void OnGoToScene();

    QLineEdit* ChannelEdit() const { return m_pChannel; }
    QLineEdit* SceneEdit() const { return m_pScene; }
    QPushButton* ChannelGoButton() const { return m_pChannelGo; }
    QPushButton* SceneGoButton() const { return m_pSceneGo; }
    QCheckBox* RoutingCheck() const { return m_pRouting; }
    QCheckBox* ConstantLightCheck() const { return m_pConstantLight; }
    QPushButton* CloseButton() const { return m_pClose; }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void ApplyTexts();

    QGroupBox* m_pChannelBox = nullptr;
    QGroupBox* m_pSceneBox = nullptr;
    QLabel* m_pChannelHint = nullptr;
    QLabel* m_pChannelLabel = nullptr;
    QLabel* m_pSceneHint = nullptr;
    QLabel* m_pSceneLabel = nullptr;
    QLineEdit* m_pChannel = nullptr;
    QLineEdit* m_pScene = nullptr;
    QPushButton* m_pChannelGo = nullptr;
    QPushButton* m_pSceneGo = nullptr;
    QCheckBox* m_pRouting = nullptr;
    QCheckBox* m_pConstantLight = nullptr;
    QPushButton* m_pClose = nullptr;
};
