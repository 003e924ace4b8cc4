// The stream player on libvlc 3. libvlc reports on its own threads; each report moves to the main
// thread once, and the player is stopped and released only there.
#pragma once

#include "Platform/StreamPlayer/StreamPlayer.h"

#include <QObject>

#include <memory>

struct libvlc_event_t;
struct libvlc_instance_t;
struct libvlc_media_player_t;

// Main thread.
class VLCStreamPlayer : public QObject, public StreamPlayer
{
    Q_OBJECT

public:
    VLCStreamPlayer(QWidget *videoView, StreamPlayerListener *listener);
    ~VLCStreamPlayer() override;

    bool play(const QUrl &url) override;
    void stop() override;
    QSize videoSize() const override;

    static StreamPlayerFactory factory();

private:
    static void onEvent(const libvlc_event_t *event, void *self);
    void deliver(int eventType);

    static libvlc_instance_t *instance();
    StreamPlayerListener *m_listener;
    libvlc_media_player_t *m_player = nullptr;
};
