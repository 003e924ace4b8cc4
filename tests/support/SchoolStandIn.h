// The stand-in school's HTTP services on one loopback address, with a fresh test CA that the client
// trusts through the configuration's test-only setting, and a QVApp in the same temporary folder.
// Free of any test framework: the school tests' fixture and the benchmarks both start it.
#pragma once

#include "Corvalo/QVAppManager/QVApp/QVApp.h"
#include "Corvalo/QVAppManager/QVConfig/QVConfig.h"
#include "Corvalo/QVAppManager/QVNetwork/QVNetwork.h"
#include "Corvalo/QVAppManager/QVTimings/QVTimings.h"
#include "Platform/MachineProfile/MachineProfile.h"
#include "School.h"

#include <QCoreApplication>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <functional>
#include <memory>

inline const QString kShippedConfig = QStringLiteral(CORVALO_SOURCE_DIR "/config/school.json");

// Main thread.
class SchoolStandIn
{
protected:
    // Starts the school on `address`; empty once it runs, otherwise what failed.
    QString startSchool(const QString &address)
    {
        if (!m_dir.isValid())
            return QStringLiteral("no temporary folder");
        QString error;
        auto ca = school::SchoolCA::ensure(m_dir.filePath(QStringLiteral("ca/ca.pem")), &error);
        if (!ca)
            return error;
        auto settings = school::SchoolSettings::fromConfigFile(kShippedConfig, &error);
        if (!settings)
            return error;
        settings->liveAccessKeyId = QStringLiteral("LTAIstandin00001");
        settings->liveAccessKeySecret = QStringLiteral("standinSecret0000000000000001");
        m_school = std::make_unique<school::School>(*settings, *ca);

        m_address = address;
        const auto httpsPort = m_school->listen(QHostAddress(m_address), 0, true, &error);
        if (!httpsPort)
            return error;
        const auto httpPort = m_school->listen(QHostAddress(m_address), 0, false, &error);
        if (!httpPort)
            return error;
        m_https = QStringLiteral("%1:%2").arg(m_address).arg(*httpsPort);
        m_http = QStringLiteral("%1:%2").arg(m_address).arg(*httpPort);

        auto config = QVConfig::fromFile(kShippedConfig, &error);
        if (!config)
            return error;
        QVConfig moved = config->withValue(QStringLiteral("testCAPath"), ca->certificatePath());
        for (const QString &environment : QVConfig::environments()) {
            for (const QString &host : moved.hostNames(environment)) {
                const bool bare = !moved.host(environment, host).contains(u':');
                const bool plain = host == QStringLiteral("mediaHost");
                moved = moved.withHost(environment, host, bare ? m_address : plain ? m_http : m_https);
            }
        }
        for (const QString &host : moved.fixedHostNames())
            moved = moved.withFixedHost(host, m_https);
        m_config = std::make_shared<const QVConfig>(moved);
        QVConfig::setCurrent(m_config);

        QDir(m_dir.path()).mkpath(QStringLiteral("machine/etc"));
        QDir(m_dir.path()).mkpath(QStringLiteral("machine/proc"));
        QVApp::Setup setup;
        setup.cachesRoot = m_dir.filePath(QStringLiteral("Caches"));
        setup.moviesRoot = m_dir.filePath(QStringLiteral("Movies"));
        setup.settingsFile = m_dir.filePath(QStringLiteral("defaults.ini"));
        setup.machine = std::make_shared<MachineProfile>(m_dir.filePath(QStringLiteral("machine")));
        m_app = std::make_unique<QVApp>(setup);
        QVNetwork::setApp(m_app.get());
        return {};
    }

    void stopSchool()
    {
        QVNetwork::setApp(nullptr);
        QVConfig::setCurrent(nullptr);
        QVTimings::reset();
    }

    // The launch parameters of a classroom visit, as the timetable page hands them over.
    void enter(const QString &openID, const QString &channelID)
    {
        const QJsonObject user = fixtureUser(openID);
        const QJsonObject launch{{QStringLiteral("openID"), openID.toLongLong()},
                                 {QStringLiteral("channelID"), channelID.toLongLong()},
                                 {QStringLiteral("sessionID"), user.value(QStringLiteral("sessionID"))},
                                 {QStringLiteral("token"), user.value(QStringLiteral("token"))},
                                 {QStringLiteral("userRole"), 2}};
        m_app->setNetworkStartupParameters(
            QString::fromUtf8(QJsonDocument(launch).toJson(QJsonDocument::Compact)));
        m_app->handleLoginAuthJSON();
    }

    QJsonObject fixtureUser(const QString &openID) const
    {
        for (const QJsonValue &user : m_school->fixtures().value(QStringLiteral("users")).toArray()) {
            if (user.toObject().value(QStringLiteral("openId")).toString() == openID)
                return user.toObject();
        }
        return {};
    }

    // Waits, turning the main event loop, until done() holds. The time is only a ceiling for a
    // condition that should come, high enough that a slow, loaded machine does not reach it.
    static bool waitFor(const std::function<bool()> &done, int timeoutMs = 30000)
    {
        return QTest::qWaitFor(done, timeoutMs);
    }

    // Waits, turning the main event loop, until the school has seen route count times.
    bool waitForRoute(const QString &route, int count) const
    {
        return waitFor([&] { return m_school->requests(route).size() >= count; });
    }

    // Sends one more request, to the version route, and waits for its answer: the client sends in
    // order, so anything it sent before has reached the school and been answered by then.
    static bool waitForEarlierRequests()
    {
        auto answered = std::make_shared<bool>(false);
        QVNetwork::updateWithSuccess([answered](const QJsonValue &) { *answered = true; },
                                     [answered](const QVNetworkError &) { *answered = true; });
        return waitFor([answered] { return *answered; });
    }

    static bool isMainThread() { return QThread::currentThread() == qApp->thread(); }

    QTemporaryDir m_dir;
    std::unique_ptr<school::School> m_school;
    QString m_address, m_https, m_http;
    std::shared_ptr<const QVConfig> m_config;
    std::unique_ptr<QVApp> m_app;
};
