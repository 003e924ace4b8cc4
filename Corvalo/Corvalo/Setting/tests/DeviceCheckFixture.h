// A check page's world: the media facade's test world (a QVApp with temporary state, a facade of
// its own over the kit stand-ins), the private sound server, recorded usage events and a chosen
// "random" sound.
#pragma once

#include "AVManagerFixture.h"
#include "LogCapture.h"
#include "PulseDaemonFixture.h"

#include "Corvalo/Setting/DeviceCheck/QVDeviceCheckServices.h"
#include "Corvalo/Tools/MediaPermission/QVMediaPermission.h"
#include "Platform/CoreAudio/PulseAudioHardware.h"

using namespace Qt::StringLiterals;

class DeviceCheckTest : public AVManagerTest
{
protected:
    DeviceCheckTest()
    {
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

    static PulseDaemon &daemon() { return PulseEnvironment::daemon(); }

    // The checks wait a little longer after the hops than the facade's own tests.
    static void settle(int ms = 20) { AVManagerTest::settle(ms); }

    CoreAudio::PulseAudioHardware audio;
    QVMediaPermission permission;
    QVDeviceCheckServices services;
    QStringList events;
    QList<int> randomCounts;
    int nextRandom = 0;
};
