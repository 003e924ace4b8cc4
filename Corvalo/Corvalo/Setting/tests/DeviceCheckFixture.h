// A check page's world: a QVApp with temporary state, a media facade of its own over the kit
// stand-ins, the private sound server, recorded usage events and a chosen "random" sound.
#pragma once

#include "LogCapture.h"
#include "PulseDaemonFixture.h"

#include "Corvalo/QVAppManager/AVManager/AVManager.h"
#include "Corvalo/QVAppManager/QVApp/QVApp.h"
#include "Corvalo/Setting/DeviceCheck/QVDeviceCheckServices.h"
#include "Corvalo/Tools/MediaPermission/QVMediaPermission.h"
#include "Platform/CoreAudio/PulseAudioHardware.h"
#include "Platform/MachineProfile/MachineProfile.h"

#include "cloudrtc/CloudRtcSimulation.h"
#include "thunderboltdynamicmac/ThunderSimulation.h"

#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

class DeviceCheckTest : public ::testing::Test
{
protected:
    DeviceCheckTest()
    {
        ThunderSimulation::reset();
        CloudRtcSimulation::reset();
        QVApp::Setup setup;
        setup.cachesRoot = m_dir.filePath(u"Caches"_s);
        setup.moviesRoot = m_dir.filePath(u"Movies"_s);
        setup.settingsFile = m_dir.filePath(u"defaults.ini"_s);
        setup.machine = std::make_shared<MachineProfile>(m_dir.filePath(u"machine"_s));
        m_app = std::make_unique<QVApp>(setup);
        m_av = std::make_unique<AVManager>(*m_app);

        services.app = m_app.get();
        services.av = m_av.get();
        services.audio = &audio;
        services.permission = &permission;
        services.layingEggs = [this](const QString &event) { events.append(event); };
        services.soundsFolder = QStringLiteral(CORVALO_TEST_SOUNDS_DIR);
        services.randomIndex = [this](int count) {
            randomCounts.append(count);
            return std::min(nextRandom, count - 1);
        };
        services.soundRepeatMs = 5000;
        // Every test starts from the same defaults on the server.
        daemon().pactl({u"set-default-sink"_s, u"micFeed"_s});
        daemon().pactl({u"set-default-source"_s, u"line"_s});
    }

    ~DeviceCheckTest() override
    {
        m_av.reset();
        ThunderSimulation::reset();
        CloudRtcSimulation::reset();
    }

    static PulseDaemon &daemon() { return PulseEnvironment::daemon(); }
    QVApp &app() { return *m_app; }
    AVManager &av() { return *m_av; }
    static QStringList thunderCalls() { return ThunderSimulation::journal().entries(); }
    static QStringList cloudCalls() { return CloudRtcSimulation::journal().entries(); }

    // Runs the queued work of the main thread and of the kit's thread a few times over.
    static void settle(int ms = 20)
    {
        for (int round = 0; round < 4; ++round) {
            if (CloudRtcEngine *engine = CloudRtcSimulation::currentEngine()) {
                auto done = std::make_shared<std::atomic<bool>>(false);
                engine->onKitThread([done] { *done = true; });
                for (int waited = 0; !*done && waited < 5000; ++waited)
                    QThread::msleep(1);
            }
            QCoreApplication::sendPostedEvents();
        }
        QTest::qWait(ms);
    }

    QTemporaryDir m_dir;
    std::unique_ptr<QVApp> m_app;
    std::unique_ptr<AVManager> m_av;
    CoreAudio::PulseAudioHardware audio;
    QVMediaPermission permission;
    QVDeviceCheckServices services;
    QStringList events;
    QList<int> randomCounts;
    int nextRandom = 0;
};
