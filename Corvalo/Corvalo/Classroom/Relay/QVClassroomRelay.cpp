/*
 * Takes calls from the links and the media facade on whatever thread they arrive and queues them
 * for the session's thread. Most go to the session method that handles them, while chat, quiz and
 * hidden-camera calls go to receivers installed beforehand. Presence skips the queue and reaches
 * its sink directly on the calling thread. The receivers are read without a lock, so they must be
 * set before the relay is registered.
 */
#include "QVClassroomRelay.h"

#include "Corvalo/Classroom/Session/QVClassroomSession.h"

// The presence sink may be null, in which case presence changes are dropped.
QVClassroomRelay::QVClassroomRelay(QVClassroomSession &session, QVClassroomPresenceSink *presence)
    : m_session(session), m_presence(presence)
{}

QVClassroomRelay::~QVClassroomRelay()
{
    // Revoked in the destructor body, while the overrides and members are still whole for a call
    // that is running on another thread.
    m_token.revoke();
}

void QVClassroomRelay::setChatReceiver(std::function<void(const std::shared_ptr<QVMessageModel> &)> receiver)
{
    m_chat = std::move(receiver);
}

void QVClassroomRelay::setQuizReceiver(
    std::function<void(const std::shared_ptr<TestPaperModel> &, qint64)> receiver)
{
    m_quiz = std::move(receiver);
}

void QVClassroomRelay::setHiddenCamerasReceiver(
    std::function<void(const QString &, const QStringList &, bool)> receiver)
{
    m_hiddenCameras = std::move(receiver);
}

// The work captures the session and never the relay, so it can still run after the relay is gone.
// The session is also the context object, so Qt discards the call if the session dies first. The
// connection is queued even for a caller already on the main thread, which keeps arrival order and
// prevents re-entering the session.
void QVClassroomRelay::toMain(std::function<void(QVClassroomSession &)> work)
{
    QVClassroomSession *session = &m_session;
    QMetaObject::invokeMethod(
        session, [session, work = std::move(work)] { work(*session); }, Qt::QueuedConnection);
}

void QVClassroomRelay::universalCommandModel(const std::shared_ptr<QVCommandModel> &model)
{
    // The captured shared pointer keeps the model alive until the queued call has run.
    toMain([model](QVClassroomSession &session) { session.universalCommandModel(model); });
}

void QVClassroomRelay::universalCommandReceiptModel(const std::shared_ptr<QVCommandModel> &model)
{
    toMain([model](QVClassroomSession &session) { session.universalCommandReceiptModel(model); });
}

void QVClassroomRelay::universalMessageModel(const std::shared_ptr<QVMessageModel> &model)
{
    if (!m_chat)
        return;
    // The receiver is copied into the work, so running it later needs nothing from the relay.
    toMain([chat = m_chat, model](QVClassroomSession &session) {
        // Asked at delivery and not at arrival: a message that was queued before the user left but
        // runs afterwards is dropped.
        if (!session.isLeft())
            chat(model);
    });
}

void QVClassroomRelay::testPaperWithModel(const std::shared_ptr<TestPaperModel> &model, qint64 notifyType)
{
    if (!m_quiz)
        return;
    toMain([quiz = m_quiz, model, notifyType](QVClassroomSession &session) {
        if (!session.isLeft())
            quiz(model, notifyType);
    });
}

void QVClassroomRelay::onlineOrOffline(const QJsonObject &data, bool on)
{
    if (m_presence)
        m_presence->onlineOrOffline(data, on);
}

void QVClassroomRelay::callbackDelay(double delay)
{
    toMain([delay](QVClassroomSession &session) { session.callbackDelay(delay); });
}

void QVClassroomRelay::abnormalDisconnect()
{
    toMain([](QVClassroomSession &session) { session.linkInterrupted(); });
}

void QVClassroomRelay::abnormalRestore()
{
    toMain([](QVClassroomSession &session) { session.abnormalRestore(); });
}

void QVClassroomRelay::universalPPTModel(const std::shared_ptr<PPTModel> &model)
{
    toMain([model](QVClassroomSession &session) { session.universalPPTModel(model); });
}

void QVClassroomRelay::joinChannelComplete(bool success)
{
    toMain([success](QVClassroomSession &session) { session.joinChannelComplete(success); });
}

void QVClassroomRelay::videoViewHiddenWithVideoModel(const QVVideoSlot &model)
{
    // The slot is captured by value, because the caller's reference need not last until the queue
    // runs.
    toMain([model](QVClassroomSession &session) { session.videoViewHiddenWithVideoModel(model); });
}

void QVClassroomRelay::studentSetOthersCamaraStateForUidCallBack(const QString &uid,
                                                                 const QStringList &studentArr, bool success)
{
    if (!m_hiddenCameras)
        return;
    // The session serves only as the context for the hop here; unlike chat and quiz, this result
    // is delivered without asking isLeft().
    toMain([receiver = m_hiddenCameras, uid, studentArr, success](QVClassroomSession &) {
        receiver(uid, studentArr, success);
    });
}
