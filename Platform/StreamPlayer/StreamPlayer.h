// A player of network streams drawing into a native child widget, with its state and time events.
#pragma once

#include <QSize>
#include <QUrl>

#include <functional>
#include <memory>

class QWidget;

// Main thread: the listener is called there, whatever thread the decoder reports on.
class StreamPlayerListener
{
public:
    enum class State { Stopped, Opening, Buffering, Ended, Error, Playing, Paused, ElementaryStreamAdded };

    virtual ~StreamPlayerListener() = default;
    virtual void mediaPlayerStateChanged(State state) {}
    virtual void mediaPlayerTimeChanged() {}
};

// Main thread.
class StreamPlayer
{
public:
    virtual ~StreamPlayer() = default;
    // Only network schemes play; anything else is refused and answers false.
    virtual bool play(const QUrl &url) = 0;
    virtual void stop() = 0;
    // The picture's size, empty while none is known.
    virtual QSize videoSize() const = 0;

    static bool isNetworkStream(const QUrl &url);
};

using StreamPlayerFactory =
    std::function<std::unique_ptr<StreamPlayer>(QWidget *videoView, StreamPlayerListener *listener)>;
