// The classroom's whiteboard link: its own connection to the whiteboard host, kept alive and
// reconnected like the messaging link, over which courseware and whiteboard messages travel as
// Base64 protobuf inside JSON.
#pragma once

#include "Corvalo/Messages/PPTModel.h"
#include "Corvalo/QVAppManager/PPTManager/PPTManagerDelegate.h"
#include "Corvalo/QVAppManager/QVSocketLink/QVSocketLink.h"
#include "Foundation/NSObject/NSObject+WJMultiDelegate.h"

#include <atomic>
#include <memory>
#include <mutex>

class IMManager;

class PPTManager : public QVSocketLink, public WJ::MultiDelegateOwner<PPTManagerDelegate>
{
    Q_OBJECT

public:
    static constexpr quint16 kPort = 8888;

    // Main thread on first use. The one link of the application, beside IMManager::sharedIM().
    static PPTManager &sharedPPT();
    // Any thread. Whether sharedPPT() has made the object; the shutdown leaves one that was never made alone.
    static bool isShared();

    // Main thread. `messaging` carries the classroom command that goes with a courseware
    // message; it outlives this link.
    PPTManager(QVLinkEnvironment environment, IMManager &messaging, QObject *parent = nullptr);
    ~PPTManager() override;

    // Any thread.
    // Sends the message on show (page courseware first) to everyone.
    void sendPPTMessage() { sendPPTMessageWithModel(nullptr); }
    // Sets the model's command in place, then sends it when the user is the teacher of a live
    // classroom; without a model the message on show is sent. `to` names one recipient.
    void sendPPTMessageWithModel(const std::shared_ptr<PPTModel> &model, const QString &to = {});
    // A chat message on this link; an image not yet uploaded is not sent at all.
    void sendMessage(const QString &message, qint64 msgType, bool uploaded = true);
    // Forgets the messages on show.
    void clearModel();

    // The last page-courseware and web-courseware messages this client sent to everyone; they
    // bring a member who comes online, and everyone after a reconnect, up to date.
    std::shared_ptr<PPTModel> isShowPPTModel() const;
    void setIsShowPPTModel(std::shared_ptr<PPTModel> model);
    std::shared_ptr<PPTModel> isShowMediaModel() const;
    void setIsShowMediaModel(std::shared_ptr<PPTModel> model);
    // Free mode of the HTML courseware's whiteboard, kept for that view.
    bool isFreeModel() const { return m_isFreeModel.load(); }
    void setIsFreeModel(bool free) { m_isFreeModel = free; }

protected:
    WJ::OrderedMap loginMessage(const QVLinkProfile &profile) const override;
    void linkDidConnect() override;
    void handleMessage(int command, const QJsonObject &message) override;

private:
    // Link thread.
    void memberCameOnline(const QJsonObject &message);
    void receiveWhiteboard(const QJsonObject &message);

    IMManager &m_messaging;
    mutable std::mutex m_showLock; // guards the two messages on show
    std::shared_ptr<PPTModel> m_isShowPPTModel;
    std::shared_ptr<PPTModel> m_isShowMediaModel;
    std::atomic<bool> m_isFreeModel{false};
};
