#pragma once
// An animated picture: a label that plays a "GIF" picture resource as a movie.
// The frames advance on the window's own timers, so there is no thread to
// start or to wait for: Stop ends the animation at once and keeps the frame
// it stopped on. A picture of one frame is simply shown.
#include <QBuffer>
#include <QByteArray>
#include <QLabel>

#include <cstdint>
#include <memory>
#include <string>

class QMovie;

class CPictureEx : public QLabel {
    Q_OBJECT
public:
    explicit CPictureEx(QWidget* parent = nullptr);
    ~CPictureEx() override;

    // Loads the picture resource (type "GIF"), releasing the one before;
    // false when it is missing or cannot be decoded (then nothing is shown).
    bool Load(uint32_t resourceId, const std::string& resourceType);
    // Starts drawing the loaded picture from its first frame; false without one.
    bool Draw();
    void Stop();
    // Stops and releases the picture.
    void UnLoad();

    bool IsLoaded() const { return m_movie != nullptr; }
    bool IsPlaying() const;
    int FrameCount() const;
    int CurrentFrame() const;

private:
    QBuffer m_buffer; // the movie reads from it: it outlives the movie
    std::unique_ptr<QMovie> m_movie;
};
