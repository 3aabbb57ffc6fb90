#pragma once
// The start-up splash: the picture, the program's version and a progress bar,
// gone after a moment or at the first key or mouse press anywhere in the
// application, which it takes so that nothing else acts on it.
#include <QFont>
#include <QImage>
#include <QTimer>
#include <QWidget>

#include <cstdint>
#include <string>

class QProgressBar;

class CSplashWnd final : public QWidget {
public:
    static constexpr int kHideDelayMs = 1500;
    // Around the picture: a 1-pixel border, and below it the version lines and the bar.
    static constexpr int kExtraWidth = 2;
    static constexpr int kExtraHeight = 57;

    // The splash on screen, or null.
    static CSplashWnd* Instance();
    // A new splash for the picture file; null when the file cannot be loaded.
    static CSplashWnd* Create(const std::string& bitmapPath, QWidget* parent);
    ~CSplashWnd() override;

    // Takes the splash off the screen and deletes it soon after.
    void HideSplash();
    void SetRange(uint32_t steps);
    void StepProgress();
    QProgressBar* ProgressBar() const { return m_pBar; }

    // A key or mouse-button press while the splash is up hides it and is
    // consumed (true); anything else goes on (false).
    bool PreTranslateAppMessage(QEvent* event);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    CSplashWnd(const QImage& image, QWidget* parent);

    QImage m_Image;
    QFont m_Font;
    QProgressBar* m_pBar = nullptr;
    QTimer m_HideTimer;
};

// The splash state and, when a splash is up, its progress bar.
void SetSplashFile(const std::string& path, bool enabled);
void SetSplashRange(uint32_t steps);
// Nothing when no splash may be shown or one is up; a file that cannot be
// loaded gives none.
void ShowSplashScreen(QWidget* parent);
// One step of the splash's bar and one "." fewer in its title.
void StepSplash();
