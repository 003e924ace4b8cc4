/*
 * Answers the classroom's display and date questions from the arguments alone. No state is kept,
 * so calls need no order. Unknown speak types and modes fall back to a refusing look.
 */
#include "QVClassroomRules.h"

#include <QTimeZone>

#include <cmath>

using namespace Qt::StringLiterals;

namespace QVClassroomRules {

bool speakingUnavailable(qint64 liveType, qint64 liveState, const QString &currentMode)
{
    return liveType == 2 || currentMode == u"3"_s || liveState != 2;
}

SpeakButtonLook speakButtonLook(qint64 speakType, qint64 serialNumber)
{
    switch (speakType) {
    case 1:
        return {u"可举手"_s, u"可举手"_s};
    case 3:
        return {u"第%1位"_s.arg(serialNumber), u"正在举手"_s};
    case 4:
        return {u"正在上麦"_s, u"上麦按钮Gif"_s, true};
    case 5:
        return {u"正在上麦"_s, u"正在上麦未打开"_s};
    case 6:
        return {u"老师禁麦"_s, u"禁麦"_s};
    default:
        return {u"禁止举手"_s, u"禁止举手"_s};
    }
}

ModeSwitchLook modeSwitchLook(qint64 liveState, const QString &currentMode)
{
    // Item 0 names the present state and the others are choices. Their order changes with the
    // mode, so an index means nothing without it.
    const QStringList closed{u"开启发言"_s, u"音频发言"_s, u"视频发言"_s};
    if (liveState != 2)
        return {closed, false};
    switch (currentMode.toLongLong()) {
    case 1:
        return {{u"音频发言中"_s, u"关闭发言"_s, u"视频发言"_s}};
    case 2:
        return {{u"视频发言中"_s, u"关闭发言"_s, u"音频发言"_s}};
    case 3:
        return {closed};
    default:
        return {closed, false};
    }
}

SlotUsers assignSlotUsers(const QString &anchorID, const QString &maximizeUserID, const QString &firstSpeaker)
{
    if (maximizeUserID.isEmpty())
        return {anchorID, firstSpeaker, {}};
    if (maximizeUserID == anchorID)
        return {{}, firstSpeaker, anchorID};
    // A maximized member takes slot 3 and slot 2 stays empty: teacher T with A maximized gives T,
    // empty, A.
    return {anchorID, {}, maximizeUserID};
}

qint64 shownDelay(double milliseconds)
{
    const qint64 rounded = qint64(std::round(milliseconds));
    return rounded == 0 ? 1 : rounded;
}

qint64 compareTimeForDays(const QDateTime &start, const QDateTime &end)
{
    // 36 hours are 129600 seconds, then 36, then 1 day.
    return start.secsTo(end) / 3600 / 24;
}

bool compareEndClassTime(const QString &openDate, const QString &endTime, const QDateTime &now)
{
    QDateTime end = QDateTime::fromString(u"%1 %2"_s.arg(openDate, endTime), u"yyyy-MM-dd HH:mm"_s);
    if (!end.isValid())
        return false;
    // setTimeZone keeps the clock reading and moves the instant, so 18:00 means 10:00 UTC whatever
    // the machine's own zone.
    end.setTimeZone(QTimeZone(8 * 3600));
    return now > end;
}

} // namespace QVClassroomRules
