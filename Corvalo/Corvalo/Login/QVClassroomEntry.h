// The hand-over from an entry window (login or timetable) to the classroom: the classroom
// authorisation, the messaging link's login and join, the entry requests, then the classroom window
// or, while a classroom is open, the notification "Restart". The road that opens a classroom window
// moves into it: every later join confirmation of the link (a reconnect, a restart) refills the
// lists of that classroom for as long as it lives, whatever became of the entry window.
#pragma once

#include "Corvalo/QVAppManager/IMManager/IMManagerDelegate.h"
#include "Foundation/NSObject/ListenerToken.h"

#include <QJsonValue>
#include <QObject>
#include <QPointer>

class IMManager;
class QVApp;
struct QVNetworkError;

// What the entry asks of the window it runs in. Main thread.
class QVClassroomEntryDelegate
{
public:
    virtual ~QVClassroomEntryDelegate() = default;

    // The timetable opens a new classroom window at every entry; the login window takes the kept one.
    virtual bool isTimetableEntry() const = 0;
    // The top-level window of the entry window, compared with the classroom's.
    virtual QWidget *entryWindow() const = 0;
    // The timetable lays its overlay over the window; the login window shows none.
    virtual void showEntryOverlay() {}
    // The entry ended without a classroom or the classroom replaces the window: the timetable removes
    // its overlay, the login window gives its login button back.
    virtual void hideEntryOverlay() {}
    // A modal warning (type 0) over the entry window.
    virtual void showEntryAlert(const QString &title, const QString &message) = 0;
    // Orders the entry window out: the timetable only hides its kept window, the login window closes.
    virtual void closeEntryWindow() = 0;
};

// Main thread, except joinChannel(), which the messaging link calls on its thread.
class QVClassroomEntry : public QObject, public IMManagerDelegate
{
    Q_OBJECT

public:
    // The state and the link outlive the entry; the delegate outlives it or its hand-over. Made on
    // the heap: the classroom window it opens becomes its parent.
    QVClassroomEntry(QVClassroomEntryDelegate &delegate, QVApp &app, IMManager &link, QObject *parent);
    ~QVClassroomEntry() override;

    // An entry window's road: the one it keeps, or a new one owned by `owner` once the kept one
    // went or was handed over to the classroom it opened.
    static QVClassroomEntry &of(QPointer<QVClassroomEntry> &kept, QVClassroomEntryDelegate &delegate,
                                QVApp &app, IMManager &link, QObject *owner);

    // The login window, before the hand-over: copies the launch parameters into QVApp, then
    // authorises.
    void showClassroom();
    // The timetable (its page, the search, a URL-scheme launch), before the hand-over: authorises
    // with the fields QVApp already holds. The timetable's overlay goes up first unless it is there.
    void loginAuth();

    // From the authorisation request until its refusal or the classroom window is shown.
    bool isEntering() const { return m_entering; }
    // The road opened a classroom window and belongs to it; its entry window needs a new road.
    bool isHandedOver() const { return !m_delegate; }

    // Link thread: every join confirmation of the channel.
    void joinChannel(const QJsonObject &answer) override;

    // The texts of a failed authorisation.
    static QString failureTitle() { return QStringLiteral("登录鉴权失败"); }
    static QString transportFailureMessage() { return QStringLiteral("检测浏览器中登录信息是否过期？"); }

private:
    void authorised(const QJsonValue &answer);
    void refused(const QString &message);
    void entryRequestsEnded();
    void openClassroom();

    QVClassroomEntryDelegate *m_delegate; // none once handed over to the classroom
    QVApp &m_app;
    IMManager &m_link;
    bool m_entering = false;
    bool m_listening = false;
    WJ::ListenerToken m_token; // last: revoked before the rest goes
};
