// Sources of video frames that any number of render views can watch.
#pragma once

#include <memory>
#include <QCamera>
#include <QList>
#include <QMediaCaptureSession>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QVideoSink>

namespace LocalMedia {

// Main thread.
class VideoFeed : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    void attach(QVideoSink *sink);
    void detach(QVideoSink *sink);
    bool isAttached(const QVideoSink *sink) const;
    int sinkCount() const;
    int framesDelivered() const { return m_framesDelivered; }

protected:
    void deliver(const QVideoFrame &frame);
    // Told when the first sink arrives and when the last one goes.
    virtual void watched(bool) {}

private:
    QList<QPointer<QVideoSink>> m_sinks;
    int m_framesDelivered = 0;
};

// The labelled test pattern at 15 frames a second, running only while watched.
class PatternFeed : public VideoFeed
{
    Q_OBJECT
public:
    explicit PatternFeed(const QString &label, QObject *parent = nullptr);
    QString label() const { return m_label; }
    // Makes and delivers the next frame now.
    void produceFrame();

protected:
    void watched(bool on) override;

private:
    QString m_label;
    QTimer m_timer;
    int m_frameNumber = 0;
};

// A real camera through Qt Multimedia.
class CameraFeed : public VideoFeed
{
    Q_OBJECT
public:
    explicit CameraFeed(const QCameraDevice &device, QObject *parent = nullptr);
    bool hasError() const { return m_camera.error() != QCamera::NoError; }

protected:
    void watched(bool on) override;

private:
    QCamera m_camera;
    QMediaCaptureSession m_session;
    QVideoSink m_captureSink;
};

} // namespace LocalMedia
