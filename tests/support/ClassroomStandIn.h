// A classroom window against the stand-in school: its HTTP services, messaging and whiteboard
// servers on one loopback address, the user's links and a media facade over the kit stand-ins,
// joined the way the entry road joins. Free of any test framework: the classroom window tests'
// fixture and the benchmarks both open it.
#pragma once

#include "LinkTestSupport.h"
#include "MessagingServer.h"
#include "SchoolStandIn.h"
#include "ScriptedTeacher.h"
#include "WhiteboardServer.h"

#include "Corvalo/Classroom/QVClassroomAssembly.h"
#include "Corvalo/Classroom/QVClassroomViewController.h"
#include "Corvalo/Classroom/Relay/QVClassroomRelay.h"
#include "Corvalo/Classroom/Services/QVClassroomRealServices.h"
#include "Corvalo/CustomView/ImageLoader/QVImageLoader.h"
#include "Corvalo/QVAppManager/AVManager/AVManager.h"
#include "Corvalo/QVAppManager/IMManager/IMManager.h"
#include "Corvalo/QVAppManager/IMManager/QVWireNumbers.h"
#include "Corvalo/QVAppManager/PPTManager/PPTManager.h"
#include "Platform/StreamPlayer/VLCStreamPlayer.h"

#include "cloudrtc/CloudRtcSimulation.h"
#include "thunderboltdynamicmac/ThunderSimulation.h"

#include <QDir>
#include <QEventLoop>
#include <QImage>
#include <QJsonObject>
#include <QPointer>
#include <QTcpSocket>
#include <QTimer>

#include <chrono>

// Main thread.
class ClassroomStandIn : public SchoolStandIn
{
protected:
    static constexpr qint64 kPassword = 246810;
    static inline const QString kStudent = QStringLiteral("10001"), kTeacher = QStringLiteral("20001"),
                                kChannel = QStringLiteral("5001");

    // Starts the school and its two servers on `address`; empty once they run, otherwise what failed.
    QString startClassroom(const QString &address)
    {
        if (QString error = startSchool(address); !error.isEmpty())
            return error;
        ThunderSimulation::reset();
        CloudRtcSimulation::reset();
        m_timings = std::make_unique<linktest::ScaledTimings>();
        m_messaging = std::make_unique<school::MessagingServer>(m_address);
        m_whiteboard = std::make_unique<school::WhiteboardServer>(m_address, kPassword);
        if (!m_messaging->start())
            return QStringLiteral("the messaging server does not start");
        if (!m_whiteboard->start())
            return QStringLiteral("the whiteboard server does not start");
        m_teacher =
            std::make_unique<school::ScriptedTeacher>(*m_messaging, m_whiteboard.get(), kTeacher, kChannel);
        return {};
    }

    // The window, the links and the media facade of the last entry go, in the order the window needs.
    void closeClassroom()
    {
        m_controller.reset();
        m_services.reset();
        m_ppt.reset();
        m_im.reset();
        m_av.reset();
        m_loader.reset();
    }

    void stopClassroom()
    {
        closeClassroom();
        m_teacher.reset();
        m_whiteboard.reset();
        m_messaging.reset();
        m_timings.reset();
        ThunderSimulation::reset();
        CloudRtcSimulation::reset();
        stopSchool();
    }

    // The entry road: authorise, connect the messaging link, run the entry requests. Empty once
    // entered, otherwise the step that did not finish.
    QString enterRoom(const QString &openID)
    {
        enter(openID, kChannel);
        bool authorised = false;
        QVNetwork::loginAuthSuccess(
            [&](const QJsonValue &answer) {
                m_app->takeChannelAuthorisation(answer[QStringLiteral("objData")].toObject());
                authorised = true;
            },
            [](const QVNetworkError &) {});
        if (!waitFor([&] { return authorised; }))
            return QStringLiteral("no authorisation");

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
        m_loader = std::make_unique<QVImageLoader>(m_dir.filePath(QStringLiteral("images")));
        m_im->socketConnectHost();
        if (!waitFor(
                [&] { return m_im->connectStatus() == 1 && m_messaging->joinedUsers().contains(openID); }))
            return QStringLiteral("the messaging link does not join");

        // The entry road starts these requests at the join confirmation itself. Their answer is a call
        // on the main thread, taken by an event loop the moment it comes, as the program's own loop
        // takes it: a polling wait would add its pauses to the time.
        const auto entered = std::make_shared<bool>(false);
        QEventLoop loop;
        QTimer::singleShot(8000, &loop, &QEventLoop::quit);
        m_requestedAt = std::chrono::steady_clock::now();
        QVNetwork::networkRequestSuccess(
            [this, entered, waiting = QPointer<QEventLoop>(&loop)](const QString &) {
                m_enteredAt = std::chrono::steady_clock::now();
                *entered = true;
                if (waiting)
                    waiting->quit();
            });
        if (!*entered)
            loop.exec();
        if (!*entered)
            return QStringLiteral("the entry requests do not answer");
        return {};
    }

    // The production panels over the stand-in's own links; snips and reported events are counted.
    QVClassroomParts parts()
    {
        return {*m_app,
                *m_im,
                *m_ppt,
                *m_loader,
                m_makePlayer ? m_makePlayer : VLCStreamPlayer::factory(),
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
        using namespace std::chrono_literals;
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

    // A chat line written now reaches the stand-in after everything the client wrote before it.
    bool waitForEarlierWrites()
    {
        const int chats = m_messaging->countCommand(QVWire::Chat);
        m_im->sendMessage(QStringLiteral("·"), QVWire::TextMsg);
        return waitFor([&] { return m_messaging->countCommand(QVWire::Chat) > chats; });
    }

    // The messaging server takes a connection opened now after any the client opened before it.
    bool waitForEarlierConnections()
    {
        const int accepted = m_messaging->acceptedConnections();
        QTcpSocket probe;
        probe.connectToHost(QHostAddress(m_address), IMManager::kPort);
        return waitFor([&] { return m_messaging->acceptedConnections() > accepted; });
    }

    // How long the last entry's requests took, from the join confirmation to their answer.
    std::chrono::steady_clock::duration entryRequestsTime() const { return m_enteredAt - m_requestedAt; }

    // Saves a picture of the window (or of another window, such as a dialog over it) when
    // CORVALO_CLASSROOM_SHOTS names a folder.
    void shoot(const QString &name, QWidget *widget = nullptr)
    {
        const QString folder = qEnvironmentVariable("CORVALO_CLASSROOM_SHOTS");
        if (folder.isEmpty())
            return;
        QDir().mkpath(folder);
        (widget ? widget : m_controller.get())
            ->grab()
            .save(QDir(folder).filePath(name + QStringLiteral(".png")));
    }

    bool realCheckIn = false; // the check-in at its real second
    int captures = 0;
    QStringList events;
    StreamPlayerFactory m_makePlayer; // the stage's players; VLCStreamPlayer's unless set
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

private:
    std::chrono::steady_clock::time_point m_requestedAt, m_enteredAt;
};
