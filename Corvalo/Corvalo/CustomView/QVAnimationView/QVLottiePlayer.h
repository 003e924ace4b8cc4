// A small player for JSON vector animations (Lottie), drawn with librlottie. The animation is loaded
// by resource name (":/animations/<name>.json"), shown centred and scaled to fit the player, and
// played once from the first frame to the last.
#pragma once

#include <QElapsedTimer>
#include <QImage>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>

namespace rlottie {
class Animation;
}

// Main thread.
class QVLottiePlayer : public QWidget
{
    Q_OBJECT

public:
    explicit QVLottiePlayer(const QString &animationName, QWidget *parent = nullptr);
    ~QVLottiePlayer() override;

    QString animationName() const { return m_animationName; }
    bool isLoaded() const { return m_animation != nullptr; }
    qint64 totalFrames() const;
    double frameRate() const;
    qint64 currentFrame() const { return m_frame; }
    bool isAnimationPlaying() const { return m_timer.isActive(); }

    // Plays once from the first frame; the completion is called once, after the last frame, with
    // YES. An animation that did not load completes at once with NO. A later call restarts the play;
    // the earlier completion is then called with NO.
    using Completion = std::function<void(bool finished)>;
    void playWithCompletion(Completion completion);

    // The frame as drawn into an image of the given size, centred and scaled to fit.
    QImage renderFrame(qint64 frame, const QSize &size) const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void advance();
    void finish(bool finished);

    QString m_animationName;
    std::unique_ptr<rlottie::Animation> m_animation;
    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_frame = 0;
    Completion m_completion;
};
