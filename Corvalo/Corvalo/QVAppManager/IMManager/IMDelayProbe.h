// The network-delay probe the messaging link runs on every heartbeat tick.
#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// Main thread.
class IMDelayProbe
{
public:
    using Handler = std::function<void(const std::optional<QString> &fastest, double delayMs)>;

    virtual ~IMDelayProbe() = default;
    // Reports on the main thread the fastest host of the list and its delay in milliseconds.
    virtual void getFatestAddress(const QStringList &addressList, Handler handler) = 0;
};
