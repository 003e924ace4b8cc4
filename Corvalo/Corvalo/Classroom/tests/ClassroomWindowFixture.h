// A classroom window against the stand-in school: its HTTP services, messaging and whiteboard
// servers on the test's own loopback address, the user's links and a media facade over the kit
// stand-ins, joined the way the entry road joins.
#pragma once

#include "ClassroomFakes.h"
#include "LinkTestSupport.h"
#include "MessagingServer.h"
#include "SchoolFixture.h"
#include "ScriptedTeacher.h"
#include "WhiteboardServer.h"

#include "Corvalo/Classroom/QVClassroomAssembly.h"
#include "Corvalo/Classroom/QVClassroomViewController.h"
#include "Corvalo/Classroom/Relay/QVClassroomRelay.h"
#include "Corvalo/Classroom/Services/QVClassroomRealServices.h"
#include "Corvalo/CustomView/ImageLoader/QVImageLoader.h"
#include "Corvalo/QVAppManager/IMManager/IMManager.h"
#include "Corvalo/QVAppManager/PPTManager/PPTManager.h"
#include "Platform/StreamPlayer/VLCStreamPlayer.h"

#include <QImage>

class ClassroomWindowTest : public SchoolTest
{
protected:
    static constexpr qint64 kPassword = 246810;
    static inline const QString kStudent = u"10001"_s, kTeacher = u"20001"_s, kChannel = u"5001"_s;

    void SetUp() override
    {
        SchoolTest::SetUp();
        ThunderSimulation::reset();
        CloudRtcSimulation::reset();
        m_timings = std::make_unique<linktest::ScaledTimings>();
        m_messaging = std::make_unique<school::MessagingServer>(m_address);
        m_whiteboard = std::make_unique<school::WhiteboardServer>(m_address, kPassword);
        ASSERT_TRUE(m_messaging->start());
        ASSERT_TRUE(m_whiteboard->start());
        m_teacher =
            std::make_unique<school::ScriptedTeacher>(*m_messaging, m_whiteboard.get(), kTeacher, kChannel);
    }

    void TearDown() override
    {
        m_controller.reset();
        m_services.reset();
        m_ppt.reset();
        m_im.reset();
        m_av.reset();
        m_loader.reset();
        m_teacher.reset();
        m_whiteboard.reset();
        m_messaging.reset();
        m_timings.reset();
        ThunderSimulation::reset();
        CloudRtcSimulation::reset();
        SchoolTest::TearDown();
    }

    // The entry road: authorise, connect the messaging link, run the entry requests.
    void enterClassroom(const QString &openID = kStudent)
    {
        enter(openID, kChannel);
        bool authorised = false;
        QVNetwork::loginAuthSuccess(
            [&](const QJsonValue &answer) {
                const QJsonObject data = answer[u"objData"_s].toObject();
                m_app->setUserToken(data.value(u"userToken"_s).toString());
                m_app->setYyToken(data.value(u"yyToken"_s).toString());
                m_app->setAliyunToken(data.value(u"aliyunToken"_s).toString());
                const QJsonObject channel = data.value(u"channel"_s).toObject();
                m_app->setYyAppID(channel[u"channelAuth"_s][u"appID"_s].toString());
                m_app->setInitialChannelInfo(QVChannelModel::fromJson(channel));
                authorised = true;
            },
            [](const QVNetworkError &) {});
        ASSERT_TRUE(waitFor([&] { return authorised; }));

        QVLinkProfile profile = linktest::student(openID);
        profile.channelID = kChannel;
        profile.userToken = m_app->userToken();
        profile.teacherOpenID = kTeacher;
        profile.clientID = m_app->clientID(); // as the program's links log in
        m_profile = std::make_shared<linktest::Profile>(profile);
        m_im = std::make_unique<IMManager>(linktest::environment(m_address, IMManager::kPort, m_profile));
        m_ppt = std::make_unique<PPTManager>(
            linktest::environment(m_address, PPTManager::kPort, m_profile, kPassword), *m_im);
        m_av = std::make_unique<AVManager>(*m_app);
        m_loader = std::make_unique<QVImageLoader>(m_dir.filePath(u"images"_s));
        m_im->socketConnectHost();
        ASSERT_TRUE(waitFor(
            [&] { return m_im->connectStatus() == 1 && m_messaging->joinedUsers().contains(openID); }));

        bool entered = false;
        QVNetwork::networkRequestSuccess([&](const QString &) { entered = true; });
        ASSERT_TRUE(waitFor([&] { return entered; }, 8000));
    }

    // The production panels over the test's own links; snips and reported events are counted.
    QVClassroomParts parts()
    {
        return {*m_app,
                *m_im,
                *m_ppt,
                *m_loader,
                VLCStreamPlayer::factory(),
                [](QVSuccessBlock success, QVFailureBlock failure) {
                    QVNetwork::getStreamUrlWithType(0, std::move(success), std::move(failure));
                },
                [this] { ++captures; },
                [] { return nullptr; },
                [this](const QString &eventName) { events.append(eventName); },
                &QVNetwork::fileSiteAddress};
    }

    // Opens the classroom window, assembled as the window factory does, once the entry requests
    // have answered.
    QVClassroomViewController &
    openWindow(std::function<QVClassroomServices(const QVClassroomServices &)> adjust = {})
    {
        m_services = std::make_unique<QVClassroomRealServices>(*m_app, *m_im, *m_ppt, *m_av);
        QVClassroomTimings timings;
        timings.checkIn = realCheckIn ? 1000ms : 50ms;
        timings.restoreCheck = 100ms;
        timings.lossEnd = 300ms;
        const QVClassroomServices real = m_services->services(timings);
        const QVClassroomServices services = adjust ? adjust(real) : real;
        m_controller = std::make_unique<QVClassroomViewController>(
            QVClassroomViewController::Dependencies{*m_app, services, *m_av, *m_loader});
        QVAssembleClassroom(*m_controller, parts());
        m_services->attach(m_controller->relay());
        m_app->setIsOpened(true);
        m_controller->resize(1280, 800);
        m_controller->show();
        return *m_controller;
    }

    QVClassroomViewController &controller() { return *m_controller; }

    // Saves a picture of the window (or of another window, such as a dialog over it) when
    // CORVALO_CLASSROOM_SHOTS names a folder.
    void shoot(const QString &name, QWidget *widget = nullptr)
    {
        const QString folder = qEnvironmentVariable("CORVALO_CLASSROOM_SHOTS");
        if (folder.isEmpty())
            return;
        QDir().mkpath(folder);
        (widget ? widget : m_controller.get())->grab().save(QDir(folder).filePath(name + u".png"_s));
    }

    bool realCheckIn = false; // the check-in at its real second
    int captures = 0;
    QStringList events;
    std::unique_ptr<linktest::ScaledTimings> m_timings;
    std::unique_ptr<school::MessagingServer> m_messaging;
    std::unique_ptr<school::WhiteboardServer> m_whiteboard;
    std::unique_ptr<school::ScriptedTeacher> m_teacher;
    std::shared_ptr<linktest::Profile> m_profile;
    std::unique_ptr<IMManager> m_im;
    std::unique_ptr<PPTManager> m_ppt;
    std::unique_ptr<AVManager> m_av;
    std::unique_ptr<QVImageLoader> m_loader;
    std::unique_ptr<QVClassroomRealServices> m_services;
    std::unique_ptr<QVClassroomViewController> m_controller;
};
