// The classroom's one listener of the messaging link, the whiteboard link and the media facade.
// Each call arrives on its caller's thread and is moved to the main thread once, in arrival
// order, onto the session; presence is the one exception and is handed over on the link's
// thread, where the member lists change.
#pragma once

#include "Corvalo/QVAppManager/AVManager/AVManagerDelegate.h"
#include "Corvalo/QVAppManager/IMManager/IMManagerDelegate.h"
#include "Corvalo/QVAppManager/PPTManager/PPTManagerDelegate.h"
#include "Foundation/NSObject/ListenerToken.h"

#include <QJsonObject>

#include <functional>
#include <memory>

class QVClassroomSession;

// Any thread: what the relay hands presence to.
class QVClassroomPresenceSink
{
public:
    virtual ~QVClassroomPresenceSink() = default;
    virtual void onlineOrOffline(const QJsonObject &data, bool on) = 0;
};

class QVClassroomRelay final : public IMManagerDelegate, public PPTManagerDelegate, public AVManagerDelegate
{
public:
    // Main thread. The session outlives the relay. Destroying the relay waits for calls running
    // on other threads; none of them waits for the main thread.
    QVClassroomRelay(QVClassroomSession &session, QVClassroomPresenceSink *presence);
    ~QVClassroomRelay() override;

    // Main thread, before the relay is registered: the receivers of the later panels, called on
    // the main thread.
    void setChatReceiver(std::function<void(const std::shared_ptr<QVMessageModel> &)> receiver);
    void
    setQuizReceiver(std::function<void(const std::shared_ptr<TestPaperModel> &, qint64 notifyType)> receiver);
    void setHiddenCamerasReceiver(
        std::function<void(const QString &uid, const QStringList &list, bool success)> receiver);

    // The token to register the relay with.
    const WJ::ListenerToken &token() const { return m_token; }

    // Any thread from here on.
    void universalCommandModel(const std::shared_ptr<QVCommandModel> &model) override;
    void universalCommandReceiptModel(const std::shared_ptr<QVCommandModel> &model) override;
    void universalMessageModel(const std::shared_ptr<QVMessageModel> &model) override;
    void testPaperWithModel(const std::shared_ptr<TestPaperModel> &model, qint64 notifyType) override;
    void onlineOrOffline(const QJsonObject &data, bool on) override;
    void callbackDelay(double delay) override;
    void abnormalDisconnect() override;
    void abnormalRestore() override;

    void universalPPTModel(const std::shared_ptr<PPTModel> &model) override;

    void joinChannelComplete(bool success) override;
    void videoViewHiddenWithVideoModel(const QVVideoSlot &model) override;
    void studentSetOthersCamaraStateForUidCallBack(const QString &uid, const QStringList &studentArr,
                                                   bool success) override;

private:
    // The one hop: queued on the session's thread, dropped with the session.
    void toMain(std::function<void(QVClassroomSession &)> work);

    QVClassroomSession &m_session;
    QVClassroomPresenceSink *const m_presence;
    std::function<void(const std::shared_ptr<QVMessageModel> &)> m_chat;
    std::function<void(const std::shared_ptr<TestPaperModel> &, qint64)> m_quiz;
    std::function<void(const QString &, const QStringList &, bool)> m_hiddenCameras;
    WJ::ListenerToken m_token; // last: revoked before the rest goes
};
