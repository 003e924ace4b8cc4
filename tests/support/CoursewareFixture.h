// The courseware views against the stand-in school: its HTTPS services for the signed addresses and
// plain downloads, and its courseware host for packages and start pages, each test on its own
// loopback address. The shared state object keeps its caches in a folder of this test binary.
#pragma once

#include "CoursewareHost.h"
#include "CoursewarePackages.h"
#include "School.h"

#include "Corvalo/CustomView/QVCoursewarePackages/QVCoursewarePackages.h"
#include "Corvalo/CustomView/QVURLProtocol/QVURLProtocol.h"
#include "Corvalo/QVAppManager/QVApp/QVApp.h"
#include "Corvalo/QVAppManager/QVConfig/QVConfig.h"

#include <QDir>
#include <QDirIterator>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

// Runs courseware tests against an HTTPS school and a courseware host that share one loopback
// address and one test CA. The suite's set-up moves the cache and config folders to a temporary
// home. SetUp then starts both servers, rewrites the shipped config so that its host names lead to
// them, empties the shared QVApp and enters a student. The app object and the current config
// outlast a single test, so SetUp clears the app's leftovers and TearDown takes the config back
// out.
inline const QString kShippedConfig = QStringLiteral(CORVALO_SOURCE_DIR "/config/school.json");

class CoursewareTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // Before the shared state object is first made: it fixes its caches folder then.
        static QTemporaryDir home;
        // The test framework calls this before it constructs the first fixture, whose m_packages
        // member already asks for the shared app. Setting the variables in SetUp would be too
        // late.
        qputenv("XDG_CACHE_HOME", home.filePath(QStringLiteral("cache")).toUtf8());
        qputenv("XDG_CONFIG_HOME", home.filePath(QStringLiteral("config")).toUtf8());
        s_home = home.path();
    }

    // The ASSERT macros return from the function on failure, which a constructor does not allow,
    // so the servers start here.
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        QString error;
        auto ca = school::SchoolCA::ensure(m_dir.filePath(QStringLiteral("ca/ca.pem")), &error);
        ASSERT_TRUE(ca) << error.toStdString();
        auto settings = school::SchoolSettings::fromConfigFile(kShippedConfig, &error);
        ASSERT_TRUE(settings) << error.toStdString();
        m_school = std::make_unique<school::School>(*settings, *ca);
        m_host = std::make_unique<school::CoursewareHost>(*ca);

        const auto *info = ::testing::UnitTest::GetInstance()->current_test_info();
        // Both parts fall between 1 and 250, which avoids 0 and 255. A hash of 4660 gives 18 + 1
        // and 160 + 1, so the address is 127.9.19.161. The same test gets the same address on each
        // run.
        const uint hash = qHash(QByteArray(info->name())) ^ qHash(QByteArray(info->test_suite_name()));
        m_address = QStringLiteral("127.9.%1.%2").arg(1 + (hash >> 8) % 250).arg(1 + hash % 250);
        // Port 0 lets the system pick a free one, so two tests whose names hash to one address can
        // still listen side by side.
        const auto httpsPort = m_school->listen(QHostAddress(m_address), 0, true, &error);
        ASSERT_TRUE(httpsPort) << error.toStdString();
        const auto hostPort = m_host->listen(QHostAddress(m_address), 0, &error);
        ASSERT_TRUE(hostPort) << error.toStdString();
        m_https = QStringLiteral("%1:%2").arg(m_address).arg(*httpsPort);
        m_cdn = QStringLiteral("https://%1:%2").arg(m_address).arg(*hostPort);

        auto config = QVConfig::fromFile(kShippedConfig, &error);
        ASSERT_TRUE(config) << error.toStdString();
        // withValue() hands back a changed config, hence the chaining and the reassignments below.
        QVConfig moved = config->withValue(QStringLiteral("testCAPath"), ca->certificatePath())
                             .withValue(QStringLiteral("coursewareHosts"), QJsonArray{m_address});
        for (const QString &environment : QVConfig::environments()) {
            for (const QString &host : moved.hostNames(environment)) {
                const bool bare = !moved.host(environment, host).contains(u':');
                moved = moved.withHost(environment, host, bare ? m_address : m_https);
            }
        }
        for (const QString &host : moved.fixedHostNames())
            moved = moved.withFixedHost(host, m_https);
        QVConfig::setCurrent(std::make_shared<const QVConfig>(moved));

        QVApp &app = QVApp::sharedApp();
        // The shared app keeps its caches folder, its zips and its courseware ID from test to
        // test. Left in place, an earlier test's package could be found instead of downloaded.
        QDir(app.cachesPath()).removeRecursively();
        QDir().mkpath(app.cachesPath());
        app.zips().clear();
        app.setCoursewareID(QString());
        app.setCoursewareURL(QString());
        enter(QStringLiteral("10001"), 2);
    }

    // The config names ports of servers that go with this fixture.
    void TearDown() override { QVConfig::setCurrent(nullptr); }

    // A student (role 2) or the teacher (role 1) in the fixture channel.
    void enter(const QString &openID, int role)
    {
        // An openID that the fixtures do not list leaves this empty. QJsonObject drops undefined
        // values, so the launch parameters then carry neither sessionID nor token.
        QJsonObject user;
        for (const QJsonValue &value : m_school->fixtures().value(QStringLiteral("users")).toArray()) {
            if (value.toObject().value(QStringLiteral("openId")).toString() == openID)
                user = value.toObject();
        }
        const QJsonObject launch{{QStringLiteral("openID"), openID.toLongLong()},
                                 {QStringLiteral("channelID"), 30001},
                                 {QStringLiteral("sessionID"), user.value(QStringLiteral("sessionID"))},
                                 {QStringLiteral("token"), user.value(QStringLiteral("token"))},
                                 {QStringLiteral("userRole"), role}};
        QVApp &app = QVApp::sharedApp();
        app.setNetworkStartupParameters(
            QString::fromUtf8(QJsonDocument(launch).toJson(QJsonDocument::Compact)));
        app.handleLoginAuthJSON();
    }

    // Every file below folder, relative to it, sorted.
    static QStringList filesBelow(const QString &folder)
    {
        QStringList files;
        QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
        while (it.hasNext())
            files.append(QDir(folder).relativeFilePath(it.next()));
        // QDirIterator promises no order, so the sort is what lets tests compare whole lists.
        files.sort();
        return files;
    }

    static bool waitFor(const std::function<bool()> &done, int timeoutMs = 10000)
    {
        // Keeps the event loop running while it waits, so network replies and timers on this
        // thread still arrive. Returns false once the time is up.
        return QTest::qWaitFor(done, timeoutMs);
    }

    static inline QString s_home;
    QTemporaryDir m_dir;
    // The package service both views of a test share.
    QVCoursewarePackages m_packages{QVApp::sharedApp()};
    std::unique_ptr<school::School> m_school;
    std::unique_ptr<school::CoursewareHost> m_host;
    // The first two carry no scheme, as the config's host entries expect, while m_cdn is a full
    // https address to put in front of a path.
    QString m_address, m_https, m_cdn;
};
