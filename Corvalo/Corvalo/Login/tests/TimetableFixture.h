// A stand-in school with its messaging server on the test's own loopback address, a messaging link
// that speaks for the test's QVApp, and a window factory that records what it was asked to make.
#pragma once

#include "Corvalo/QVAppManager/IMManager/IMManager.h"
#include "LinkTestSupport.h"
#include "MessagingServer.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "SchoolFixture.h"

#include <QPointer>
#include <QWidget>

#include <functional>

namespace timetabletest {

using namespace Qt::StringLiterals;

// Counts the windows asked for; "Classroom" windows are plain widgets that tests look at.
class FakeWindowFactory : public QVWindowFactory
{
public:
    QWidget *instantiateInitialController(const QString &storyboard) override
    {
        made.append(storyboard);
        if (auto maker = makers.find(storyboard); maker != makers.end())
            return maker->second();
        auto *window = new QWidget;
        window->setAttribute(Qt::WA_DeleteOnClose);
        window->setObjectName(storyboard);
        windows.append(window);
        return window;
    }
    int count(const QString &storyboard) const { return int(made.count(storyboard)); }
    ~FakeWindowFactory() override { qDeleteAll(windows); }

    std::map<QString, std::function<QWidget *()>> makers;
    QStringList made;
    QList<QPointer<QWidget>> windows;
};

// Counts the "Restart" notifications.
class RestartCounter : public QObject
{
public:
    RestartCounter()
    {
        NotificationCenter::defaultCenter().addObserver(u"Restart"_s, this,
                                                        [this](const Notification &) { ++count; });
    }
    int count = 0;
};

class TimetableTest : public SchoolTest
{
protected:
    void SetUp() override
    {
        SchoolTest::SetUp();
        if (HasFatalFailure())
            return;
        m_messaging = std::make_unique<school::MessagingServer>(m_address);
        ASSERT_TRUE(m_messaging->start());
        m_app->setWindowFactory(&m_windows);
        QVLinkEnvironment environment;
        environment.endpoint = [address = m_address] {
            return std::optional<QVLinkEndpoint>(QVLinkEndpoint{address, IMManager::kPort});
        };
        environment.profile = [app = m_app.get()] { return linkProfile(*app); };
        environment.password = [] { return std::optional<qint64>(); };
        m_link = std::make_unique<IMManager>(environment);
    }

    void TearDown() override
    {
        if (m_link)
            m_link->executeDisconnectServer();
        m_link.reset();
        m_messaging.reset();
        if (m_app)
            m_app->setWindowFactory(nullptr);
        SchoolTest::TearDown();
    }

    // What the link sends at login; the link reads it on its own thread.
    static QVLinkProfile linkProfile(QVApp &app)
    {
        QVLinkProfile profile;
        profile.openID = app.openID();
        profile.channelID = app.channelID();
        profile.userToken = app.userToken();
        profile.sessionID = app.sessionID();
        profile.clientID = app.clientID();
        profile.deviceType = app.deviceType();
        profile.userRole = app.userRole();
        return profile;
    }

    // Signs in at the school as the account, as the login window does.
    bool signIn(const QString &account = u"student01"_s, const QString &password = u"Secret+2024=/ok"_s)
    {
        bool done = false;
        QVNetwork::loginWithAccount(
            account, password, 0,
            [&](const QJsonValue &answer) {
                m_app->setUserInfo(
                    QVUserInfoModel::fromJson(answer.toObject().value(u"objData"_s).toObject()));
                done = true;
            },
            [&](const QVNetworkError &) { done = true; });
        return waitFor([&] { return done; }) && m_app->userInfo();
    }

    int requestCount(const QString &route) const { return int(m_school->requests(route).size()); }

    // The five entry requests of one join confirmation.
    static QStringList entryRoutes()
    {
        return {u"/rest/v1/channel/user/{openId}"_s, u"/rest/v1/channel/{id}"_s,
                u"/rest/v1/channel/liveUsers/{id}"_s, u"/rest/v1/channel/handupUsers/{id}"_s,
                u"/rest/v1/channel/speakUsers/{id}"_s};
    }

    linktest::ScaledTimings m_timings;
    FakeWindowFactory m_windows;
    std::unique_ptr<school::MessagingServer> m_messaging;
    std::unique_ptr<IMManager> m_link;
};

} // namespace timetabletest
