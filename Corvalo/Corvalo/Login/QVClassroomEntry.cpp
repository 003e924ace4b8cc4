#include "Corvalo/Login/QVClassroomEntry.h"

#include "Corvalo/Models/QVChannelModel.h"
#include "Corvalo/QVAppManager/IMManager/IMManager.h"
#include "Corvalo/QVAppManager/QVApp/QVApp.h"
#include "Corvalo/QVAppManager/QVNetwork/QVNetwork.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "QVLog.h"

#include <QJsonObject>
#include <QWidget>

#include <utility>

using namespace Qt::StringLiterals;

QVClassroomEntry::QVClassroomEntry(QVClassroomEntryDelegate &delegate, QVApp &app, IMManager &link,
                                   QObject *parent)
    : QObject(parent), m_delegate(&delegate), m_app(app), m_link(link)
{}

QVClassroomEntry::~QVClassroomEntry()
{
    // The link may be calling joinChannel() on its thread right now: wait for it before anything goes.
    m_token.revoke();
}

QVClassroomEntry &QVClassroomEntry::of(QPointer<QVClassroomEntry> &kept, QVClassroomEntryDelegate &delegate,
                                       QVApp &app, IMManager &link, QObject *owner)
{
    if (!kept || kept->isHandedOver())
        kept = new QVClassroomEntry(delegate, app, link, owner);
    return *kept;
}

void QVClassroomEntry::showClassroom()
{
    m_app.handleLoginAuthJSON();
    loginAuth();
}

void QVClassroomEntry::loginAuth()
{
    m_entering = true;
    m_delegate->showEntryOverlay();
    const QPointer<QVClassroomEntry> self(this);
    QVNetwork::loginAuthSuccess(
        [self](const QJsonValue &answer) {
            if (self)
                self->authorised(answer);
        },
        [self](const QVNetworkError &) {
            if (self)
                self->refused(transportFailureMessage());
        });
}

void QVClassroomEntry::authorised(const QJsonValue &answer)
{
    const QJsonObject result = answer.toObject();
    if (!result.value(u"state"_s).toBool()) {
        refused(result.value(u"errorMsg"_s).toString());
        return;
    }
    m_app.takeChannelAuthorisation(result.value(u"objData"_s).toObject());

    // Once per entry window: a listener added at every entry would run the entry requests once per
    // earlier entry at each join confirmation.
    if (!m_listening) {
        m_listening = true;
        m_link.addMultiDelegate(this, m_token);
    }
    m_link.socketConnectHost();
}

void QVClassroomEntry::refused(const QString &message)
{
    m_entering = false;
    // An answer that comes after the classroom opened has no entry window to tell.
    if (!m_delegate)
        return;
    m_delegate->hideEntryOverlay();
    m_delegate->showEntryAlert(failureTitle(), message);
}

void QVClassroomEntry::joinChannel(const QJsonObject &)
{
    // The entry requests run off the main thread by themselves and answer on it.
    const QPointer<QVClassroomEntry> self(this);
    QVNetwork::networkRequestSuccess([self](const QString &) {
        if (self)
            self->entryRequestsEnded();
    });
}

void QVClassroomEntry::entryRequestsEnded()
{
    if (m_app.isOpened()) {
        NotificationCenter::defaultCenter().post(u"Restart"_s);
        return;
    }
    // Its classroom was left and is on its way out: this road opens no other.
    if (m_delegate)
        openClassroom();
}

void QVClassroomEntry::openClassroom()
{
    m_app.setIsOpened(true);
    const bool fromTimetable = m_delegate->isTimetableEntry();
    // Every entry from the timetable opens a new classroom window.
    if (fromTimetable)
        m_app.setClassWC(nullptr);
    QWidget *classroom = m_app.classWC();
    if (!classroom) {
        QVLogError("教室窗口无法创建");
        return;
    }
    if (classroom->window() == m_delegate->entryWindow())
        return;
    m_entering = false;
    // The classroom keeps the road from here on; the entry window may go as it closes.
    QVClassroomEntryDelegate *entryWindow = std::exchange(m_delegate, nullptr);
    setParent(classroom->window());
    entryWindow->hideEntryOverlay();
    entryWindow->closeEntryWindow();
    classroom->show();
    classroom->raise();
    classroom->activateWindow();
    m_app.setIsOpened(true);
    QVNetwork::layingEggs(u"进入教室"_s);
}
