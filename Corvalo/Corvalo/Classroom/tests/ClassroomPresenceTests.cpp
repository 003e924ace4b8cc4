// Member arrival and departure: the link's thread never waits for a member's record, records
// are applied in arrival order, a departure wins over a pending arrival, and the user's own
// speaking state follows the user's own record.
#include "ClassroomFakes.h"
#include "TimerOrder.h"

#include "Corvalo/Classroom/Session/QVClassroomPresence.h"

#include <thread>

namespace {

class ClassroomPresence : public SessionTest
{
public:
    ClassroomPresence() { checkInDelay = 10s; }

    void SetUp() override
    {
        open();
        presence = std::make_unique<QVClassroomPresence>(session());
    }

    // Delivered from a thread of its own, as the messaging link does.
    void frame(const QString &openID, bool on, const QString &group = u"77"_s)
    {
        std::thread link([&] {
            presence->onlineOrOffline(
                QJsonObject{{u"group"_s, group}, {u"user"_s, QJsonObject{{u"id"_s, openID}}}}, on);
        });
        link.join();
        EXPECT_TRUE(timerorder::passTimers(2ms));
    }

    static QJsonObject record(const QString &openID, qint64 handup = 2)
    {
        return answerWith(
            QJsonObject{{u"openID"_s, openID}, {u"userRole"_s, u"2"_s}, {u"handupState"_s, handup}});
    }

    QStringList liveIDs()
    {
        QStringList ids;
        for (const QVMember &member : app().liveUsers().snapshot())
            ids << member->openID;
        return ids;
    }

