/*
 * Plays network streams through libvlc and turns its callbacks into listener calls on the main
 * thread. The constructor binds a media player to the widget's native window and attaches one
 * static callback for a table of events; the callback queues the event's number for deliver(),
 * which maps it to a listener call. All players share one library instance, and without it play()
 * answers false, stop() does nothing and the size is empty.
 */
#include "Platform/StreamPlayer/VLCPlayer.h"

#include <QWidget>

#include <vlc/vlc.h>

namespace {

// The constructor attaches and the destructor detaches by this one table, so the two stay matched.
// An event added here also needs a case in deliver(), which drops types it does not list.
constexpr libvlc_event_type_t kEvents[] = {
    libvlc_MediaPlayerOpening,          libvlc_MediaPlayerBuffering, libvlc_MediaPlayerPlaying,
    libvlc_MediaPlayerPaused,           libvlc_MediaPlayerStopped,   libvlc_MediaPlayerEndReached,
    libvlc_MediaPlayerEncounteredError, libvlc_MediaPlayerESAdded,   libvlc_MediaPlayerTimeChanged,
};

} // namespace

libvlc_instance_t *VLCPlayer::instance()
{
    // One library instance for the process, made on first use.
    static libvlc_instance_t *const shared = [] {
        const char *const arguments[] = {"--no-video-title-show", "--quiet"};
        return libvlc_new(2, arguments);
    }();
    return shared;
}

VLCPlayer::VLCPlayer(QWidget *videoView, StreamPlayerListener *listener) : m_listener(listener)
{
    if (!instance())
        return;
    m_player = libvlc_media_player_new(instance());
    // winId() makes the widget native if it is not yet, which gives libvlc an X11 window to draw
    // into.
    libvlc_media_player_set_xwindow(m_player, quint32(videoView->winId()));
    libvlc_video_set_mouse_input(m_player, false);
    libvlc_video_set_key_input(m_player, false);
    libvlc_event_manager_t *events = libvlc_media_player_event_manager(m_player);
    for (const libvlc_event_type_t type : kEvents)
        libvlc_event_attach(events, type, &VLCPlayer::onEvent, this);
}

VLCPlayer::~VLCPlayer()
{
    if (!m_player)
        return;
    libvlc_event_manager_t *events = libvlc_media_player_event_manager(m_player);
    // Detaching comes before the stop so that stopping reports nothing to an object being
    // destroyed; calls still queued for it are dropped by Qt together with the object.
    for (const libvlc_event_type_t type : kEvents)
        libvlc_event_detach(events, type, &VLCPlayer::onEvent, this);
    libvlc_media_player_stop(m_player);
    libvlc_media_player_release(m_player);
}

// C linkage keeps the name unmangled, so the module's loader can find it by its plain text; the
// caller owns the returned object.
extern "C" Q_DECL_EXPORT StreamPlayer *corvaloMakeVLCPlayer(QWidget *videoView,
                                                            StreamPlayerListener *listener)
{
    return new VLCPlayer(videoView, listener);
}

bool VLCPlayer::play(const QUrl &url)
{
    if (!m_player || !isNetworkStream(url))
        return false;
    libvlc_media_t *media =
        libvlc_media_new_location(instance(), url.toString(QUrl::FullyEncoded).toUtf8().constData());
    if (!media)
        return false;
    libvlc_media_player_set_media(m_player, media);
    // The player holds its own reference to the media by now, so this one can be given back before
    // playback starts.
    libvlc_media_release(media);
    // Zero means only that playback was started; a stream that fails afterwards shows up as an
    // error event.
    return libvlc_media_player_play(m_player) == 0;
}

void VLCPlayer::stop()
{
    if (m_player)
        libvlc_media_player_stop(m_player);
}

QSize VLCPlayer::videoSize() const
{
    unsigned width = 0, height = 0;
    if (!m_player || libvlc_video_get_size(m_player, 0, &width, &height) != 0)
        return {};
    return QSize(int(width), int(height));
}

// libvlc's thread: only the event's type crosses to the main thread.
void VLCPlayer::onEvent(const libvlc_event_t *event, void *self)
{
    auto *player = static_cast<VLCPlayer *>(self);
    // The event belongs to libvlc and is valid only during this callback, so its number is copied
    // out before the call is queued.
    const int type = event->type;
    QMetaObject::invokeMethod(
        player, [player, type] { player->deliver(type); }, Qt::QueuedConnection);
}

void VLCPlayer::deliver(int eventType)
{
    using State = StreamPlayerListener::State;
    switch (eventType) {
    case libvlc_MediaPlayerTimeChanged:
        m_listener->mediaPlayerTimeChanged();
        return;
    case libvlc_MediaPlayerOpening:
        m_listener->mediaPlayerStateChanged(State::Opening);
        return;
    case libvlc_MediaPlayerBuffering:
        m_listener->mediaPlayerStateChanged(State::Buffering);
        return;
    case libvlc_MediaPlayerPlaying:
        m_listener->mediaPlayerStateChanged(State::Playing);
        return;
    case libvlc_MediaPlayerPaused:
        m_listener->mediaPlayerStateChanged(State::Paused);
        return;
    case libvlc_MediaPlayerStopped:
        m_listener->mediaPlayerStateChanged(State::Stopped);
        return;
    case libvlc_MediaPlayerEndReached:
        m_listener->mediaPlayerStateChanged(State::Ended);
        return;
    case libvlc_MediaPlayerEncounteredError:
        m_listener->mediaPlayerStateChanged(State::Error);
        return;
    case libvlc_MediaPlayerESAdded:
        m_listener->mediaPlayerStateChanged(State::ElementaryStreamAdded);
        return;
    }
}
