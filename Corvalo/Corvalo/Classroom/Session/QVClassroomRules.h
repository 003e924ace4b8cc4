// The classroom's pure rules: what the speak button and the mode switch show, which member goes
// into which video slot, how a delay is shown and how old a date is in whole days.
#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

struct QVChannelModel;

// Any thread.
namespace QVClassroomRules {

// Speaking is unavailable in a watched lesson, in the closed mode "3" and outside a live lesson.
bool speakingUnavailable(qint64 liveType, qint64 liveState, const QString &currentMode);

struct SpeakButtonLook
{
    QString title;
    QString image; // an image name, or the data asset of an animation
    bool animated = false;
};
SpeakButtonLook speakButtonLook(qint64 speakType, qint64 serialNumber);

struct ModeSwitchLook
{
    QStringList items;
    bool clickable = true; // false: grey, clicks refused
};
ModeSwitchLook modeSwitchLook(qint64 liveState, const QString &currentMode);

// The users of slots 1, 2 and 3 at set-up.
struct SlotUsers
{
    QString slot1, slot2, slot3;
};
SlotUsers assignSlotUsers(const QString &anchorID, const QString &maximizeUserID,
                          const QString &firstSpeaker);

// Rounded half away from zero; 0 becomes 1, so the drop report -1 stays -1.
qint64 shownDelay(double milliseconds);

// Whole days from start to end: seconds / 3600 / 24, truncated toward zero.
qint64 compareTimeForDays(const QDateTime &start, const QDateTime &end);

// The lesson's end, openDate + endTime read as "yyyy-MM-dd HH:mm" at GMT+0800, lies before now.
bool compareEndClassTime(const QString &openDate, const QString &endTime, const QDateTime &now);

} // namespace QVClassroomRules
