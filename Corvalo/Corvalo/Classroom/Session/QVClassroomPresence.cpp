/*
 * Keeps the live, hand-up and speaker lists in step with members coming and going, across two
 * threads. onlineOrOffline runs on the messaging link's thread, numbers each accepted frame and
 * posts the remaining work to the main thread. There an arrival joins a queue, requests its record
 * and is applied once it is answered and at the front. apply compares its number with the member's
 * last departure mark, which both threads reach through m_lock. Each path that changes the lists
 * ends in redraw.
 */
#include "QVClassroomPresence.h"

#include "Corvalo/Classroom/Session/QVClassroomSession.h"
#include "Corvalo/QVAppManager/QVApp/QVApp.h"
#include "QVLog.h"
#include "QVLogQtFormatters.h"

#include <QJsonArray>

#include <memory>

using namespace Qt::StringLiterals;

QVClassroomPresence::QVClassroomPresence(QVClassroomSession &session) : m_session(session) {}

void QVClassroomPresence::onlineOrOffline(const QJsonObject &data, bool on)
{
    const QJsonValue group = data.value(u"group"_s);
    // Ids may be JSON text or numbers. toString on a JSON number gives an empty string, so numbers
    // take the way through QVariant.
    const QString channel = group.isString() ? group.toString() : group.toVariant().toString();
    const QJsonValue id = data.value(u"user"_s).toObject().value(u"id"_s);
    const QString member = id.isString() ? id.toString() : id.toVariant().toString();
    QVApp &app = m_session.app();
    if (channel != app.channelID() || member.isEmpty() || member == app.openID())
        return;
    quint64 sequence = 0;
    {
        // Taking the number and setting the mark under one lock keeps the marks in frame order.
        std::lock_guard guard(m_lock);
        sequence = m_nextSequence++;
        if (!on)
            m_departedAt.insert(member, sequence);
    }
    if (!on) {
        app.removeLiveUsersWithOpenID(member);
        app.removeHandupUsersWithOpenID(member);
        app.removeSpeakUsersWithOpenID(member);
        // The lists have already changed on this thread, but the view belongs to the main thread,
        // so the redraw is queued there.
        QMetaObject::invokeMethod(
            this, [this] { redraw(); }, Qt::QueuedConnection);
        return;
    }
    // The record request runs from the main thread; this thread reads the next frame at once.
    QMetaObject::invokeMethod(
        this, [this, sequence, member] { arrive(sequence, member); }, Qt::QueuedConnection);
}

void QVClassroomPresence::arrive(quint64 sequence, const QString &openID)
{
    if (m_session.isLeft())
        return;
    // The entry is queued before the request goes out, so even an immediate answer finds it.
    m_arrivals.push_back({sequence, openID});
    QPointer<QVClassroomPresence> self(this);
    auto answer = [self, sequence](QVMember record) {
        if (!self)
            return;
        // The entry is searched by number because the queue may have moved on while the request
        // ran.
        for (Arrival &arrival : self->m_arrivals) {
            if (arrival.sequence == sequence) {
                arrival.answered = true;
                arrival.record = std::move(record);
            }
        }
        self->applyAnswered();
    };
    m_session.services().requests.getChannelUserInfo(
        openID,
        [answer](const QJsonValue &result) {
            const QJsonObject object = result.toObject();
            answer(object.value(u"state"_s).toBool()
                       ? QVChannelUserModel::fromJson(object.value(u"objData"_s).toObject())
                       : nullptr);
        },
        [answer](const QVNetworkError &error) {
            QVLogWarn("用户上线通知：获取频道用户信息失败！{}", error.localizedDescription);
            // A failure must also count as an answer: an entry left unanswered would hold back
            // each later arrival for good.
            answer(nullptr);
        });
}

void QVClassroomPresence::applyAnswered()
{
    // Earlier arrivals still waiting hold the later ones back.
    while (!m_arrivals.empty() && m_arrivals.front().answered) {
        // Copied first, because pop_front destroys the entry.
        const Arrival arrival = m_arrivals.front();
        m_arrivals.pop_front();
        apply(arrival);
    }
}

void QVClassroomPresence::apply(const Arrival &arrival)
{
    if (m_session.isLeft())
        return;
    {
        std::lock_guard guard(m_lock);
        // The higher number is the later event. Arrival 5 followed by departure 6 is void, while
        // arrival 7 after that departure is applied. A member without a mark yields 0, below every
        // arrival, as numbering starts at 1.
        if (m_departedAt.value(arrival.openID) > arrival.sequence) {
            QVLogInfo("上线通知作废：{} 已下线", arrival.openID);
            return;
        }
    }
    QVApp &app = m_session.app();
    const QVMember record = arrival.record;
    if (record)
        app.addLiveUsersWithModel(record);
    // A raised hand has a place in an order that one record cannot give, so both lists are fetched
    // again, and that path does its own redraw.
    if (record && record->handupState == 1) {
        rereadHandupAndSpeakers();
        return;
    }
    if (record) {
        // Without a raised hand, entries left from an earlier stay are taken out. A null record
        // changes no list.
        app.removeHandupUsersWithOpenID(record->openID);
        app.removeSpeakUsersWithOpenID(record->openID);
    }
    redraw();
}

void QVClassroomPresence::rereadHandupAndSpeakers()
{
    // Both requests are one group: the redraw comes once, when both have ended.
    auto remaining = std::make_shared<int>(2);
    QPointer<QVClassroomPresence> self(this);
    auto ended = [self, remaining] {
        if (--*remaining == 0 && self)
            self->redraw();
    };
    auto refill = [self](const QJsonValue &result, bool speakers) {
        const QJsonObject object = result.toObject();
        // A refused or malformed answer returns before removeAll, so the old list stays.
        if (!self || !result.isObject() || !object.value(u"state"_s).toBool())
            return;
        QVApp &app = self->m_session.app();
        const QJsonArray users = object.value(u"objData"_s).toObject().value(u"users"_s).toArray();
        QVMemberList &list = speakers ? app.speakUsers() : app.handupUsers();
        list.removeAll();
        // For the user's own record a ban outweighs the mic state: banState 1 gives 6 even with
        // micState 1. Otherwise micState 1 gives 4 and other values give 5.
        const QString user = app.openID();
        for (const QJsonValue &entry : users) {
            const QVMember member = QVChannelUserModel::fromJson(entry.toObject());
            if (!speakers) {
                app.addHandupUsersWithModel(member);
                continue;
            }
            // The user's own speaking state follows the user's own record, on this thread.
            if (member && member->openID == user)
                app.setSpeakType(member->banState == 1 ? 6 : member->micState == 1 ? 4 : 5);
            app.addSpeakUsersWithModel(member);
        }
    };
    QVClassroomRequests &requests = m_session.services().requests;
    // The comma operator runs refill before ended, so the last request to finish has filled its
    // list when the redraw starts. Failures count down too, or the redraw would never come.
    requests.getChannelHandupUsersList(
        [refill, ended](const QJsonValue &result) { refill(result, false), ended(); },
        [ended](const QVNetworkError &) { ended(); });
    requests.getChannelSpeakUsersList(
        [refill, ended](const QJsonValue &result) { refill(result, true), ended(); },
        [ended](const QVNetworkError &) { ended(); });
}

void QVClassroomPresence::redraw()
{
    if (m_session.isLeft() || !m_session.view())
        return;
    QVClassroomSessionView *view = m_session.view();
    view->updateSpeak();
    view->updateListCount();
    if (m_session.app().listType() != 0)
        view->reloadSideList();
}
