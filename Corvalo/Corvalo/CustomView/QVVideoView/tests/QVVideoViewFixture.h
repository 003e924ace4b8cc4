// A member tile over a QVApp and an AVManager of its own, with members to show.
#pragma once

#include "Corvalo/CustomView/Common/QVControlSupport.h"
#include "Corvalo/CustomView/ImageLoader/QVImageLoader.h"
#include "Corvalo/CustomView/QVCustomChangeImageButton/QVCustomChangeImageButton.h"
#include "Corvalo/CustomView/QVImageButton/QVImageButton.h"
#include "Corvalo/CustomView/QVVideoView/QVVideoView.h"
#include "Corvalo/QVAppManager/AVManager/AVManager.h"
#include "Corvalo/QVAppManager/QVApp/QVApp.h"
#include "Platform/MachineProfile/MachineProfile.h"

#include "thunderboltdynamicmac/ThunderSimulation.h"

#include "QtPrinters.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QEnterEvent>
#include <QJsonDocument>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

// Turns each delegate call into one line of text, such as "mic 1 s" for state 1 on the member
// whose openID is s, so a test can compare the calls, their arguments and their order as a plain
// string list.
struct DelegateRecorder : QVVideoViewDelegate
{
    QStringList calls;
    void changeMICState(qint64 state, const QVMember &m) override
    {
        calls << u"mic %1 %2"_s.arg(state).arg(m->openID);
    }
    void changeCameraState(qint64 state, const QVMember &m) override
    {
        calls << u"camera %1 %2"_s.arg(state).arg(m->openID);
    }
    void changeMaxOrMinState(qint64 state, const QVMember &m) override
    {
        calls << u"max %1 %2"_s.arg(state).arg(m->openID);
    }
    void downMICWithUserModel(const QVMember &m) override { calls << u"down %1"_s.arg(m->openID); }
};

class QVVideoViewTest : public ::testing::Test
{
protected:
    // The simulation is reset before the app and the manager exist, so both start from its cleared
    // state. Caches, movies, settings and machine data all go below m_dir, which keeps a test away
    // from the user's own folders.
    QVVideoViewTest()
    {
        ThunderSimulation::reset();
        QVApp::Setup setup;
        setup.cachesRoot = m_dir.filePath(u"Caches"_s);
        setup.moviesRoot = m_dir.filePath(u"Movies"_s);
        setup.settingsFile = m_dir.filePath(u"defaults.ini"_s);
        setup.machine = std::make_shared<MachineProfile>(m_dir.filePath(u"machine"_s));
        m_app = std::make_unique<QVApp>(setup);
        signIn(u"2"_s);
        auto channel = std::make_shared<QVChannelModel>();
        channel->anchorID = u"t"_s;
        m_app->setChannelInfo(channel);
        // AVManager takes the app by reference, so the app is made, signed in and given its
        // channel first.
        m_av = std::make_unique<AVManager>(*m_app);
        m_av->setIsYY(true);
    }
    // The manager goes first, while the app it refers to is still alive, and only then is the
    // simulation reset. The app follows with the other members.
    ~QVVideoViewTest() override
    {
        m_av.reset();
        ThunderSimulation::reset();
    }

    // The user is "42" with the given role.
    void signIn(const QString &role)
    {
        // The role goes in as a bare JSON number: "2" becomes "userRole": 2. A test may call this
        // again to change the role of the running app, as the state table does for each case.
        m_app->setNetworkStartupParameters(
            uR"({"openID": 42, "channelID": 77, "sessionID": "s", "token": "t", "userRole": %1})"_s.arg(
                role));
        m_app->handleLoginAuthJSON();
    }

    // Registers the record with the app, so that a tile can find it by openID, and returns that
    // same record. Malformed text reaches fromJson() as an empty object, not as a parse error.
    QVMember member(const QString &json)
    {
        QVMember m = QVChannelUserModel::fromJson(QJsonDocument::fromJson(json.toUtf8()).object());
        m_app->addLiveUsersWithModel(m);
        return m;
    }

    // The tile gets references to the fixture's app, manager and loader and a pointer to its
    // delegate, so it must not outlive the test.
    std::unique_ptr<QVVideoView> makeTile(QSize size = QSize(320, 180))
    {
        auto tile = std::make_unique<QVVideoView>(*m_app, *m_av, m_loader);
        tile->resize(size);
        tile->setDelegate(&delegate);
        return tile;
    }

    static bool sameImage(const QPixmap &shown, const QString &name)
    {
        // Two null images compare equal, so a misspelt picture name would match an empty pixmap
        // without the null check.
        const QPixmap expected = QVControl::imageNamed(name);
        return !expected.isNull() && shown.toImage() == expected.toImage();
    }

    static void sendEnter(QWidget *widget)
    {
        // The event goes straight to the widget, with one local point mapped to window and screen
        // coordinates, so the real mouse pointer plays no part.
        QEnterEvent event(QPointF(5, 5), widget->mapTo(widget->window(), QPointF(5, 5)),
                          widget->mapToGlobal(QPointF(5, 5)));
        QCoreApplication::sendEvent(widget, &event);
    }
    static void sendLeave(QWidget *widget)
    {
        QEvent event(QEvent::Leave);
        QCoreApplication::sendEvent(widget, &event);
    }
    // Shows and activates a top-level widget, so hovering reports.
    static bool showActive(QWidget *widget)
    {
        widget->show();
        widget->activateWindow();
        QApplication::setActiveWindow(widget);
        return QTest::qWaitForWindowActive(widget);
    }

    // Declared first and so destroyed last: the loader's initialiser needs the folder's path, and
    // the folder outlasts all that keeps files in it.
    QTemporaryDir m_dir;
    std::unique_ptr<QVApp> m_app;
    std::unique_ptr<AVManager> m_av;
    QVImageLoader m_loader{m_dir.filePath(u"QVImageCache"_s)};
    DelegateRecorder delegate;
};
