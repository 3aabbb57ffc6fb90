/*
 * Plays a resource through a QMovie that reads from m_buffer. Load shows the first frame, Draw
 * starts the animation, and UnLoad takes everything down in the reverse order.
 */
#include "ui/kit/PictureEx.h"

#include <QMovie>

#include "ui/kit/PictureResources.h"

CPictureEx::CPictureEx(QWidget* parent) : QLabel(parent) { setAlignment(Qt::AlignCenter); }

CPictureEx::~CPictureEx() { UnLoad(); }

bool CPictureEx::Load(uint32_t resourceId, const std::string& resourceType)
{
    UnLoad();
    const QByteArray data = GetPictureResources().LoadData(resourceId, resourceType);
    if (data.isEmpty())
        return false;
    // QBuffer ignores setData while open, so the buffer has to be closed by now.
    m_buffer.setData(data);
    if (!m_buffer.open(QIODevice::ReadOnly))
        return false;
    auto movie = std::make_unique<QMovie>(&m_buffer, QByteArray());
    if (!movie->isValid()) {
        // The movie goes before the buffer it reads from is closed.
        movie.reset();
        m_buffer.close();
        return false;
    }
    movie->setCacheMode(QMovie::CacheAll);
    m_movie = std::move(movie);
    setMovie(m_movie.get());
    m_movie->jumpToFrame(0);
    return true;
}

bool CPictureEx::Draw()
{
    if (m_movie == nullptr)
        return false;
    m_movie->stop();
    m_movie->jumpToFrame(0);
    // A count of 0 means the format does not tell its number of frames, so such a picture is
    // started too.
    if (m_movie->frameCount() != 1)
        m_movie->start();
    return true;
}

void CPictureEx::Stop()
{
    if (m_movie != nullptr)
        m_movie->setPaused(true);
}

void CPictureEx::UnLoad()
{
    if (m_movie == nullptr)
        return;
    m_movie->stop();
    // The label lets go of the movie before it is destroyed.
    setMovie(nullptr);
    clear();
    m_movie.reset();
    m_buffer.close();
    m_buffer.setData(QByteArray());
}

bool CPictureEx::IsPlaying() const { return m_movie != nullptr && m_movie->state() == QMovie::Running; }

int CPictureEx::FrameCount() const { return m_movie != nullptr ? m_movie->frameCount() : 0; }

int CPictureEx::CurrentFrame() const { return m_movie != nullptr ? m_movie->currentFrameNumber() : -1; }
