/*
 * Plays a vector animation from the app's resources through rlottie. playWithCompletion starts a
 * clock and a timer; each tick works out the frame from the clock and asks for a repaint, and
 * paintEvent renders that frame. Each play ends in finish, which stops the timer and reports to
 * the caller. If loading failed, a play ends at once with false and the widget paints nothing
 * visible.
 */
#include "Corvalo/CustomView/QVAnimationView/QVLottiePlayer.h"

#include "QVLog.h"

#include <QFile>
#include <QPainter>

#include <rlottie.h>

using namespace Qt::StringLiterals;

QVLottiePlayer::QVLottiePlayer(const QString &animationName, QWidget *parent)
    : QWidget(parent), m_animationName(animationName)
{
    QFile file(u":/animations/"_s + animationName + u".json"_s);
    if (file.open(QIODevice::ReadOnly)) {
        const QByteArray json = file.readAll();
        // No cache key: each player owns its animation.
        m_animation =
            rlottie::Animation::loadFromData(json.toStdString(), std::string(), std::string(), false);
    }
    if (!m_animation)
        QVLogError("vector animation not loaded: {}", animationName);
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &QVLottiePlayer::advance);
}

// Defined here because destroying the owned animation needs rlottie's complete type.
QVLottiePlayer::~QVLottiePlayer() = default;

qint64 QVLottiePlayer::totalFrames() const
{
    return m_animation ? qint64(m_animation->totalFrame()) : 0;
}

double QVLottiePlayer::frameRate() const
{
    return m_animation ? m_animation->frameRate() : 0;
}

void QVLottiePlayer::playWithCompletion(Completion completion)
{
    // The caller of an unfinished play hears false before its completion is replaced.
    if (m_completion)
        finish(false);
    m_completion = std::move(completion);
    if (!m_animation || totalFrames() <= 0 || frameRate() <= 0) {
        finish(false);
        return;
    }
    m_frame = 0;
    m_clock.start();
    // At 60 frames a second the interval is 17 ms. An interval of 0 would fire without pause,
    // hence the minimum of 1.
    m_timer.start(qMax(1, qRound(1000.0 / frameRate())));
    update();
}

void QVLottiePlayer::advance()
{
    // The frame follows the clock, so a slow drawing skips frames rather than stretching the play.
    const qint64 last = totalFrames() - 1;
    // At 30 frames a second, 500 ms give frame 15; the last frame is the ceiling and stays on
    // show.
    m_frame = qMin(last, qint64(m_clock.elapsed() * frameRate() / 1000.0));
    update();
    if (m_frame >= last)
        finish(true);
}

void QVLottiePlayer::finish(bool finished)
{
    m_timer.stop();
    // Taken out before the call, so a completion that starts a new play does not lose the one it
    // sets.
    Completion completion = std::move(m_completion);
    m_completion = nullptr;
    if (completion)
        completion(finished);
}

QImage QVLottiePlayer::renderFrame(qint64 frame, const QSize &size) const
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    if (!m_animation || size.isEmpty())
        return image;
    size_t naturalWidth = 0;
    size_t naturalHeight = 0;
    m_animation->size(naturalWidth, naturalHeight);
    if (naturalWidth == 0 || naturalHeight == 0)
        return image;
    // A 200x100 animation in a 100x100 picture becomes 100x50 and is drawn 25 pixels down.
    const QSize fitted = QSize(int(naturalWidth), int(naturalHeight)).scaled(size, Qt::KeepAspectRatio);
    if (fitted.isEmpty())
        return image;
    QImage frameImage(fitted, QImage::Format_ARGB32_Premultiplied);
    frameImage.fill(Qt::transparent);
    // rlottie draws straight into frameImage's memory, so the image must outlive the rendering.
    rlottie::Surface surface(reinterpret_cast<uint32_t *>(frameImage.bits()), size_t(fitted.width()),
                             size_t(fitted.height()), size_t(frameImage.bytesPerLine()));
    m_animation->renderSync(size_t(qBound<qint64>(0, frame, totalFrames() - 1)), surface);
    QPainter painter(&image);
    painter.drawImage(QPoint((size.width() - fitted.width()) / 2, (size.height() - fitted.height()) / 2),
                      frameImage);
    return image;
}

void QVLottiePlayer::paintEvent(QPaintEvent *)
{
    const qreal ratio = devicePixelRatioF();
    // Rendered in device pixels to stay sharp: at ratio 2, a 100x100 widget gets a 200x200
    // picture.
    QImage frame = renderFrame(m_frame, size() * ratio);
    frame.setDevicePixelRatio(ratio);
    QPainter painter(this);
    painter.drawImage(QPoint(0, 0), frame);
}
