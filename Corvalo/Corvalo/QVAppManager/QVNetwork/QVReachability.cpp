/*
 * Reduces the platform's reachability to one status number and passes its changes to a single
 * handler. Starting the manager starts its backend, whose reports run through changed(), which
 * drops repeats and stores the status before calling the handler. Queries read that stored status
 * and not the backend, so it stays Unknown until a report says otherwise.
 */
#include "QVReachability.h"

#include "QVLog.h"

#include <QNetworkInformation>
#include <QObject>

namespace {

// QNetworkInformation, when the platform has a backend for reachability; Unknown otherwise.
class NetworkInformationBackend : public QVReachabilityBackend
{
public:
    void start(std::function<void(int status)> changed) override
    {
        if (!QNetworkInformation::loadBackendByFeatures(QNetworkInformation::Feature::Reachability)) {
            QVLogWarn("网络状态监测不可用：没有可用的后端");
            return;
        }
        QNetworkInformation *information = QNetworkInformation::instance();
        // Both connections have this object as their context, so destroying it in stop()
        // disconnects them.
        m_context = std::make_unique<QObject>();
        const auto report = [information, changed] { changed(statusOf(information)); };
        QObject::connect(information, &QNetworkInformation::reachabilityChanged, m_context.get(), report);
        QObject::connect(information, &QNetworkInformation::transportMediumChanged, m_context.get(), report);
        // The signals tell only of later changes, so the present state is reported once here.
        report();
    }

    void stop() override { m_context.reset(); }

    int status() const override
    {
        QNetworkInformation *information = QNetworkInformation::instance();
        return information ? statusOf(information) : QVReachability::Unknown;
    }

private:
    static int statusOf(QNetworkInformation *information)
    {
        switch (information->reachability()) {
        case QNetworkInformation::Reachability::Online:
            // Any medium but cellular counts as WiFi while online, Ethernet and an unknown medium
            // included.
            return information->transportMedium() == QNetworkInformation::TransportMedium::Cellular
                       ? QVReachability::ReachableViaWWAN
                       : QVReachability::ReachableViaWiFi;
        case QNetworkInformation::Reachability::Disconnected:
        case QNetworkInformation::Reachability::Local:
        case QNetworkInformation::Reachability::Site:
            return QVReachability::NotReachable;
        case QNetworkInformation::Reachability::Unknown:
            break;
        }
        return QVReachability::Unknown;
    }

    std::unique_ptr<QObject> m_context;
};

} // namespace

QVReachability::QVReachability() : m_backend(std::make_unique<NetworkInformationBackend>()) {}

QVReachability &QVReachability::sharedManager()
{
    static QVReachability manager;
    return manager;
}

void QVReachability::setReachabilityStatusChangeBlock(std::function<void(int status)> block)
{
    m_block = std::move(block);
}

void QVReachability::startMonitoring()
{
    if (m_monitoring)
        return;
    // Set before start(), which may report at once: a handler that then calls stopMonitoring()
    // finds the flag up.
    m_monitoring = true;
    m_backend->start([this](int status) { changed(status); });
}

void QVReachability::stopMonitoring()
{
    if (!m_monitoring)
        return;
    m_monitoring = false;
    m_backend->stop();
}

int QVReachability::networkReachabilityStatus() const
{
    return m_status;
}

void QVReachability::setBackend(std::unique_ptr<QVReachabilityBackend> backend)
{
    // stopMonitoring() clears the flag, so it is remembered here to resume with the new backend.
    const bool monitoring = m_monitoring;
    stopMonitoring();
    m_backend = std::move(backend);
    // Forgetting the old status lets the new backend's first known status count as a change, even
    // when it is the same.
    m_status = Unknown;
    if (monitoring)
        startMonitoring();
}

void QVReachability::changed(int status)
{
    if (status == m_status)
        return;
    m_status = status;
    if (m_block)
        m_block(status);
}

void QVFakeReachability::setStatus(int status)
{
    m_status = status;
    if (m_changed)
        m_changed(status);
}
