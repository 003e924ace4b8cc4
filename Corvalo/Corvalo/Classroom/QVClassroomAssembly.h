// The production panels of the classroom window: the stage over one courseware package store per
// classroom, the chat side list, the delay and load indicators and the quiz entry; and the
// classroom's settings window. The window factory assembles the shared objects' classroom; tests
// assemble one over their own links.
#pragma once

#include "Corvalo/Classroom/Panels/QVClassroomPanels.h"
#include "Corvalo/QVAppManager/QVNetwork/QVNetwork.h"
#include "Platform/StreamPlayer/StreamPlayer.h"

#include <functional>

class AVManager;
class IMManager;
class PPTManager;
class QVApp;
class QVClassroomViewController;
class QVImageLoader;
class QVSettingViewController;
class QVSnipManaging;

// What the classroom's panels run over.
struct QVClassroomParts
{
    QVApp &app;
    IMManager &im;
    PPTManager &ppt;
    QVImageLoader &loader;
    StreamPlayerFactory makePlayer;
    // The broadcast stream's pull address.
    std::function<void(QVSuccessBlock, QVFailureBlock)> requestStreamUrl;
    // The screen snip: chat starts one, a quiz message ends a running one.
    std::function<void()> startCapture;
    std::function<QVSnipManaging *()> snipManager;
    std::function<void(const QString &eventName)> reportEvent;
    std::function<QString()> fileSite;
};

// Main thread, all of them.

// The parts over the shared links, the shared loader, the stream player and the snip library.
QVClassroomParts QVProductionClassroomParts();

// Installs the panels into a controller that has not been shown yet; they live as long as it.
void QVAssembleClassroom(QVClassroomViewController &controller, const QVClassroomParts &parts);

// Opens the settings window of a type (0 settings, 1 device check, 2 courseware) modal to the
// classroom: its device check ending rejoins the media room, added courseware runs
// `showCourseware` (the controls' action that shows page courseware).
QVSettingViewController *QVOpenClassroomSettings(QVClassroomViewController &controller, qint64 type,
                                                 AVManager &av, std::function<void()> showCourseware = {});

// Installs the user's controls (audio, flower, tools, tiles, mode) over the production seams; the
// settings buttons open QVOpenClassroomSettings. They live as long as the controller.
void QVInstallClassroomControls(QVClassroomViewController &controller, AVManager &av);
