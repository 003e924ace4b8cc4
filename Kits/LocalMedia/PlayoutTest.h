// Plays a sound file on a chosen output a number of times and tells when it ended.
#pragma once

#include <functional>
#include <memory>
#include <QAudioDevice>
#include <QObject>
#include <QSoundEffect>

namespace LocalMedia {

// Main thread.
class PlayoutTest : public QObject
{
    Q_OBJECT
public:
    explicit PlayoutTest(std::function<void()> finished, QObject *parent = nullptr);

    // false when the file is missing or the output is null.
    bool start(const QAudioDevice &output, const QString &path, int loops, double volume);
    void stop();
    bool isPlaying() const;

private:
    std::function<void()> m_finished;
    std::unique_ptr<QSoundEffect> m_effect;
};

} // namespace LocalMedia
