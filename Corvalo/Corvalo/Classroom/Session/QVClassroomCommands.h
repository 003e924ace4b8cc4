// The classroom's command engine: one table of handlers keyed by command number, each with the
// phrase it logs and the check its sender must pass. The handlers change QVApp's lists and the
// session's state and ask the session's view to redraw.
#pragma once

#include "Corvalo/Classroom/Session/QVClassroomCommandNumbers.h"
#include "Corvalo/QVAppManager/AVManager/QVVideoModel.h"
#include "Corvalo/QVAppManager/IMManager/QVCommandModel.h"

#include <QString>

#include <span>

class QVClassroomSession;

// Main thread.
class QVClassroomCommands
{
public:
    // Who may send a command.
    enum class Sender {
        Unchecked,      // only logged, made locally, or unknown
        Anyone,         //
        Teacher,        // the classroom's teacher
        TeacherOrSelf,  // the teacher, or a member about itself (target = from)
        TeacherOrRelay, // the teacher, or the relay of the member it names, sent to everyone
        OwnAccount,     // the user's own account from another client (checked by the handler)
    };

    // What a handler is told about the command, worked out once.
    struct Command
    {
        const QVCommandModel &model;
        bool byTeacher = false; // from = the teacher's open id
        bool byUser = false;    // from = the user's open id, which is not the teacher's
        bool privateToUser = false;
        QString user, teacher;
    };

    using Handler = void (QVClassroomCommands::*)(const Command &);
    struct Entry
    {
        QVClassroomCommand number;
        const char *phrase; // logged after "** ==> **!!!** ==> "; nullptr: no line of its own
        Sender sender;
        Handler handler;
    };
    // The table, in number order; a number without an entry is only logged.
    static std::span<const Entry> table();
    static const Entry *entryFor(qint64 notifyType);
    // Whether a command passes its number's sender check.
    static bool senderAllowed(Sender sender, const Command &command);

    explicit QVClassroomCommands(QVClassroomSession &session);

    void handle(const QVCommandModel &model);
    void handleReceipt(const QVCommandModel &model);

private:
    void liveStart(const Command &command);
    void liveEnd(const Command &command);
    void handup(const Command &command);
    void cancelHandup(const Command &command);
    void clearHandup(const Command &command);
    void upMic(const Command &command);
    void downMic(const Command &command);
    void openMic(const Command &command);
    void closeMic(const Command &command);
    void banMic(const Command &command);
    void unbanMic(const Command &command);
    void bigVideo(const Command &command);
    void smallVideo(const Command &command);
    void forcedOffline(const Command &command);
    void checkIn(const Command &command);
    void loadCourseware(const Command &command);
    void cancelCourseware(const Command &command);
    void speakMode(const Command &command);
    void openCamera(const Command &command);
    void closeCamera(const Command &command);
    void banCamera(const Command &command);
    void unbanCamera(const Command &command);
    void inviteCamera(const Command &command);
    void resetSpeak(const Command &command);
    void flower(const Command &command);
    void logOnly(const Command &) {}

    // Shared steps.
    qint64 mode() const;
    // The camera question of numbers 8 (`onMic`) and 28.
    void askToOpenCamera(const QString &title, bool onMic);
    // Announces the own camera with 24; number 8 also binds the video again.
    void openOwnCamera(const QString &tip, const QString &refreshUid = {});
    void giveUpLargeTile(const QString &maximized, bool showTeacherTile);
    // The user's own video while the user has not opened the camera: binding it would start the camera.
    bool isOwnCameraOff(const QString &uid) const;
    void setShown(const QVVideoSlot &slot, bool shown);

    static const Entry s_table[30];
    QVClassroomSession &m_session;
};
