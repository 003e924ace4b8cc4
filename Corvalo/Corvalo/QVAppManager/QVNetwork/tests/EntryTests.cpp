// Classroom entry requests and the grouped entry requests against the stand-in school.
#include "SchoolFixture.h"

#include "Corvalo/Models/QVChannelModel.h"
#include "Corvalo/Models/QVUserInfoModel.h"

#include <QJsonArray>

using namespace Qt::StringLiterals;
using school::Fault;

namespace {

// The five routes that an entry asks in these tests, written as the school's templates because
// faults and recorded requests are looked up by them. The stream request is left out, as a joined
// lesson does not send it.
const QStringList kEntryRoutes = {
    u"/rest/v1/channel/user/{openId}"_s, u"/rest/v1/channel/{id}"_s, u"/rest/v1/channel/liveUsers/{id}"_s,
    u"/rest/v1/channel/handupUsers/{id}"_s, u"/rest/v1/channel/speakUsers/{id}"_s};

class Entry : public SchoolTest
{
protected:
    // Runs the grouped entry requests; returns how often the completion ran, and where.
    std::pair<int, bool> runEntry()
    {
        int calls = 0;
        bool onMain = true;
        QString text;
        QVNetwork::networkRequestSuccess([&](const QString &result) {
            ++calls;
            // Once one call has come from another thread, &= keeps the flag false, whatever later
            // calls do.
            onMain &= isMainThread();
            text = result;
        });
        EXPECT_TRUE(waitFor([&] { return calls > 0; }, 8000));
        // The first completion ends the wait above; waiting on for a marker request gives a
        // second, unwanted completion the time to be counted.
        EXPECT_TRUE(waitForEarlierRequests());
        EXPECT_EQ(text, u"OK"_s);
        return {calls, onMain};
    }

    QStringList openIDs(QVMemberList &list)
    {
        QStringList ids;
        for (const QVMember &member : list.snapshot())
            ids << member->openID;
        return ids;
    }

