// The ICMP echo helper: resolves a host, opens an echo socket and sends and receives echo
// requests. The pinger above it only sees this interface, so tests drive it with a fake.
#pragma once

#include <QHostAddress>
#include <QString>

#include <functional>
#include <memory>

// Main thread: reports come on the thread that started the helper.
class EchoHelperDelegate
{
public:
    virtual ~EchoHelperDelegate() = default;
    virtual void echoHelperDidStart(const QHostAddress &address) {}
    virtual void echoHelperDidFail(const QString &error) {}
    // Both come before sendPing() returns.
    virtual void echoHelperDidSendPacket(quint16 sequence) {}
    virtual void echoHelperDidFailToSendPacket(quint16 sequence, const QString &error) {}
    virtual void echoHelperDidReceiveReply(quint16 sequence) {}
    virtual void echoHelperDidReceiveUnexpectedPacket() {}
};

// Main thread.
class EchoHelper
{
public:
    virtual ~EchoHelper() = default;
    // Resolves the host off the main thread, then opens the socket; reports started or failed.
    virtual void start() = 0;
    // Sends the next echo request with the default 56-byte payload.
    virtual void sendPing() = 0;
    // No report follows a stop.
    virtual void stop() = 0;
};

using EchoHelperFactory =
    std::function<std::unique_ptr<EchoHelper>(const QString &hostName, EchoHelperDelegate *delegate)>;
