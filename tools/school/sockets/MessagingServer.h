// The school's messaging server (port 8899): login, group join, chat and command relay with
// receipts, quiz routing, presence and quit.
#pragma once

#include "SocketServer.h"

#include <QHash>
#include <QSet>

namespace school {

class MessagingServer : public SocketServer
{
public:
    static constexpr uint16_t kPort = 8899;
    static constexpr int kLoginAccepted = 10007;
    static constexpr int kLoginRefused = 10008;
    static constexpr int kJoined = 10011;
    static constexpr int kDelivered = 10000;

    explicit MessagingServer(const QString &address, uint16_t port = kPort) : SocketServer(address, port) {}

    // Any thread. A login for this open id must carry this token; others are refused.
    void expectToken(const QString &openID, const QString &token);
    // Any thread. This member's flowers (command 30) find too few coins: the receipt says so and
    // nothing is relayed.
    void setCoinsShort(const QString &openID, bool shortOfCoins);

    ~MessagingServer() override { shutdown(); }

    // Any thread. The id the server gives the next chat message ("school-msg-<n>").
    static QString nextMessageID();

protected:
    void handleFrame(const SessionPtr &session, const Received &frame) override;

private:
    void login(const SessionPtr &session, const QJsonObject &message);
    void join(const SessionPtr &session, const QJsonObject &message);
    void relayCommand(const SessionPtr &session, const QJsonObject &message);
    void relayChat(const SessionPtr &session, const QJsonObject &message);
    void relayQuiz(const SessionPtr &session, const QJsonObject &message);
    bool coinsShort(const QString &openID) const;

    mutable std::mutex m_tokensMutex;
    QHash<QString, QString> m_tokens;
    QSet<QString> m_coinsShort; // guarded by m_tokensMutex too
};

} // namespace school
