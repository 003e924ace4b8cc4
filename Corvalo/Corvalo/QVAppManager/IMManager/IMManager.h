// The classroom's messaging link: connects to the messaging host, logs in, joins the channel's
// group, keeps the connection alive, probes the network delay, reconnects after drops and hands
// every message it receives to its listeners.
#pragma once

#include "Corvalo/QVAppManager/IMManager/IMDelayProbe.h"
#include "Corvalo/QVAppManager/IMManager/IMManagerDelegate.h"
#include "Corvalo/QVAppManager/QVSocketLink/QVSocketLink.h"
#include "Foundation/NSObject/NSObject+WJMultiDelegate.h"

#include <QJsonObject>

#include <atomic>

class IMManager : public QVSocketLink, public WJ::MultiDelegateOwner<IMManagerDelegate>
{
    Q_OBJECT

public:
    static constexpr quint16 kPort = 8899;

    // Main thread on first use. The one link of the application, reading the configuration and QVApp.
    static IMManager &sharedIM();
    // Any thread. Whether sharedIM() has made the object; the shutdown leaves one that was never made alone.
    static bool isShared();

    // Main thread. Tests make their own links.
    explicit IMManager(QVLinkEnvironment environment, QObject *parent = nullptr);
    ~IMManager() override;

    // Main thread. The delay probe; without one no delay is measured.
    void setPingManager(IMDelayProbe *pingManager) { m_pingManager = pingManager; }
    // One delay probe of the messaging host.
    void delayDetection();

    // Any thread: the outgoing classroom messages. They do not look at the link's status.
    // A chat message; an image not yet uploaded (type 1, uploaded false) is only shown locally.
    void sendMessage(const QString &message, qint64 msgType, bool uploaded = true);
    void sendClassroomCMD(qint64 notifyType, const QString &target = {}, const QString &to = {},
                          const QJsonObject &extras = {});
    void sendClassroomCMD(qint64 notifyType, const QJsonObject &extras)
    {
        sendClassroomCMD(notifyType, {}, {}, extras);
    }
    void sendClassroomCMD(qint64 notifyType, const QString &target, const QJsonObject &extras)
    {
        sendClassroomCMD(notifyType, target, {}, extras);
    }
    void sendClassroomCMDTo(qint64 notifyType, const QString &to, const QJsonObject &extras = {})
    {
        sendClassroomCMD(notifyType, {}, to, extras);
    }
    // A quiz message: 1 publish, 2 answer (to the teacher), 3 end.
    void sendTestPaperWithModel(const TestPaperModel &model, qint64 notifyType);

    // Any thread. The record a chat message's "data" is mapped from: a "content" text that is not
    // empty is replaced by the JSON value it holds (the key goes when it holds no JSON).
    static QJsonObject chatRecord(const QJsonObject &data);

protected:
    WJ::OrderedMap loginMessage(const QVLinkProfile &profile) const override;
    void handleMessage(int command, const QJsonObject &message) override;
    void heartbeatTicked() override;
    void linkWillReportDrop() override;
    void linkWasInterrupted() override;

private:
    // Link thread.
    void receiveChat(const QJsonObject &message);
    void receiveReceipt(const QJsonObject &message);
    void receiveTestPaper(const QJsonObject &message);

    IMDelayProbe *m_pingManager = nullptr;        // main thread
    std::atomic<quint64> m_connectionsDropped{0}; // link thread writes, main thread reads
};
