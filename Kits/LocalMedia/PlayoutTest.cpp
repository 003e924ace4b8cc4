/*
 * Plays one local sound file through a QSoundEffect made anew for each start(), and calls the
 * finished handler when playing ends or the file fails to load. A stop() by the caller is silent.
 */
#include "LocalMedia/PlayoutTest.h"

#include <QFileInfo>
#include <QUrl>

namespace LocalMedia {

PlayoutTest::PlayoutTest(std::function<void()> finished, QObject *parent)
    : QObject(parent), m_finished(std::move(finished))
{}

bool PlayoutTest::start(const QAudioDevice &output, const QString &path, int loops, double volume)
{
    // This comes before the checks, so a start() that returns false has still ended the previous
    // sound.
    stop();
    if (output.isNull() || !QFileInfo(path).isFile())
        return false;
    m_effect = std::make_unique<QSoundEffect>(output);
    m_effect->setSource(QUrl::fromLocalFile(path));
    // Zero and negative counts play once; QSoundEffect uses a negative number for endless looping.
    m_effect->setLoopCount(std::max(1, loops));
    m_effect->setVolume(float(volume));
    QSoundEffect *effect = m_effect.get();
    // The end of the last loop, or a file the output cannot play, ends the test.
    connect(effect, &QSoundEffect::playingChanged, this, [this, effect] {
        if (!effect->isPlaying() && m_finished)
            m_finished();
    });
    connect(effect, &QSoundEffect::statusChanged, this, [this, effect] {
        if (effect->status() == QSoundEffect::Error && m_finished)
            m_finished();
    });
    m_effect->play();
    return true;
}

void PlayoutTest::stop()
{
    if (!m_effect)
        return;
    QSoundEffect *effect = m_effect.release();
    // Disconnecting first keeps the stop below from reaching the finished handler.
    effect->disconnect(this);
    effect->stop();
    // The handler may call stop() from within a signal of this very effect, so the effect must
    // outlive the call.
    effect->deleteLater();
}

bool PlayoutTest::isPlaying() const
{
    return m_effect && m_effect->isPlaying();
}

} // namespace LocalMedia
