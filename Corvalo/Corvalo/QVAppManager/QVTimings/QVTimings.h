// Every timing of the client in one set, so that tests can scale them down.
#pragma once

#include <chrono>

struct QVTimings
{
    using ms = std::chrono::milliseconds;

    ms loginDelay{1000};         // connect -> link login
    ms reconnectDelay{3000};     // link drop -> reconnect attempt
    ms heartbeatTick{5000};      // link heartbeat timer
    ms socketReadTimeout{30000}; // a silent link is closed after this
    ms socketWriteTimeout{30000};
    ms linkConnectTimeout{10000};  // an unanswered link connect attempt fails after this
    ms requestTimeout{20000};      // HTTP requests
    ms sessionRefresh{1800000};    // QVApp's session keep-alive timer
    ms networkRestoreCheck{10000}; // network back -> is the messaging link still interrupted?
    ms networkLossEnd{30000};      // network lost this long -> the lesson shows as ended
    ms tipDisplay{3000};           // a tip removes itself after this
    ms videoToolBarDisplay{2000};  // a member tile's tool bar hides this long after the tile shows
    ms smallTileReshow{1000};      // a shrunk member's small tile shows again after this

    // Any thread. A copy of the set in force.
    static QVTimings current();
    // Any thread; meant for tests. Code that already read a value keeps it.
    static void replace(const QVTimings &timings);
    static void reset();
};
