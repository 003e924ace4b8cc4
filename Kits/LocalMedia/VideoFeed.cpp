/*
 * Fans frames out from one source to the attached sinks, and runs the source only while it is
 * watched. attach() and detach() call watched() as the list fills or empties; the subclasses start
 * or stop a timer or camera there. Their frames come back through deliver().
 */
#include "LocalMedia/VideoFeed.h"

#include "LocalMedia/TestPattern.h"

namespace LocalMedia {

void VideoFeed::attach(QVideoSink *sink)
{
    if (!sink || isAttached(sink))
        return;
    // Deleted sinks leave null entries; they must go before the size is tested for a first sink.
    m_sinks.removeAll(nullptr);
    m_sinks.append(sink);
    if (m_sinks.size() == 1)
        watched(true);
}

void VideoFeed::detach(QVideoSink *sink)
{
    const qsizetype before = m_sinks.size();
    m_sinks.removeAll(sink);
    m_sinks.removeAll(nullptr);
    // The earlier size keeps a detach on an idle feed from reporting a stop.
    if (before > 0 && m_sinks.isEmpty())
        watched(false);
}

bool VideoFeed::isAttached(const QVideoSink *sink) const
{
    for (const auto &s : m_sinks) {
        if (s == sink)
            return true;
    }
    return false;
}

int VideoFeed::sinkCount() const
{
    int live = 0;
    for (const auto &s : m_sinks)
        live += s ? 1 : 0;
    return live;
}

void VideoFeed::deliver(const QVideoFrame &frame)
{
    // Counts frames produced, not sinks reached: one frame to three sinks adds 1.
    ++m_framesDelivered;
    // A sink may be deleted by a slot of an earlier one.
    const auto sinks = m_sinks;
    for (const auto &sink : sinks) {
        if (sink)
            sink->setVideoFrame(frame);
    }
}

PatternFeed::PatternFeed(const QString &label, QObject *parent) : VideoFeed(parent), m_label(label)
{
    // Whole milliseconds: 1000 / 15 gives 66.
    m_timer.setInterval(1000 / 15);
    connect(&m_timer, &QTimer::timeout, this, &PatternFeed::produceFrame);
}

void PatternFeed::produceFrame()
{
    deliver(videoFrameFromImage(testPatternImage(m_label, m_frameNumber++)));
}

void PatternFeed::watched(bool on)
{
    if (on) {
        // The new sink is already in the list, so it gets a picture at once instead of after the
        // first interval.
        produceFrame();
        m_timer.start();
    } else {
        m_timer.stop();
    }
}

CameraFeed::CameraFeed(const QCameraDevice &device, QObject *parent) : VideoFeed(parent), m_camera(device)
{
    m_session.setCamera(&m_camera);
    // A capture session drives one video sink, so the camera fills this private one and deliver()
    // passes the frames on.
    m_session.setVideoSink(&m_captureSink);
    connect(&m_captureSink, &QVideoSink::videoFrameChanged, this, &CameraFeed::deliver);
}

void CameraFeed::watched(bool on)
{
    if (on)
        m_camera.start();
    else
        m_camera.stop();
}

} // namespace LocalMedia