    std::unique_ptr<QVClassroomPresence> presence;
};

TEST_F(ClassroomPresence, ArrivalIsAddedOnceItsRecordAnswers)
{
    app().addHandupUsersWithModel(member(u"1003"_s, u"2"_s, u"旧"_s));
    frame(u"1003"_s, true);
    EXPECT_EQ(journal.take(), (QStringList{u"request channelUser 1003"_s}));
    EXPECT_FALSE(liveIDs().contains(u"1003"_s));
    ASSERT_TRUE(requests.answer(u"channelUser 1003"_s, record(u"1003"_s)));
    EXPECT_TRUE(timerorder::passTimers(2ms));
    EXPECT_TRUE(liveIDs().contains(u"1003"_s));
    EXPECT_EQ(app().handupUsers().count(), 0);
    EXPECT_EQ(journal.take(), (QStringList{u"view.updateSpeak"_s, u"view.updateListCount"_s}));

    // Another classroom, or the user itself: nothing at all.
    frame(u"1004"_s, true, u"78"_s);
    frame(kUser, false);
    EXPECT_EQ(journal.take(), QStringList());
    EXPECT_EQ(app().liveUsers().count(), 4);
}

TEST_F(ClassroomPresence, ArrivalsApplyInOrderAndDeparturesWin)
{
    frame(u"1003"_s, true);
    frame(u"1004"_s, true);
    frame(u"1005"_s, true);
    frame(u"1004"_s, false);
    ASSERT_TRUE(requests.answer(u"channelUser 1005"_s, record(u"1005"_s)));
    ASSERT_TRUE(requests.answer(u"channelUser 1004"_s, record(u"1004"_s)));
    EXPECT_TRUE(timerorder::passTimers(2ms));
    // 1003 holds the later ones back.
    EXPECT_FALSE(liveIDs().contains(u"1005"_s));
    EXPECT_EQ(presence->pendingArrivals(), 3);
    ASSERT_TRUE(requests.answer(u"channelUser 1003"_s, record(u"1003"_s)));
    EXPECT_TRUE(timerorder::passTimers(2ms));
    EXPECT_EQ(liveIDs().mid(3), (QStringList{u"1003"_s, u"1005"_s}));
    EXPECT_EQ(presence->pendingArrivals(), 0);

    // Leaving and coming back: the later arrival counts.
    frame(u"1004"_s, true);
    ASSERT_TRUE(requests.answer(u"channelUser 1004"_s, record(u"1004"_s)));
    EXPECT_TRUE(timerorder::passTimers(2ms));
    EXPECT_TRUE(liveIDs().contains(u"1004"_s));

    // A departure leaves all three lists at once, on the link's thread.
    app().addHandupUsersWithModel(app().getUserWithOpenID(kOther, app().liveUsers()));
    app().addSpeakUsersWithModel(app().getUserWithOpenID(kOther, app().liveUsers()));
    journal.take();
    frame(kOther, false);
    EXPECT_FALSE(app().getUserWithOpenID(kOther, app().liveUsers()));
    EXPECT_EQ(app().handupUsers().count() + app().speakUsers().count(), 0);
    EXPECT_EQ(journal.take(), (QStringList{u"view.updateSpeak"_s, u"view.updateListCount"_s}));
}

TEST_F(ClassroomPresence, ALaunchIntoAnotherLessonMovesPresenceToItsChannel)
{
    // A URL launch while in class stores the other lesson's parameters; the window stays.
    app().setNetworkStartupParameters(
        uR"({"openID": 1001, "channelID": 78, "sessionID": "s", "token": "t", "userRole": 2})"_s);
    app().handleLoginAuthJSON();
    journal.take();

    frame(u"1004"_s, true, u"78"_s);
    EXPECT_EQ(journal.take(), (QStringList{u"request channelUser 1004"_s}));
    ASSERT_TRUE(requests.answer(u"channelUser 1004"_s, record(u"1004"_s)));
    EXPECT_TRUE(QTest::qWaitFor([&] { return liveIDs().contains(u"1004"_s); }));
    frame(kOther, false, u"78"_s);
    EXPECT_FALSE(liveIDs().contains(kOther));

    // The lesson left behind no longer counts, nor does the user in the new one.
    journal.take();
    frame(u"1005"_s, true, u"77"_s);
    frame(kUser, false, u"78"_s);
    EXPECT_EQ(journal.take(), QStringList());
    EXPECT_TRUE(liveIDs().contains(kUser));
}

TEST_F(ClassroomPresence, FailedRecordAddsNobodyAndStillRedraws)
{
    frame(u"1003"_s, true);
    ASSERT_TRUE(requests.fail(u"channelUser 1003"_s));
    EXPECT_TRUE(timerorder::passTimers(2ms));
    EXPECT_FALSE(liveIDs().contains(u"1003"_s));
    EXPECT_EQ(journal.take(),
              (QStringList{u"request channelUser 1003"_s, u"view.updateSpeak"_s, u"view.updateListCount"_s}));
}

TEST_F(ClassroomPresence, RaisedHandRereadsTheListsAndKeepsTheUsersOwnState)
{
    struct Row
    {
        qint64 banState, micState, speakType;
    };
    for (const Row &row : {Row{1, 2, 6}, Row{2, 2, 5}, Row{2, 1, 4}}) {
        SCOPED_TRACE(row.speakType);
        app().setSpeakType(row.banState == 1 ? 6 : 4);
        journal.take();
        frame(u"1003"_s, true);
        ASSERT_TRUE(requests.answer(u"channelUser 1003"_s, record(u"1003"_s, 1)));
        EXPECT_TRUE(timerorder::passTimers(2ms));
        EXPECT_EQ(requests.waiting(u"handupUsers"_s), 1);
        EXPECT_EQ(requests.waiting(u"speakUsers"_s), 1);
        auto me = member(kUser, u"2"_s, u"小明"_s);
        me->banState = row.banState;
        me->micState = row.micState;
        ASSERT_TRUE(requests.answer(u"handupUsers"_s, usersAnswer({member(u"1003"_s, u"2"_s, u"新"_s)})));
        EXPECT_EQ(journal.take().filter(u"view."_s), QStringList());
        ASSERT_TRUE(
            requests.answer(u"speakUsers"_s, usersAnswer({member(kTeacher, u"1"_s, u"王老师"_s), me})));
        EXPECT_EQ(app().speakType(), row.speakType);
        EXPECT_EQ(app().speakUsers().count(), 2);
        EXPECT_EQ(app().handupUsers().count(), 1);
        EXPECT_EQ(journal.take().filter(u"view."_s),
                  (QStringList{u"view.updateSpeak"_s, u"view.updateListCount"_s}));
    }
    // A failed re-read keeps the list and still redraws once both have ended.
    frame(u"1006"_s, true);
    ASSERT_TRUE(requests.answer(u"channelUser 1006"_s, record(u"1006"_s, 1)));
    ASSERT_TRUE(requests.fail(u"handupUsers"_s));
    ASSERT_TRUE(requests.answer(u"speakUsers"_s, answerWith(QJsonObject(), false)));
    EXPECT_EQ(app().handupUsers().count(), 1);
    EXPECT_EQ(journal.take().filter(u"view."_s),
              (QStringList{u"view.updateSpeak"_s, u"view.updateListCount"_s}));
}

} // namespace
