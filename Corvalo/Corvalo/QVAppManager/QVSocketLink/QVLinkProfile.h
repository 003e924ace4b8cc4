// What the links read of the process-wide state, taken in one snapshot.
#pragma once

#include <QString>
#include <QtGlobal>

#include <functional>
#include <optional>

struct QVLinkProfile
{
    QString openID;
    QString channelID;
    QString userToken;
    QString sessionID;
    QString clientID;
    QString deviceType;
    QString userRole;
    QString realName;
    QString teacherOpenID; // the classroom's teacher (channel anchor)
    bool noStore = false;
    qint64 liveState = 0; // 2 live, 3 ended
    qint64 pptType = 0;   // 1 page courseware on show, 3 web courseware on show
};

struct QVLinkEndpoint
{
    QString host;
    quint16 port = 0;
};

// Where a link connects and whom it speaks for; the shared links read the application's
// configuration and state, tests give their own. Both functions are called on any thread.
struct QVLinkEnvironment
{
    std::function<std::optional<QVLinkEndpoint>()> endpoint;
    std::function<QVLinkProfile()> profile;
    // The whiteboard login's password, a six-digit number from the configuration.
    std::function<std::optional<qint64>()> password;
    // Main thread: the processor load since the previous call, 0 to 1.
    std::function<double()> cpuUsage;
    quint32 maxFrameLength = 16u * 1024u * 1024u;
};
