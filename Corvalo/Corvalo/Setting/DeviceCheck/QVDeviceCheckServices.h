// What the speaker and microphone checks use, given to each page when it is made.
#pragma once

#include <QString>

#include <functional>

class AVManager;
class QVApp;
class QVMediaPermission;
namespace CoreAudio {
class AudioHardware;
}

// Main thread.
struct QVDeviceCheckServices
{
    QVApp *app = nullptr;
    AVManager *av = nullptr;
    CoreAudio::AudioHardware *audio = nullptr;
    QVMediaPermission *permission = nullptr;
    // Usage events by name.
    std::function<void(const QString &)> layingEggs;
    // The folder holding the four test sounds.
    QString soundsFolder;
    // A uniformly random integer from 0 to count - 1.
    std::function<int(int count)> randomIndex;
    // The repeat of a test sound with thunderboltdynamicmac.
    int soundRepeatMs = 5000;

    // The process's services. Main thread.
    static QVDeviceCheckServices standard();
};
