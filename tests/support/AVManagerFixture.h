// A facade of its own per test, over a QVApp with temporary state, with one recording listener.
#pragma once

#include "QtPrinters.h"
#include "TimerOrder.h"

#include "Corvalo/QVAppManager/AVManager/AVManager.h"
#include "Corvalo/QVAppManager/AVManager/QVMemberTile.h"
#include "Corvalo/QVAppManager/QVApp/QVApp.h"
#include "Platform/MachineProfile/MachineProfile.h"

#include "cloudrtc/CloudRtcSimulation.h"
#include "thunderboltdynamicmac/ThunderSimulation.h"

#include <gtest/gtest.h>
#include <mutex>
#include <QJsonDocument>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

using namespace Qt::StringLiterals;

// The fixture below builds a facade over a QVApp of its own and registers this listener, which
// writes its callbacks down as short strings with the thread each came on. The mutex lets note()
// add a call on one thread while the test reads on another. A test acts through av(), calls
// settle() so that queued work runs, then compares names() or the kit journals. The simulations
// behind the facade are reached through static functions, so the fixture resets them before and
// after each test.
struct RecordingListener : AVManagerDelegate
{
    struct Call
    {
        QString what;
        QThread *thread = nullptr;
    };

    void note(const QString &what)
    {
        std::lock_guard lock(mutex);
        calls.push_back({what, QThread::currentThread()});
    }
    // Returns a copy made under the lock, so the caller can walk it while further callbacks are
    // being added.
    std::vector<Call> taken() const
    {
        std::lock_guard lock(mutex);
        return calls;
    }
    QStringList names() const
    {
        QStringList out;
        for (const Call &call : taken())
            out.append(call.what);
        return out;
    }
    qsizetype count() const
    {
        std::lock_guard lock(mutex);
        return qsizetype(calls.size());
    }

    void joinChannelComplete(bool success) override { note(success ? u"join YES"_s : u"join NO"_s); }
    void videoViewHiddenWithVideoModel(const QVVideoSlot &model) override
    {
        note(u"video %1"_s.arg(model->index));
    }
    // With uid 7, a list of 8 and 9 and success true, the entry reads "camera 7 [8,9] YES". The
    // list itself stays in lastList, where each later call replaces it.
    void studentSetOthersCamaraStateForUidCallBack(const QString &uid, const QStringList &list,
                                                   bool success) override
    {
        note(u"camera %1 [%2] %3"_s.arg(uid, list.join(u','), success ? u"YES"_s : u"NO"_s));
        lastList = list;
    }
    void onAudioDevicePlayoutEnd() override { note(u"playout end"_s); }
    void onAudioDeviceRecordLevel(int level) override { note(u"level %1"_s.arg(level)); }

    // Mutable, because the const readers lock it too.
    mutable std::mutex mutex;
    std::vector<Call> calls;
    QStringList lastList;
    WJ::ListenerToken token;
};

// A host that is a member tile.
class FakeTile : public QWidget, public QVMemberTile
{
public:
    void setOpenID(const QString &openID) override { shownOpenID = openID; }
    QString shownOpenID;
};

class AVManagerTest : public ::testing::Test
{
protected:
    AVManagerTest()
    {
        // Goes before the facade exists, so that a journal starts with this test's own calls.
        ThunderSimulation::reset();
        CloudRtcSimulation::reset();
        QVApp::Setup setup;
        setup.cachesRoot = m_dir.filePath(u"Caches"_s);
        setup.moviesRoot = m_dir.filePath(u"Movies"_s);
        setup.settingsFile = m_dir.filePath(u"defaults.ini"_s);
        setup.machine = std::make_shared<MachineProfile>(m_dir.filePath(u"machine"_s));
        m_app = std::make_unique<QVApp>(setup);
        m_app->setNetworkStartupParameters(
            uR"({"openID": 42, "channelID": 77, "sessionID": "s", "token": "t", "userRole": 2})"_s);
        m_app->handleLoginAuthJSON();
        m_app->setLogPath(m_dir.filePath(u"Logs/today.log"_s));
        m_app->setYyAppID(u"yy-app"_s);
        m_app->setYyToken(u"yy-token"_s);
        m_app->setAliyunToken(u"rtc-token"_s);
        // Built last, once the IDs, tokens and log path are in place, so nothing it reads from the
        // app is still unset.
        m_av = std::make_unique<AVManager>(*m_app);
        m_av->addMultiDelegate(&listener, listener.token);
    }

    ~AVManagerTest() override
    {
        // The facade goes while the app and the listener still exist. The resets follow it, so
        // they also clear whatever its destruction left in the simulations.
        m_av.reset();
        ThunderSimulation::reset();
        CloudRtcSimulation::reset();
    }

    AVManager &av() { return *m_av; }
    QVApp &app() { return *m_app; }
    QSettings &defaults() { return m_app->userDefaults(); }
    QString logFolder() const { return m_dir.filePath(u"Logs"_s); }

    static QStringList thunderCalls() { return ThunderSimulation::journal().entries(); }
    static QStringList cloudCalls() { return CloudRtcSimulation::journal().entries(); }
    static void clearJournals()
    {
        ThunderSimulation::journal().clear();
        CloudRtcSimulation::journal().clear();
    }

    // Lets the work queued on the kit's thread and on the main thread run, hop after hop: each
    // round waits until the kit's thread has run everything queued before it, then runs what that
    // queued on the main thread. Then every main-thread timer shorter than `ms` has run.
    static void settle(int ms = 5)
    {
        // One round covers one hop to the kit's thread and one back to the main thread. Work that
        // goes kit, main, kit, main therefore needs two of the four rounds.
        for (int round = 0; round < 4; ++round) {
            if (CloudRtcEngine *engine = CloudRtcSimulation::currentEngine()) {
                // Shared with the lambda, because the wait below can give up after its 5000 pauses
                // of 1 ms while the lambda is still queued. A flag on the stack would be gone by
                // then.
                auto done = std::make_shared<std::atomic<bool>>(false);
                engine->onKitThread([done] { *done = true; });
                for (int waited = 0; !*done && waited < 5000; ++waited)
                    QThread::msleep(1);
            }
            // Delivers posted events only. Timers do not fire here, which is why passTimers()
            // follows the rounds.
            QCoreApplication::sendPostedEvents();
        }
        EXPECT_TRUE(timerorder::passTimers(std::chrono::milliseconds(ms)));
    }

    // Text that does not parse as a JSON object gives an empty object, so the channel info is then
    // built from no fields at all.
    void useCredentials(const char *json = R"({"appID": "rtc-app", "channelID": "room-9", "gslb": "",
                                               "nonce": "n-1", "timestamp": 1700000000})")
    {
        auto channel = std::make_shared<QVChannelModel>();
        channel->channelAuth = QVChannelauth::fromJson(QJsonDocument::fromJson(json).object());
        app().setInitialChannelInfo(channel);
    }

    QVVideoSlot slot(qint32 index, const QString &uid, QWidget *host)
    {
        auto model = std::make_shared<QVVideoModel>();
        model->index = index;
        model->backgroudView = host;
        model->canvas = av().makeCanvas(index, host);
        model->setUid(uid);
        return model;
    }

    // Declared first and so destroyed last: the app's caches, settings and logs lie in this
    // folder.
    QTemporaryDir m_dir;
    std::unique_ptr<QVApp> m_app;
    RecordingListener listener;
    std::unique_ptr<AVManager> m_av;
};