    // Puts one member into each list, with ids 99, 98 and 97 that the lists expected from the
    // school do not hold. A list that still shows its id was kept, one without it was replaced by
    // an answer.
    void seedLists()
    {
        m_app->addLiveUsersWithModel(
            QVChannelUserModel::fromJson(QJsonObject{{u"openID"_s, u"99"_s}, {u"userRole"_s, u"2"_s}}));
        m_app->addHandupUsersWithModel(
            QVChannelUserModel::fromJson(QJsonObject{{u"openID"_s, u"98"_s}, {u"userRole"_s, u"2"_s}}));
        m_app->addSpeakUsersWithModel(
            QVChannelUserModel::fromJson(QJsonObject{{u"openID"_s, u"97"_s}, {u"userRole"_s, u"2"_s}}));
    }
};

TEST_F(Entry, AllRequestsSucceedAndFillTheState)
{
    enter(u"10001"_s, u"5001"_s);
    seedLists();
    // The user is among the speakers: the speaking state becomes 5 before the member is added.
    QJsonObject fixtures = m_school->fixtures();
    // Qt's JSON containers are values, so changing speakers leaves channel, channels and fixtures
    // as they were. Each level is therefore written back into the one above, from the innermost
    // outwards.
    QJsonArray channels = fixtures.value(u"channels"_s).toArray();
    QJsonObject channel = channels[0].toObject();
    QJsonArray speakers = channel.value(u"speakUsers"_s).toArray();
    // Entry 1 of the live users is 10001, the signed-in user, as the order expected below shows:
    // 20001, 10001, 10002.
    speakers.append(channel.value(u"liveUsers"_s).toArray()[1]);
    channel.insert(u"speakUsers"_s, speakers);
    channels[0] = channel;
    fixtures.insert(u"channels"_s, channels);
    m_school->setFixtures(fixtures);

    const auto [calls, onMain] = runEntry();
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(onMain);
    ASSERT_TRUE(m_app->userInfo());
    EXPECT_EQ(m_app->userInfo()->openId, u"10001"_s);
    ASSERT_TRUE(m_app->channelInfo());
    EXPECT_EQ(m_app->channelInfo()->name, u"日语初级 第3课"_s);
    // The seeded 99 is gone: a successful answer replaces the list instead of adding to it.
    EXPECT_EQ(openIDs(m_app->liveUsers()), (QStringList{u"20001"_s, u"10001"_s, u"10002"_s}));
    EXPECT_EQ(openIDs(m_app->handupUsers()), QStringList{u"10002"_s});
    EXPECT_EQ(openIDs(m_app->speakUsers()), (QStringList{u"20001"_s, u"10001"_s}));
    EXPECT_EQ(m_app->speakType(), 5);
    // A joined lesson asks for no stream.
    EXPECT_TRUE(m_school->requests(u"/rest/v1/app/channelAuth/getBroadcastStreamUrl"_s).isEmpty());
    for (const QString &route : kEntryRoutes) {
        const auto recorded = m_school->requests(route);
        ASSERT_EQ(recorded.size(), 1) << route.toStdString();
        EXPECT_EQ(recorded[0].value(u"sessionID"_s), u"sess-10001"_s);
        EXPECT_EQ(recorded[0].value(u"openID"_s), u"10001"_s);
    }
}

// Two of the five requests fail in different ways. The lists they would fill keep their seeded 98
// and 97, while the live list is replaced by its three members.
TEST_F(Entry, OneFailureKeepsThatListAndStillCompletesOnce)
{
    enter(u"10001"_s, u"5001"_s);
    seedLists();
    m_school->setFault(u"/rest/v1/channel/handupUsers/{id}"_s, Fault{Fault::Kind::ServerError});
    m_school->setFault(u"/rest/v1/channel/speakUsers/{id}"_s, Fault{Fault::Kind::Refuse});
    const auto [calls, onMain] = runEntry();
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(onMain);
    EXPECT_EQ(openIDs(m_app->handupUsers()), QStringList{u"98"_s});
    EXPECT_EQ(openIDs(m_app->speakUsers()), QStringList{u"97"_s});
    EXPECT_EQ(m_app->liveUsers().count(), 3);
    EXPECT_NE(m_app->speakType(), 5);
}

TEST_F(Entry, AllFailingStillCompletesOnce)
{
    enter(u"10001"_s, u"5001"_s);
    seedLists();
    // Of the five routes just the liveUsers one contains "live", so it gets Drop and the other
    // four get Garbage.
    for (const QString &route : kEntryRoutes)
        m_school->setFault(route,
                           Fault{route.contains(u"live"_s) ? Fault::Kind::Drop : Fault::Kind::Garbage});
    const auto [calls, onMain] = runEntry();
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(onMain);
    EXPECT_FALSE(m_app->userInfo());
    EXPECT_FALSE(m_app->channelInfo());
    EXPECT_EQ(openIDs(m_app->liveUsers()), QStringList{u"99"_s});
    // Qt sends a request again, transparently, when a reused connection closes under it.
    for (const QString &route : kEntryRoutes)
        EXPECT_GE(m_school->requests(route).size(), 1) << route.toStdString();
}

TEST_F(Entry, AWatchedLessonWaitsForItsSixthRequest)
{
    enter(u"10001"_s, u"5002"_s);
    // Holding back the stream answer shows whether the completion waits for it: the clock started
    // before the run must have reached 600 milliseconds, and the address must be set by then.
    m_school->setFault(u"/rest/v1/app/channelAuth/getBroadcastStreamUrl"_s, Fault{Fault::Kind::Delay, 600});
    QElapsedTimer clock;
    clock.start();
    const auto [calls, onMain] = runEntry();
    EXPECT_GE(clock.elapsed(), 600);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(onMain);
    EXPECT_EQ(m_app->broadcastStreamUrl(), u"https://127.0.0.1/live/5002.flv"_s);
    // The requests are read before the second run, which would add another stream request and
    // break the count of one.
    const auto stream = m_school->requests(u"/rest/v1/app/channelAuth/getBroadcastStreamUrl"_s);
    ASSERT_EQ(stream.size(), 1);
    EXPECT_EQ(stream[0].value(u"agreementType"_s), u"1"_s);
    EXPECT_EQ(stream[0].value(u"channelID"_s), u"5002"_s);

    // A failed stream request keeps the address it had.
    m_school->setFault(u"/rest/v1/app/channelAuth/getBroadcastStreamUrl"_s, Fault{Fault::Kind::ServerError});
    m_app->setBroadcastStreamUrl(u"rtmp://kept"_s);
    EXPECT_EQ(runEntry().first, 1);
    EXPECT_EQ(m_app->broadcastStreamUrl(), u"rtmp://kept"_s);
}

// A slash in an id must become %2F, or "../20001" would climb to another path; a "?" must become
// %3F, or "JP/3001?x" would end at 3001 and start a query with x.
TEST_F(Entry, IdsInPathsAreEscapedAsOneSegment)
{
    enter(u"10001"_s, u"5001"_s);
    int answers = 0;
    // Either outcome counts as an answer, since the test looks at the addresses requested and not
    // at what the school says of these ids.
    const auto count = [&answers](const QJsonValue &) { ++answers; };
    const auto fail = [&answers](const QVNetworkError &) { ++answers; };
    QVNetwork::getUserInfoWithOpenID(u"../20001"_s, count, fail);
    QVNetwork::searchClassroomFromCode(u"JP/3001?x"_s, count, fail);
    ASSERT_TRUE(waitFor([&] { return answers == 2; }));
    const auto all = m_school->requests();
    ASSERT_EQ(all.size(), 2);
    QStringList targets;
    // The raw target is cut at its first "?", where the query starts; an escaped one reads %3F and
    // stays in the path.
    for (const auto &request : all)
        targets << QString::fromUtf8(request.target.left(request.target.indexOf('?')));
    EXPECT_TRUE(targets.contains(u"/rest/v1/channel/user/..%2F20001"_s)) << targets.join(u' ').toStdString();
    EXPECT_TRUE(targets.contains(u"/rest/v1/app/channel/channelDetail/JP%2F3001%3Fx"_s))
        << targets.join(u' ').toStdString();
}

// Three operations share one counter and must raise it to exactly 3. The session refresh takes no
// blocks and is awaited by its arrival at the school, while the search for an empty code must
// neither answer nor send.
TEST_F(Entry, AuthorisationSearchStateAndSessionRefresh)
{
    enter(u"10001"_s, u"5001"_s);
    QJsonValue auth, search, state;
    int blocks = 0;
    const auto failed = [&blocks](const QVNetworkError &) { ++blocks; };
    QVNetwork::loginAuthSuccess(
        [&](const QJsonValue &a) {
            auth = a;
            ++blocks;
        },
        failed);
    QVNetwork::searchClassroomFromCode(
        u"JP3001"_s,
        [&](const QJsonValue &a) {
            search = a;
            ++blocks;
        },
        failed);
    QVNetwork::getUserStateWithChannelID(
        u"5001"_s,
        [&](const QJsonValue &a) {
            state = a;
            ++blocks;
        },
        failed);
    QVNetwork::autoRefreshUserSession();
    QVNetwork::searchClassroomFromCode(
        u""_s, [&](const QJsonValue &) { ++blocks; }, failed);
    ASSERT_TRUE(waitFor([&] { return blocks == 3; }));
    ASSERT_TRUE(waitForRoute(u"/rest/v1/channelAuth/refreshUserSession"_s, 1));
    ASSERT_TRUE(waitForEarlierRequests());
    // Checked again after the marker request, because a late block from the empty search would
    // make it 4.
    EXPECT_EQ(blocks, 3);
    EXPECT_EQ(auth[u"objData"_s][u"userToken"_s].toString(), u"im-10001"_s);
    EXPECT_EQ(auth[u"objData"_s][u"channel"_s][u"channelAuth"_s][u"appID"_s].toString(),
              u"b3c2d9e4f5a60718293a4b5c6d7e8f90"_s);
    EXPECT_EQ(search[u"objData"_s][u"channel"_s][u"id"_s].toInt(), 5001);
    EXPECT_EQ(state[u"objData"_s].toInt(), 1);
    const auto authRequest = m_school->requests(u"/rest/v1/channelAuth"_s).value(0);
    for (const QString &name :
         {u"channelID"_s, u"openID"_s, u"token"_s, u"sessionID"_s, u"clientID"_s, u"userRole"_s})
        EXPECT_TRUE(authRequest.has(name)) << name.toStdString();
    EXPECT_EQ(authRequest.value(u"clientID"_s), m_app->clientID());
    EXPECT_EQ(m_school->requests(u"/rest/v1/channelAuth/refreshUserSession"_s).value(0).value(u"clientID"_s),
              m_app->clientID());
    EXPECT_EQ(m_school->requests(u"/rest/v1/app/channel/channelDetail/{code}"_s).size(), 1);
}

} // namespace
