// The classroom command numbers (notifyType of command 101) and what the classroom logs for each.
#pragma once

#include <QString>

enum class QVClassroomCommand : qint64 {
    LiveStart = 1,
    LiveEnd = 2,
    AllowHandup = 3,
    ForbidHandup = 4,
    Handup = 5,
    CancelHandup = 6,
    ClearHandup = 7,
    UpMic = 8,
    DownMic = 9,
    OpenMic = 10,
    CloseMic = 11,
    BanMic = 12,
    UnbanMic = 13,
    BigVideo = 14,
    SmallVideo = 15,
    ForcedOffline = 16,
    AccompanimentOn = 17,
    AccompanimentOff = 18,
    CheckIn = 19,
    LoadCourseware = 20,
    CancelCourseware = 21,
    Extension = 22,
    SpeakMode = 23,
    OpenCamera = 24,
    CloseCamera = 25,
    BanCamera = 26,
    UnbanCamera = 27,
    InviteCamera = 28,
    ResetSpeak = 29,
    Flower = 30,
};
