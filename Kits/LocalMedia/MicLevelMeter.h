// Peak levels of a microphone, read through Qt Multimedia.
#pragma once

#include <functional>
#include <memory>
#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSource>
#include <QElapsedTimer>
#include <QObject>

namespace LocalMedia {

// Main thread.
class MicLevelMeter : public QObject
{
    Q_OBJECT
public:
    // Receives the peak of the last tenth of a second, 0 to 100.
    using LevelHandler = std::function<void(int level)>;

    explicit MicLevelMeter(LevelHandler handler, QObject *parent = nullptr);
    ~MicLevelMeter() override;

    // false when the device is null or cannot be opened.
    bool start(const QAudioDevice &device);
    void stop();
    bool isRunning() const { return m_source != nullptr; }

    // Peak of interleaved samples in the given format, 0 to 100.
    static int peakLevel(const QByteArray &samples, const QAudioFormat &format);

private:
    void readSamples();

    LevelHandler m_handler;
    std::unique_ptr<QAudioSource> m_source;
    QIODevice *m_input = nullptr;
    QElapsedTimer m_sinceReport;
    int m_peak = 0;
};

} // namespace LocalMedia
