// The stream player on libvlc 3, in a module of its own that VLCStreamPlayer's factory loads on the first
// stream. libvlc reports on its own threads; each report moves to the main thread once, and the player
// is stopped and released only there.
#pragma once

#include "Platform/StreamPlayer/StreamPlayer.h"

#include <QObject>

struct libvlc_event_t;
struct libvlc_instance_t;
struct libvlc_media_player_t;

// Main thread.
class VLCPlayer : public QObject, public StreamPlayer
{
    Q_OBJECT

public:
    VLCPlayer(QWidget *videoView, StreamPlayerListener *listener);
    ~VLCPlayer() override;

    bool play(const QUrl &url) override;
    void stop() override;
    QSize videoSize() const override;

private:
    static void onEvent(const libvlc_event_t *event, void *self);
    void deliver(int eventType);

    static libvlc_instance_t *instance();
    StreamPlayerListener *m_listener;
    libvlc_media_player_t *m_player = nullptr;
};
