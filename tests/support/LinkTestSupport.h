// Shared pieces of the link tests: scaled timings, a changeable profile, waiting on the event loop.
#pragma once

#include "Corvalo/QVAppManager/QVSocketLink/QVLinkProfile.h"
#include "Corvalo/QVAppManager/QVTimings/QVTimings.h"
#include "SocketServer.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <functional>
#include <memory>
#include <mutex>

namespace linktest {

using namespace std::chrono_literals;

// The link timings scaled down for a test, restored afterwards.
class ScaledTimings
{
public:
    explicit ScaledTimings(std::function<void(QVTimings &)> adjust = {})
    {
        QVTimings timings;
        timings.loginDelay = 40ms;
        timings.reconnectDelay = 150ms;
        timings.heartbeatTick = 60ms;
        timings.socketReadTimeout = 3000ms;
        timings.socketWriteTimeout = 3000ms;
        timings.linkConnectTimeout = 1000ms;
        if (adjust)
            adjust(timings);
        QVTimings::replace(timings);
    }
    ~ScaledTimings() { QVTimings::reset(); }
};

// The user a test link speaks for; changeable while the link runs.
class Profile
{
public:
    explicit Profile(QVLinkProfile profile) : m_profile(std::move(profile)) {}
    QVLinkProfile get() const
    {
        std::lock_guard lock(m_lock);
        return m_profile;
    }
    void change(const std::function<void(QVLinkProfile &)> &edit)
    {
        std::lock_guard lock(m_lock);
        edit(m_profile);
    }

private:
    mutable std::mutex m_lock;
    QVLinkProfile m_profile;
};

inline QVLinkProfile student(const QString &openID = QStringLiteral("1234567890123"))
{
    QVLinkProfile p;
    p.openID = openID;
    p.channelID = QStringLiteral("8801");
    p.userToken = QStringLiteral("token-") + openID;
    p.sessionID = QStringLiteral("session-") + openID;
    p.clientID = QStringLiteral("Y2xpZW50");
    p.deviceType = QStringLiteral("1");
    p.userRole = QStringLiteral("2");
    p.realName = QStringLiteral("小明");
    p.teacherOpenID = QStringLiteral("9000000000001");
    p.liveState = 2;
    return p;
}

inline QVLinkProfile teacher()
{
    QVLinkProfile p = student(QStringLiteral("9000000000001"));
    p.userRole = QStringLiteral("1");
    p.realName = QStringLiteral("王老师");
    return p;
}

inline QVLinkEnvironment environment(const QString &address, quint16 port, std::shared_ptr<Profile> profile,
                                     std::optional<qint64> password = std::nullopt)
{
    QVLinkEnvironment environment;
    environment.endpoint = [address, port] {
        return std::optional<QVLinkEndpoint>(QVLinkEndpoint{address, port});
    };
    environment.profile = [profile] { return profile->get(); };
    environment.password = [password] { return password; };
    return environment;
}

// Runs the main event loop until the condition holds or the time is up. The time is only a ceiling
// for a condition that should come, high enough that a slow, loaded machine does not reach it.
inline bool waitUntil(const std::function<bool()> &condition, std::chrono::milliseconds timeout = 30000ms)
{
    QElapsedTimer clock;
    clock.start();
    while (!condition()) {
        if (clock.elapsed() > timeout.count())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(2);
    }
    return true;
}

// Runs the main event loop for a while.
inline void spin(std::chrono::milliseconds duration)
{
    waitUntil([] { return false; }, duration);
}

inline QString testAddress()
{
    const auto *info = ::testing::UnitTest::GetInstance()->current_test_info();
    return school::addressForTest(QString::fromUtf8(info->test_suite_name()) + QLatin1Char('.') +
                                  QString::fromUtf8(info->name()));
}

} // namespace linktest
