// One result of one pinger, and the results of one host.
#pragma once

#include <QList>
#include <QString>

enum class NENPingStatus : quint64 {
    DidStart = 0,            // the echo helper started; the host's address is known
    DidFailToSendPacket = 1, // a request did not go out; the pinger has ended
    DidReceivePacket = 2,    // a reply came back; millSecondsDelay holds the delay
    DidTimeout = 4,          // a request was not answered within its time-out
    Error = 5,               // name resolution or the socket failed; the pinger has ended
    Finished = 6,            // the pinger stopped after its last result
};

struct NENPingItem
{
    QString hostName;
    double millSecondsDelay = 0;
    NENPingStatus status = NENPingStatus::DidStart;
};

struct NENAddressItem
{
    static constexpr double kNoAnswerMs = 1000;

    explicit NENAddressItem(const QString &host = {}) : hostName(host) {}

    // The mean of delayTimes, kNoAnswerMs while there is none.
    double delayMillSeconds() const;

    QString hostName;
    QList<double> delayTimes;
};
