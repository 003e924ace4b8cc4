// The shared network reachability monitor, behind a backend that tests replace with a fake:
// containers have no QNetworkInformation backend.
#pragma once

#include <functional>
#include <memory>

// Main thread. Reports status changes through the callback handed to start().
class QVReachabilityBackend
{
public:
    virtual ~QVReachabilityBackend() = default;
    virtual void start(std::function<void(int status)> changed) = 0;
    virtual void stop() = 0;
    virtual int status() const = 0;
};

class QVReachability
{
public:
    enum Status { Unknown = -1, NotReachable = 0, ReachableViaWWAN = 1, ReachableViaWiFi = 2 };

    // Main thread from here on.
    static QVReachability &sharedManager();

    // The one handler that receives every status change; setting one replaces the one before.
    void setReachabilityStatusChangeBlock(std::function<void(int status)> block);
    void startMonitoring();
    void stopMonitoring();
    int networkReachabilityStatus() const;

    // Tests: a fake in place of QNetworkInformation. Stops the backend before.
    void setBackend(std::unique_ptr<QVReachabilityBackend> backend);

private:
    QVReachability();
    void changed(int status);

    std::unique_ptr<QVReachabilityBackend> m_backend;
    std::function<void(int)> m_block;
    int m_status = Unknown;
    bool m_monitoring = false;
};

// A backend whose status tests set; a change reaches the handler like a real one.
class QVFakeReachability : public QVReachabilityBackend
{
public:
    void start(std::function<void(int status)> changed) override { m_changed = std::move(changed); }
    void stop() override { m_changed = nullptr; }
    int status() const override { return m_status; }
    void setStatus(int status);

private:
    std::function<void(int)> m_changed;
    int m_status = QVReachability::Unknown;
};
