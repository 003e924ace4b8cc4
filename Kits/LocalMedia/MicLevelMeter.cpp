/*
 * Opens a microphone, folds each arriving block into a running peak and passes that peak to the
 * handler about ten times a second. start() replaces a running capture, and the destructor ends it
 * through stop().
 */
#include "LocalMedia/MicLevelMeter.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace LocalMedia {

MicLevelMeter::MicLevelMeter(LevelHandler handler, QObject *parent)
    : QObject(parent), m_handler(std::move(handler))
{}

MicLevelMeter::~MicLevelMeter()
{
    stop();
}

bool MicLevelMeter::start(const QAudioDevice &device)
{
    stop();
    if (device.isNull())
        return false;
    QAudioFormat format;
    format.setSampleRate(16000);
    format.setChannelCount(1);
    format.setSampleFormat(QAudioFormat::Int16);
    // The preferred format may differ in rate, channels and sample type; peakLevel() works from
    // the format, so the levels keep their 0 to 100 range.
    if (!device.isFormatSupported(format))
        format = device.preferredFormat();
    m_source = std::make_unique<QAudioSource>(device, format);
    m_input = m_source->start();
    if (!m_input || m_source->error() != QAudio::NoError) {
        m_source.reset();
        m_input = nullptr;
        return false;
    }
    m_peak = 0;
    m_sinceReport.start();
    connect(m_input, &QIODevice::readyRead, this, &MicLevelMeter::readSamples);
    return true;
}

void MicLevelMeter::stop()
{
    if (!m_source)
        return;
    m_source->stop();
    m_source.reset();
    // The source owns the device behind m_input, so the pointer is dead once the source is gone.
    m_input = nullptr;
}

void MicLevelMeter::readSamples()
{
    if (!m_input)
        return;
    m_peak = std::max(m_peak, peakLevel(m_input->readAll(), m_source->format()));
    // Time is checked only when samples arrive. Blocks at 40, 80 and 120 ms with peaks 10, 60 and
    // 30 give one report of 60 at 120 ms.
    if (m_sinceReport.elapsed() >= 100) {
        const int level = m_peak;
        m_peak = 0;
        m_sinceReport.restart();
        if (m_handler)
            m_handler(level);
    }
}

int MicLevelMeter::peakLevel(const QByteArray &samples, const QAudioFormat &format)
{
    const int bytes = format.bytesPerSample();
    // A format without a sample type has size 0, and the loop below would never advance.
    if (bytes <= 0)
        return 0;
    double peak = 0;
    const char *data = samples.constData();
    // Channels are not told apart: the loudest sample of any channel counts. A cut-off sample at
    // the end is skipped. An Int16 sample of -16384 is 0.5 in size and gives 50.
    for (qsizetype at = 0; at + bytes <= samples.size(); at += bytes)
        peak = std::max(peak, double(std::fabs(format.normalizedSampleValue(data + at))));
    return std::clamp(int(std::lround(peak * 100)), 0, 100);
}

} // namespace LocalMedia
