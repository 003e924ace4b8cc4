/*
 * Builds the set of callbacks through which a link reads its address, its user and its password
 * from the configuration and the application object. Endpoint and password are looked up in the
 * current configuration on each call, so a reconnect sees changed values, whereas the frame limit
 * is read once here. The profile callback keeps what the main thread last read and serves other
 * threads from that copy.
 */
#include "Corvalo/QVAppManager/QVSocketLink/QVAppLinkEnvironment.h"

#include "Corvalo/QVAppManager/QVApp/QVApp.h"
#include "Corvalo/QVAppManager/QVConfig/QVConfig.h"

#include <QCoreApplication>
#include <QThread>

#include <memory>
#include <mutex>

namespace {

bool onMainThread()
{
    const QCoreApplication *app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

QVLinkProfile readApp(QVApp &app)
{
    QVLinkProfile profile;
    profile.openID = app.openID();
    profile.channelID = app.channelID();
    profile.userToken = app.userToken();
    profile.sessionID = app.sessionID();
    profile.clientID = app.clientID();
    profile.deviceType = app.deviceType();
    profile.userRole = app.userRole();
    profile.noStore = app.noStore();
    if (const auto user = app.userInfo())
        profile.realName = user->realName();
    if (const auto channel = app.channelInfo()) {
        profile.liveState = channel->liveState;
        if (channel->anchor)
            profile.teacherOpenID = channel->anchor->openId;
    }
    profile.pptType = app.pptType();
    return profile;
}

// Shared by all copies of the profile callback; a mutex cannot be copied, so it lives behind a
// shared_ptr.
struct KeptProfile
{
    std::mutex lock;
    QVLinkProfile profile;
};

} // namespace

QVLinkEnvironment QVAppLinkEnvironment(const QString &endpointKey, quint16 defaultPort)
{
    return QVAppLinkEnvironment(endpointKey, defaultPort, QVApp::sharedApp());
}

QVLinkEnvironment QVAppLinkEnvironment(const QString &endpointKey, quint16 defaultPort, QVApp &app)
{
    QVLinkEnvironment environment;
    const auto config = QVConfig::current();
    const QJsonValue maxFrame = config->value(QStringLiteral("linkMaxFrameLength"));
    // A value outside 1 to 4294967295, or one that is not a number, leaves the default; a fraction
    // is cut, so 1000.7 gives 1000.
    if (maxFrame.isDouble() && maxFrame.toDouble() >= 1 && maxFrame.toDouble() <= double(0xffffffffu))
        environment.maxFrameLength = quint32(maxFrame.toDouble());

    environment.endpoint = [endpointKey, defaultPort, &app]() -> std::optional<QVLinkEndpoint> {
        const auto config = QVConfig::current();
        const std::optional<QString> host = config->endpoint(endpointKey, app.server());
        if (!host || host->trimmed().isEmpty())
            return std::nullopt;
        const QJsonValue port = config->value(QStringLiteral("linkPorts")).toObject().value(endpointKey);
        const int number = port.isDouble() ? port.toInt() : defaultPort;
        // toInt() gives 0 for a number that is not whole, so a configured 80.5 yields no endpoint
        // rather than the default port. The check comes before the narrowing, which would turn
        // 65537 into port 1.
        if (number <= 0 || number > 65535)
            return std::nullopt;
        return QVLinkEndpoint{*host, quint16(number)};
    };

    auto kept = std::make_shared<KeptProfile>();
    environment.profile = [kept, &app] {
        if (onMainThread()) {
            QVLinkProfile profile = readApp(app);
            std::lock_guard guard(kept->lock);
            kept->profile = profile;
            return profile;
        }
        // Until the main thread has read the profile once, everything but the open id is empty or
        // zero here.
        QVLinkProfile profile;
        {
            std::lock_guard guard(kept->lock);
            profile = kept->profile;
        }
        profile.openID = app.openID();
        return profile;
    };
    environment.password = []() -> std::optional<qint64> {
        return QVConfig::current()->whiteboardPassword();
    };
    environment.cpuUsage = [&app] { return app.cpuUsage(); };
    return environment;
}
