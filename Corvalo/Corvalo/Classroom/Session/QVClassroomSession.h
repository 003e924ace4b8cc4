// The classroom without its widgets: the lesson's life cycle (first appearance, media join,
// network loss and return, sleep and wake, restart, leaving), the connection mask, the speaker
// and microphone states, the video slots and the state changes of the classroom commands.
// The window draws from it through QVClassroomSessionView; tests drive it without a window.
#pragma once

#include "Corvalo/Classroom/Services/QVClassroomServices.h"
#include "Corvalo/Classroom/Session/QVClassroomSessionView.h"
#include "Corvalo/QVAppManager/AVManager/QVVideoModel.h"
#include "Corvalo/QVAppManager/IMManager/QVCommandModel.h"
#include "Corvalo/QVAppManager/QVApp/QVMemberList.h"

#include <QObject>
#include <QPointer>

#include <memory>

class PPTModel;
class QVApp;
class QVClassroomCommands;
class QVClassroomStage;
struct QVMessageModel;

class QVClassroomSession : public QObject
{
    Q_OBJECT

public:
    // Main thread.
    QVClassroomSession(QVApp &app, QVClassroomServices services, QObject *parent = nullptr);
    ~QVClassroomSession() override;

    QVApp &app() const { return m_app; }
    const QVClassroomServices &services() const { return m_services; }
    void setView(QVClassroomSessionView *view) { m_view = view; }
    QVClassroomSessionView *view() const { return m_view; }
    void setStage(QVClassroomStage *stage) { m_stage = stage; }
    QVClassroomStage *stage() const { return m_stage; }
    QVClassroomCommands &commands() const { return *m_commands; }

    // ---- Life cycle, main thread ----
    // The window was loaded: speaking state 1, the warnings' quiet periods start, old recordings
    // are cleaned up and the reachability and sleep handlers become this classroom's.
    void load();
    // Gives the three slots their hosts and canvases (each only while it has none) and users.
    void makeSlots(QWidget *tile1, QWidget *preview1, QWidget *tile2, QWidget *preview2);
    // Every appearance; the first one joins the media room or plays the stream.
    void willAppear();
    // Every appearance; the first one schedules the check-in command.
    void didAppear();

    // The newest loaded classroom that has not been left; delayed steps act only for it.
    bool isCurrent() const;
    bool isNewOpen() const { return m_isNewOpen; }
    bool isLeft() const { return m_left; }
    // From a restart until its authorisation fails, its messaging link joins or that link drops.
    bool isRestarting() const { return m_restart != Restart::None; }

    // ---- Network, sleep, the connection mask ----
    // Status -1 unknown (no backend: not a loss), 0 lost, 1 and 2 reachable.
    void reachabilityChanged(int status);
    void sleep();
    void wake();
    void callbackDelay(double delay);
    void abnormalDisconnect()
    {
        abnormalDisconnect(QStringLiteral("与服务器的连接已断开，正在重连，请稍后"));
    }
    void abnormalDisconnect(const QString &title);
    // The messaging link dropped: the mask, and the end of a restart that was waiting for it.
    void linkInterrupted();
    // A sign of life from a link: the mask goes once the messaging link is back (joined); while it
    // is interrupted the classroom restarts.
    void abnormalRestore();
    // Some time after the network came back: a messaging link that is not back restarts the classroom.
    void networkRestoreCheck();
    void universalPPTModel(const std::shared_ptr<PPTModel> &model);
    bool maskUp() const { return m_maskUp; }
    QString maskTitle() const { return m_maskTitle; }

    // ---- Media join, leaving, restarting ----
    void joinChannelComplete(bool success);
    void videoViewHiddenWithVideoModel(const QVVideoSlot &slot);
    void reconnectALi();
    void gobackTimetale();
    void reconnectClassroom();
    void restart();

    // ---- Commands ----
    void universalCommandModel(const std::shared_ptr<QVCommandModel> &model);
    void universalCommandReceiptModel(const std::shared_ptr<QVCommandModel> &model);
    // The lesson shows as ended: the one reset of command 2 and of a network loss held 30 s.
    void showLessonEnded(bool clearWhiteboard);

    // ---- The user's audio ----
    bool micMuted() const { return m_micMuted; }
    bool micAvailable() const { return m_micAvailable; }
    bool speakerMuted() const { return m_speakerMuted; }
    bool speakerAvailable() const { return m_speakerAvailable; }
    // The microphone button's action: nothing while banned; else toggles, announces with 10 or 11.
    void microphoneAction();
    // The microphone pop-up crossing zero: nothing while banned; else sets the state and
    // announces it with 10 or 11.
    void changeMicMute(bool mute);
    // The speak button: raise (5) or lower (6) the hand, or ask before leaving the microphone (9).
    void speakAction();
    // The speaker button's action: only while available.
    void speakerAction();
    // The speaker pop-up crossing zero (Controls/QVClassroomSessionControls.cpp).
    void changeSpeakerMute(bool mute);

    // ---- State the panels read ----
    QVVideoSlot videoModel1() const { return m_videoModel1; }
    QVVideoSlot videoModel2() const { return m_videoModel2; }
    QVVideoSlot videoModel3() const { return m_videoModel3; }
    QString historyMode() const { return m_historyMode; }
    void setHistoryMode(const QString &mode) { m_historyMode = mode; }
    // The chat rows (at most 1000) and the member search result; leaving empties both.
    QList<std::shared_ptr<QVMessageModel>> &discussArray() { return m_discussArray; }
    QList<QVMember> &tempArray() { return m_tempArray; }
    // The speaking state that the speaking area shows: -1 whenever speaking is unavailable.
    qint64 refreshSpeakType();

signals:
    // A chat row was added by a command (number 30).
    void messageAdded(const std::shared_ptr<QVMessageModel> &model);
    // The classroom was left for the timetable.
    void left();

private:
    void autoClearLocalRecordVideo();
    void endOfLessonCheck();
    void setMask(bool up, const QString &title);
    void volumeSetUp();
    void authorised(const QJsonValue &answer);
    void linkBack();
    void leaveObservers();

    QVApp &m_app;
    QVClassroomServices m_services;
    QVClassroomSessionView *m_view = nullptr;
    QVClassroomStage *m_stage = nullptr;
    std::unique_ptr<QVClassroomCommands> m_commands;

    bool m_isNewOpen = true;
    bool m_left = false;
    enum class Restart { None, Authorising, AwaitingLink };
    Restart m_restart = Restart::None;
    bool m_maskUp = false;
    QString m_maskTitle;
    bool m_micMuted = true, m_micAvailable = false;
    bool m_speakerMuted = false, m_speakerAvailable = false;
    QString m_historyMode;
    QVVideoSlot m_videoModel1, m_videoModel2, m_videoModel3;
    QList<std::shared_ptr<QVMessageModel>> m_discussArray;
    QList<QVMember> m_tempArray;
};
