/*
 * Checks the hand-over of URLs between processes, the rule of one listener per socket name and the
 * search for a URL among program arguments. The hand-over test starts a real second process
 * against a channel in this one. Each test that uses a socket takes a fresh random name, so runs
 * do not meet each other or a running program.
 */
#include "Platform/URLEvents/URLEventChannel.h"

#include <QLocalServer>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>
#include <QUuid>

#include <gtest/gtest.h>

namespace {

QString uniqueName()
{
    return QStringLiteral("corvalo-test-") + QUuid::createUuid().toString(QUuid::Id128);
}

TEST(URLEventChannel, SecondProcessHandsItsUrlOverOnce)
{
    const QString name = uniqueName();
    URLEventChannel first(name);
    ASSERT_TRUE(first.listen());
    QSignalSpy received(&first, &URLEventChannel::urlReceived);

    // The two URLs differ only in their number, 1 and 2, so a repeated or swapped delivery shows
    // in the comparisons at the end.
    const QString url = QStringLiteral("corvalo:%7B%22openID%22%3A1%7D");
    const QString laterUrl = QStringLiteral("corvalo:%7B%22openID%22%3A2%7D");
    for (const QString &handedOver : {url, laterUrl}) {
        QProcess second;
        second.start(QStringLiteral(URL_EVENT_SENDER), {name, handedOver});
        ASSERT_TRUE(second.waitForStarted());
        // The first instance serves the connection from its event loop while the second waits.
        ASSERT_TRUE(received.wait(30000));
        ASSERT_TRUE(second.waitForFinished(30000));
        EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(second.exitCode(), 0);
    }
    // The later hand-over arrived after anything more the first could have brought.
    ASSERT_EQ(received.size(), 2);
    EXPECT_EQ(received.at(0).first().toString(), url);
    EXPECT_EQ(received.at(1).first().toString(), laterUrl);
}

TEST(URLEventChannel, OnlyOneInstanceListens)
{
    const QString name = uniqueName();
    URLEventChannel first(name);
    ASSERT_TRUE(first.listen());
    URLEventChannel second(name);
    // The probe inside listen() connects although the first channel runs no event loop here: the
    // system completes the connection from the listen queue.
    EXPECT_FALSE(second.listen());
}

TEST(URLEventChannel, NobodyListeningMeansNoHandOver)
{
    URLEventChannel lonely(uniqueName());
    // No socket carries this name, so connecting fails and false comes back with nothing sent.
    EXPECT_FALSE(lonely.sendToRunningInstance(QStringLiteral("corvalo:x"), 300));
}

TEST(URLEventChannel, UrlArgumentIsFoundByScheme)
{
    const QStringList arguments{QStringLiteral("/usr/bin/Corvalo"), QStringLiteral("--flag"),
                                QStringLiteral("Corvalo:abc%3D"), QStringLiteral("other:1")};
    // The scheme is matched without regard to case, but the argument comes back as typed, with its
    // capital C.
    EXPECT_EQ(URLEventChannel::urlArgument(arguments, QStringLiteral("corvalo")),
              QStringLiteral("Corvalo:abc%3D"));
    EXPECT_EQ(URLEventChannel::urlArgument(arguments, QStringLiteral("missing")), QString());
    // The search starts at index 1, so a program name that looks like a URL is passed over.
    EXPECT_EQ(
        URLEventChannel::urlArgument({QStringLiteral("corvalo:as-program-name")}, QStringLiteral("corvalo")),
        QString());
}

} // namespace
