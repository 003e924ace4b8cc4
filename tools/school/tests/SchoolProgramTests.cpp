// The corvalo-school program started as a child process on a loopback address of its own.
#include <QEventLoop>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

TEST(SchoolProgram, ServesTheConfiguredHostsOnTheGivenAddress)
{
    QTemporaryDir dir;
    const QString caPath = dir.filePath(u"ca/ca.pem"_s);
    QProcess school;
    school.start(QStringLiteral(CORVALO_SCHOOL_PROGRAM),
                 {u"--config"_s, QStringLiteral(CORVALO_SOURCE_DIR "/config/school.json"), u"--ca"_s, caPath,
                  u"--address"_s, u"127.6.251.7"_s});
    ASSERT_TRUE(school.waitForStarted(5000));
    QByteArray output;
    // The output arrives in pieces, so it is collected until the text about the test CA appears or
    // 5 seconds pass with nothing new. The addresses are then looked for in what was gathered.
    while (!output.contains("test CA") && school.waitForReadyRead(5000))
        output += school.readAllStandardOutput();
    ASSERT_TRUE(output.contains("https://127.6.251.7:44300")) << output.toStdString();
    EXPECT_TRUE(output.contains("http://127.6.251.7:12000")) << output.toStdString();
    // The default address must not show up once another is given, or a listener would have ignored
    // the option.
    EXPECT_FALSE(output.contains("127.0.0.1")) << output.toStdString();

    QSslConfiguration ssl = QSslConfiguration::defaultConfiguration();
    // With no other CA accepted, a good answer also shows that the server's certificate comes from
    // this CA and is valid for the address.
    ssl.setCaCertificates(QSslCertificate::fromPath(caPath));
    QNetworkRequest request(QUrl(u"https://127.6.251.7:44300/geoip"_s));
    request.setSslConfiguration(ssl);
    QNetworkAccessManager manager;
    QNetworkReply *reply = manager.get(request);
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // Ends the wait if no answer comes. An unfinished reply still reports NoError, so in that case
    // it is the check for a non-empty "ip" that fails.
    QTimer::singleShot(5000, &loop, &QEventLoop::quit);
    loop.exec();
    EXPECT_EQ(reply->error(), QNetworkReply::NoError) << reply->errorString().toStdString();
    EXPECT_FALSE(QJsonDocument::fromJson(reply->readAll()).object().value(u"ip"_s).toString().isEmpty());
    delete reply;

    // On Unix this sends SIGTERM, and the program has to end by itself within the 5 seconds.
    school.terminate();
    EXPECT_TRUE(school.waitForFinished(5000));
}

} // namespace
