// What start-up and shutdown ask of the rest of the client. The production set sits on the media facade,
// the two links and the HTTP client; tests give fakes.
#pragma once

#include "Corvalo/QVAppManager/QVApp/QVLaunchParametersReceiver.h"

#include <QString>

class QVApp;

// Main thread.
class QVShellServices
{
public:
    virtual ~QVShellServices() = default;

    // Gives QVApp's session keep-alive timer the classroom service's refresh request.
    virtual void installSessionKeeper(QVApp &app) = 0;
    // AVManager: leave the media room and destroy the kit's engine.
    virtual void leaveChannelAndDestroy() = 0;
    // IMManager, then PPTManager: disconnect with the status that forbids reconnecting.
    virtual void quitMessagingLink() = 0;
    virtual void quitWhiteboardLink() = 0;
    // QVNetwork: a usage event.
    virtual void layingEggs(const QString &event) = 0;
    // QVNetwork: look up and log the public address.
    virtual void getInternetIP() = 0;
    // Starts the shared reachability monitor that the classroom observes.
    virtual void startReachabilityMonitoring() = 0;
};
