// The classroom session over fakes: its rules, life cycle, delayed steps, join result, leaving,
// restarting and the connection mask.
#include "ClassroomFakes.h"
#include "TimerOrder.h"

#include "Corvalo/Classroom/Session/QVClassroomRules.h"
#include "Corvalo/Messages/PPTModel.h"

#include <QDir>
#include <QFile>
#include <QThreadPool>
#include <QTimeZone>

namespace {

// Each row goes through two separate rules. speakingUnavailable decides from lesson type, lesson
// state and mode whether the button is shut, and speakButtonLook then turns the resulting type
// into a title and picture. The look is given no lesson, so the caller has to combine the two.
TEST(ClassroomRules, SpeakButtonFollowsSpeakTypeAndTheLesson)
{
    struct Row
    {
        qint64 liveType, liveState;
        QString mode;
        qint64 speakType, serial;
        QString title, image;
        qint64 shownType;
    };
    // The serial shows up in the title for type 3: serial 2 gives 第2位. Types 2 and 7 share the
    // look that -1 gets, but they keep their own number in shownType because speaking is not
    // unavailable for them.
    const Row rows[] = {
        {1, 2, u"1"_s, 1, 1, u"可举手"_s, u"可举手"_s, 1},
        {1, 2, u"2"_s, 3, 2, u"第2位"_s, u"正在举手"_s, 3},
        {1, 2, u"1"_s, 4, 1, u"正在上麦"_s, u"上麦按钮Gif"_s, 4},
        {1, 2, u"2"_s, 5, 1, u"正在上麦"_s, u"正在上麦未打开"_s, 5},
        {1, 2, u"1"_s, 6, 1, u"老师禁麦"_s, u"禁麦"_s, 6},
        {1, 2, u"1"_s, 2, 1, u"禁止举手"_s, u"禁止举手"_s, 2},
        {1, 2, u"1"_s, 7, 1, u"禁止举手"_s, u"禁止举手"_s, 7},
        // Speaking unavailable: a watched lesson, the closed mode, a lesson not live.
        {2, 2, u"1"_s, 4, 1, u"禁止举手"_s, u"禁止举手"_s, -1},
        {1, 2, u"3"_s, 1, 1, u"禁止举手"_s, u"禁止举手"_s, -1},
        {1, 3, u"1"_s, 3, 1, u"禁止举手"_s, u"禁止举手"_s, -1},
        {1, 1, u"2"_s, 1, 1, u"禁止举手"_s, u"禁止举手"_s, -1},
    };
    for (const Row &row : rows) {
        const bool unavailable = QVClassroomRules::speakingUnavailable(row.liveType, row.liveState, row.mode);
        // The replacement by -1 has to come before the look is asked for. In the row with live
        // state 3 and speak type 3, passing the raw type would give a place in the queue, while -1
        // gives 禁止举手.
        const qint64 shown = unavailable ? -1 : row.speakType;
        const auto look = QVClassroomRules::speakButtonLook(shown, row.serial);
        EXPECT_EQ(shown, row.shownType) << row.speakType;
        EXPECT_EQ(look.title, row.title) << row.speakType << " mode " << row.mode.toStdString();
        EXPECT_EQ(look.image, row.image) << row.speakType;
        // Animation is judged on the shown type. The watched lesson row has speak type 4 but is
        // shown as -1, so it must stand still.
        EXPECT_EQ(look.animated, shown == 4);
    }
}

// The switch puts the current state first and the choices after it. The test also covers three
// small rules that round or cut numbers and compare times, where the edge values matter more than
// the ordinary ones.
TEST(ClassroomRules, ModeSwitchItemsAndDelayRounding)
{
    EXPECT_EQ(QVClassroomRules::modeSwitchLook(2, u"1"_s).items,
              (QStringList{u"音频发言中"_s, u"关闭发言"_s, u"视频发言"_s}));
    EXPECT_EQ(QVClassroomRules::modeSwitchLook(2, u"2"_s).items,
              (QStringList{u"视频发言中"_s, u"关闭发言"_s, u"音频发言"_s}));
    const QStringList closed{u"开启发言"_s, u"音频发言"_s, u"视频发言"_s};
    EXPECT_EQ(QVClassroomRules::modeSwitchLook(2, u"3"_s).items, closed);
    EXPECT_TRUE(QVClassroomRules::modeSwitchLook(2, u"3"_s).clickable);
    // Being clickable takes both a lesson in state 2 and a known mode. State 3 with the valid mode
    // 1 fails the first condition, and the unknown mode 7 in state 2 fails the second.
    EXPECT_FALSE(QVClassroomRules::modeSwitchLook(3, u"1"_s).clickable);
    EXPECT_FALSE(QVClassroomRules::modeSwitchLook(2, u"7"_s).clickable);

    // Delays are rounded to the nearest whole number and then raised to at least 1, so 0.4 and
    // -0.4 both round to 0 and show 1. Exactly -1 is kept as it is and is not raised.
    const std::pair<double, qint64> delays[] = {{0.4, 1}, {0.5, 1},     {1.5, 2}, {-1, -1},
                                                {0, 1},   {249.5, 250}, {-0.4, 1}};
    for (const auto &[delay, shown] : delays)
        EXPECT_EQ(QVClassroomRules::shownDelay(delay), shown) << delay;

    const QDateTime start(QDate(2026, 1, 1), QTime(12, 0));
    // Days are cut to whole ones: 59 days and 86399 seconds is one second short of 60 and counts
    // as 59. A span of -86399 seconds gives 0, so the cut goes toward zero and not down to -1.
    EXPECT_EQ(QVClassroomRules::compareTimeForDays(start, start.addSecs(59 * 86400 + 86399)), 59);
    EXPECT_EQ(QVClassroomRules::compareTimeForDays(start, start.addDays(60)), 60);
    EXPECT_EQ(QVClassroomRules::compareTimeForDays(start, start.addSecs(-86399)), 0);

    // The present moment carries a fixed offset of eight hours, so the result does not hang on the
    // time zone of the machine. At 10:00 an end at 09:59 has passed and one at 10:01 has not; a
    // date that cannot be read counts as not ended.
    const QDateTime now = QDateTime(QDate(2026, 3, 2), QTime(10, 0), QTimeZone(8 * 3600));
    EXPECT_TRUE(QVClassroomRules::compareEndClassTime(u"2026-03-02"_s, u"09:59"_s, now));
    EXPECT_FALSE(QVClassroomRules::compareEndClassTime(u"2026-03-02"_s, u"10:01"_s, now));
    EXPECT_FALSE(QVClassroomRules::compareEndClassTime(u"bad"_s, u"10:01"_s, now));
}

using ClassroomSession = SessionTest;

// The teacher belongs in slot 1, the speaking student in slot 2 and the enlarged user in slot 3.
// Whoever is enlarged leaves their own slot, so nobody is shown twice.
TEST_F(ClassroomSession, SlotsFollowTheEnlargedVideoAndTheKitsCanvas)
{
    struct Row
    {
        qint64 cloudType;
        QString maximized;
        bool speaker;
        QString uid1, uid2, uid3;
    };
    // With the teacher enlarged, slot 1 is empty and slot 3 holds the teacher. With the speaking
    // student enlarged, slot 2 is the empty one. The last row enlarges a user who is not speaking,
    // which empties neither slot 1 nor anyone else's place.
    const Row rows[] = {
        {1, u""_s, false, kTeacher, u""_s, u""_s},    {1, u""_s, true, kTeacher, kOther, u""_s},
        {2, kTeacher, true, u""_s, kOther, kTeacher}, {2, kOther, true, kTeacher, u""_s, kOther},
        {0, kUser, false, kTeacher, u""_s, kUser},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.cloudType);
        channel().cloudType = row.cloudType;
        channel().maximizeUserID = row.maximized;
        // Speakers and slots are kept outside the session that open makes, so both are cleared for
        // each row. Left-over slots would be taken up again instead of being built for the row's
        // cloud type.
        app().speakUsers().removeAll();
        if (row.speaker)
            app().addSpeakUsersWithModel(app().getUserWithOpenID(kOther, app().liveUsers()));
        m_av->videoModels().clear();
        // The false stops before the first appearance. Making the slots belongs to loading, so
        // nothing more is needed here.
        open(false);
        EXPECT_EQ(session().videoModel1()->uid(), row.uid1);
        EXPECT_EQ(session().videoModel2()->uid(), row.uid2);
        EXPECT_EQ(session().videoModel3()->uid(), row.uid3);
        ASSERT_EQ(m_av->videoModels().size(), 3);
        for (const QVVideoSlot &slot : m_av->videoModels()) {
            // The canvas kind follows the kit: thunderboltdynamicmac for cloud type 2 only.
            EXPECT_EQ(bool(slot->thunderCanvas()), row.cloudType == 2) << slot->index;
            EXPECT_EQ(bool(slot->cloudCanvas()), row.cloudType != 2) << slot->index;
        }
        if (row.cloudType == 2)
            EXPECT_EQ(session().videoModel1()->thunderCanvas()->view, &preview1);
        else
            EXPECT_EQ(session().videoModel3()->cloudCanvas()->renderMode, 2);
    }
    // Making the slots again adds no canvas, no render view and no slot.
    channel().cloudType = 1;
    channel().maximizeUserID.clear();
    m_av->videoModels().clear();
    open(false);
    const auto canvas = session().videoModel1()->cloudCanvas();
    // The same views are handed in a second time. The pointer comparison would notice a replaced
    // canvas, and the child count would notice a second render view put into preview1.
    session().makeSlots(&tile1, &preview1, &tile2, &preview2);
    EXPECT_EQ(session().videoModel1()->cloudCanvas(), canvas);
    EXPECT_EQ(preview1.findChildren<CloudRtcRenderView *>().size(), 1);
    EXPECT_EQ(m_av->videoModels().size(), 3);
}

// The join result connects the whiteboard first and then treats the two roles differently. A
// student (role 2) of speak type 4 or 6 gets a muted role and no volumes, while a teacher (role 1)
// gets the volumes in every row here, with a role call added unless their own microphone state is
// 2.
TEST_F(ClassroomSession, JoinResultSetsRolesVolumesAndButtons)
{
    struct Row
    {
        QString role;
        qint64 ownMic; // 0: the user is not in the live list
        qint64 speakType;
        qint64 playout;
        QStringList calls;
        bool volumes; // the buttons became available
        bool speakerMuted, micMuted;
    };
    // speakerMuted follows a playout volume of 0. micMuted comes from two sources: the user's own
    // microphone state 2, or a student whose speak type is 4 or 6. The second row has both volume
    // 0 and microphone state 2, so both buttons are muted although the volumes are available.
    const Row rows[] = {
        {u"2"_s, 1, 1, 25, {u"ppt.connect"_s, u"av.playout 25"_s, u"av.recording 25"_s}, true, false, false},
        {u"2"_s, 2, 1, 0, {u"ppt.connect"_s, u"av.playout 0"_s, u"av.recording 25"_s}, true, true, true},
        {u"2"_s, 1, 4, 25, {u"ppt.connect"_s, u"av.role 0 muted"_s}, false, false, true},
        {u"2"_s, 1, 6, 25, {u"ppt.connect"_s, u"av.role 0 muted"_s}, false, false, true},
        {u"1"_s,
         1,
         1,
         40,
         {u"ppt.connect"_s, u"av.role 0 muted"_s, u"av.playout 40"_s, u"av.recording 25"_s},
         true,
         false,
         false},
        {u"1"_s,
         0,
         4,
         25,
         {u"ppt.connect"_s, u"av.role 0 muted"_s, u"av.playout 25"_s, u"av.recording 25"_s},
         true,
         false,
         false},
        {u"1"_s, 2, 1, 25, {u"ppt.connect"_s, u"av.playout 25"_s, u"av.recording 25"_s}, true, false, true},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.role.toStdString() + " mic " + std::to_string(row.ownMic) + " type " +
                     std::to_string(row.speakType));
        app().setUserRole(row.role);
        // The user is taken out before being added with the row's microphone state, so the live
        // list holds one entry for them. With ownMic 0 they stay out, which covers a teacher the
        // list does not know.
        app().removeLiveUsersWithOpenID(kUser);
        if (row.ownMic) {
            auto me = member(kUser, row.role, u"小明"_s);
            me->micState = row.ownMic;
            app().addLiveUsersWithModel(me);
        }
        app().setPlayoutVolume(row.playout);
        // Status 0 makes the join result connect the whiteboard, which is why ppt.connect leads
        // every expected list.
        ppt.status = 0;
        open();
        // The type is set after open because a freshly loaded session has speak type 1. Set
        // earlier, a row's 4 or 6 could be lost before the join result reads it.
        app().setSpeakType(row.speakType);
        session().joinChannelComplete(true);
        // The lists are compared whole, so an extra call or a changed order fails as much as a
        // missing one.
        EXPECT_EQ(journal.take(), row.calls);
        EXPECT_EQ(session().speakerAvailable(), row.volumes);
        EXPECT_EQ(session().micAvailable(), row.volumes);
        EXPECT_EQ(session().speakerMuted(), row.speakerMuted);
        EXPECT_EQ(session().micMuted(), row.micMuted);
    }
    // A connected whiteboard link is not connected again.
    ppt.status = 1;
    open();
    session().joinChannelComplete(true);
    EXPECT_FALSE(journal.take().contains(u"ppt.connect"_s));
}

TEST_F(ClassroomSession, FailedJoinWarnsAndQuitsOnConfirm)
{
    open();
    session().joinChannelComplete(false);
    ASSERT_EQ(view.dialogs.size(), 1);
    EXPECT_EQ(view.dialogs[0].title, u"音视频服务异常。"_s);
    EXPECT_EQ(view.dialogs[0].message, u"请联系您的学习管家。"_s);
    EXPECT_EQ(view.dialogs[0].warningType, 0);
    // The warning by itself ends nothing. Quitting hangs on the dialog's confirm callback, so the
    // count is read before and after that callback runs.
    EXPECT_EQ(journal.count(u"terminate 2"_s), 0);
    view.dialogs[0].confirm(false);
    EXPECT_EQ(journal.count(u"terminate 2"_s), 1);
}

// The session is built by hand here so that load, willAppear and didAppear can be watched one at a
// time.
TEST_F(ClassroomSession, FirstAppearanceJoinsAndChecksInOnceASecondLater)
{
    m_session = std::make_unique<QVClassroomSession>(*m_app, services());
    m_session->setView(&view);
    m_session->setStage(&stage);
    m_session->load();
    EXPECT_EQ(app().speakType(), 1);
    m_session->willAppear();
    m_session->didAppear();
    EXPECT_TRUE(journal.entries.contains(u"av.join"_s));
    // The media join is already in the journal at this point, while the check-in request must
    // still be waiting for its delay.
    EXPECT_EQ(requests.waiting(u"userState 77"_s), 0);
    // The check-in starts from a timer, so the event loop has to run until the request turns up.
    // Reading the count straight away would give 0.
    const auto checkInAsked = [&] {
        return QTest::qWaitFor([&] { return requests.waiting(u"userState 77"_s) == 1; });
    };
    ASSERT_TRUE(checkInAsked());
    ASSERT_TRUE(requests.answer(u"userState 77"_s, answerWith(1)));
    EXPECT_TRUE(journal.entries.contains(u"checkIn 已报到"_s));

    // A later appearance neither joins again nor checks in again.
    journal.take();
    m_session->willAppear();
    m_session->didAppear();
    // The wait is longer than the check-in delay. A timer wrongly started by the second appearance
    // would have fired by then, so the count of 0 means something.
    ASSERT_TRUE(timerorder::passTimers(checkInDelay + 40ms));
    EXPECT_EQ(requests.waiting(u"userState 77"_s), 0);
    EXPECT_FALSE(journal.entries.contains(u"av.join"_s));

    // The answers: 2 not checked in, anything else keeps the title.
    open();
    ASSERT_TRUE(checkInAsked());
    ASSERT_TRUE(requests.answer(u"userState 77"_s, answerWith(2)));
    EXPECT_EQ(journal.take().filter(u"checkIn"_s), (QStringList{u"checkIn 未报到"_s}));
    open();
    ASSERT_TRUE(checkInAsked());
    ASSERT_TRUE(requests.answer(u"userState 77"_s, answerWith(5)));
    EXPECT_EQ(journal.take().filter(u"checkIn"_s), QStringList());
}

// With live type 2 the stage plays the stream and no media room is joined. The first open shows
// the playing; the second stops before appearing, so the calls made by willAppear can be read on
// their own.
TEST_F(ClassroomSession, WatchedLessonPlaysTheStreamWithoutMedia)
{
    channel().liveType = 2;
    open();
    EXPECT_TRUE(QTest::qWaitFor([&] { return stage.isPlaying(); }));
    EXPECT_EQ(media.isYY(), false);
    open(false);
    // What loading recorded is dropped, so the calls read next belong to willAppear.
    journal.take();
    session().willAppear();
    const QStringList calls = journal.take();
    EXPECT_FALSE(calls.contains(u"av.join"_s));
    EXPECT_TRUE(calls.contains(u"view.fit 0 0 0"_s));
    EXPECT_TRUE(calls.contains(u"view.audioButtons 0"_s));
}

// Every list and flag that leaving must reset is filled first, as empty lists would pass without
// any clearing.
TEST_F(ClassroomSession, LeavingEmptiesTheClassroomAndEndsEveryRoadBack)
{
    open();
    app().addHandupUsersWithModel(app().getUserWithOpenID(kOther, app().liveUsers()));
    app().addSpeakUsersWithModel(app().getUserWithOpenID(kOther, app().liveUsers()));
    app().setIsOpened(true);
    app().zips().append(u"cw"_s);
    session().gobackTimetale();
    const QStringList calls = journal.take();
    // The first two calls are fixed in order: the event is reported and the courseware cleared
    // before anything is taken apart. The remaining calls are checked for happening once and for
    // the two orders that matter.
    EXPECT_EQ(calls.mid(0, 2), (QStringList{u"event 返回课表"_s, u"ppt.clearModel"_s}));
    for (const QString &call :
         {u"av.destroy"_s, u"im.disconnect"_s, u"ppt.disconnect"_s, u"view.close"_s, u"timetable"_s})
        EXPECT_EQ(calls.count(call), 1) << call.toStdString();
    // Media goes down before messaging, and the window closes before the timetable is asked for.
    EXPECT_LT(calls.indexOf(u"av.destroy"_s), calls.indexOf(u"im.disconnect"_s));
    EXPECT_LT(calls.indexOf(u"view.close"_s), calls.indexOf(u"timetable"_s));
    // Counts cannot be negative, so a sum of 0 means that each of the three lists is empty.
    EXPECT_EQ(app().liveUsers().count() + app().handupUsers().count() + app().speakUsers().count(), 0);
    EXPECT_TRUE(app().zips().isEmpty());
    EXPECT_FALSE(app().isOpened());
    EXPECT_TRUE(session().isNewOpen());
    EXPECT_TRUE(m_av->videoModels().isEmpty());
    // The handlers must be gone from the network and sleep watchers, or a later report would still
    // reach the session that was left.
    EXPECT_FALSE(reachability.handler);
    EXPECT_FALSE(sleep.handler);

    // Sleep, wake, the network and every road into restart leave the left classroom alone.
    im.status = 0;
    session().sleep();
    session().wake();
    session().restart();
    session().reconnectClassroom();
    session().reachabilityChanged(0);
    session().abnormalRestore();
    session().universalPPTModel(std::make_shared<PPTModel>());
    // The wait gives any step that one of these calls had delayed the time to show itself in the
    // journal.
    ASSERT_TRUE(timerorder::passTimers(200ms));
    EXPECT_EQ(journal.take(), QStringList());
    EXPECT_EQ(requests.waiting(u"loginAuth"_s), 0);
}

// The second disconnect changes the text of the mask that is already up. Disconnects are not
// counted: after two of them a single restore takes down the mask and the abnormal flag together.
TEST_F(ClassroomSession, MaskGoesUpOnceAndDownAtTheNextConnectedRestore)
{
    open();
    session().abnormalDisconnect();
    session().abnormalDisconnect(u"网络异常，请检查网络"_s);
    EXPECT_TRUE(session().maskUp());
    EXPECT_EQ(session().maskTitle(), u"网络异常，请检查网络"_s);
    EXPECT_TRUE(app().isAbnormal());
    session().abnormalRestore();
    EXPECT_FALSE(session().maskUp());
    EXPECT_FALSE(app().isAbnormal());
    // Without a mask a connected restore does nothing; closed or forced off never restarts.
    journal.take();
    session().abnormalRestore();
    // A restore does nothing for these two statuses, while status 0 would start a restart.
    for (int status : {2, 3}) {
        im.status = status;
        session().abnormalRestore();
    }
    EXPECT_EQ(journal.take(), QStringList());
}

// The first message finds the link interrupted and starts the restart. The other four find it
// under way and add no second request, whichever command they carry: messages 1 and 3 are drawing
// messages, while 0, 2 and 4 are not.
TEST_F(ClassroomSession, InterruptedLinkRestartsOnceForABurstOfRestores)
{
    open();
    im.status = 0;
    for (int message = 0; message < 5; ++message) {
        auto model = std::make_shared<PPTModel>();
        model->ppt_cmd = message % 2 ? u"WHITE_BOARD_DRAW_MESSAGE"_s : u"SOMETHING_ELSE"_s;
        session().universalPPTModel(model);
    }
    EXPECT_EQ(requests.waiting(u"loginAuth"_s), 1);
    EXPECT_TRUE(session().isRestarting());
    // The messages still reach the stage while the restart is running.
    EXPECT_NE(stage.pptModel(), nullptr);

    // A refused authorisation shows its text; a later restore may restart again.
    ASSERT_TRUE(requests.answer(u"loginAuth"_s, answerWith(QJsonObject(), false)));
    EXPECT_TRUE(session().maskUp());
    EXPECT_EQ(session().maskTitle(), u"服务拒绝"_s);
    EXPECT_FALSE(session().isRestarting());
    session().abnormalRestore();
    EXPECT_EQ(requests.waiting(u"loginAuth"_s), 1);
    ASSERT_TRUE(requests.fail(u"loginAuth"_s));
    EXPECT_EQ(session().maskTitle(), u"检测网络断开或浏览器中登录信息是否过期？"_s);
}

// The user and another member are speaking and the other one carries ban state 1, so the restart
// has something to reset: the speakers are emptied and the ban state becomes 2.
TEST_F(ClassroomSession, RestartRunsInOrderAndRejoinsAfterTheAuthorisation)
{
    open();
    app().addSpeakUsersWithModel(app().getUserWithOpenID(kUser, app().liveUsers()));
    app().addSpeakUsersWithModel(app().getUserWithOpenID(kOther, app().liveUsers()));
    app().getUserWithOpenID(kOther, app().liveUsers())->banState = 1;
    session().restart();
    // The first five calls take the user off the microphone and appear because the user was
    // speaking. Then the media room, messaging and whiteboard are left in that order, and the
    // authorisation is requested last, once the old links are down.
    EXPECT_EQ(journal.take(),
              (QStringList{u"av.role 1 muted"_s, u"av.stopLocalVideo"_s, u"tip 你已下麦"_s,
                           u"view.updateSpeak"_s, u"view.updateListCount"_s, u"av.role 1 muted"_s,
                           u"av.leave"_s, u"im.quit"_s, u"ppt.quit"_s, u"request loginAuth"_s}));
    EXPECT_EQ(app().speakUsers().count(), 0);
    EXPECT_EQ(app().getUserWithOpenID(kOther, app().liveUsers())->banState, 2);

    const QJsonObject objData{
        {u"userToken"_s, u"u2"_s},
        {u"aliyunToken"_s, u"a2"_s},
        {u"yyToken"_s, u"y2"_s},
        {u"channel"_s, QJsonObject{{u"channelAuth"_s, QJsonObject{{u"appID"_s, u"app-2"_s}}}}}};
    // The start parameters are filled beforehand so that the later check for emptiness proves they
    // were cleared.
    app().setNetworkStartupParameters(u"{}"_s);
    ASSERT_TRUE(requests.answer(u"loginAuth"_s, answerWith(objData)));
    EXPECT_EQ(journal.take(), (QStringList{u"view.audioButtons 1"_s, u"av.join"_s, u"im.connect"_s}));
    EXPECT_EQ(app().userToken(), u"u2"_s);
    // The app ID is read from inside channel and channelAuth, unlike the tokens, which lie at the
    // top level of the answer.
    EXPECT_EQ(app().yyAppID(), u"app-2"_s);
    EXPECT_TRUE(app().networkStartupParameters().isEmpty());
    // Still restarting until the messaging link is back: connected is not yet logged in and joined.
    EXPECT_TRUE(session().isRestarting());
    im.joined = false;
    session().abnormalRestore();
    EXPECT_TRUE(session().isRestarting());
    im.joined = true;
    session().abnormalRestore();
    EXPECT_FALSE(session().isRestarting());
}

// An attempt counts as under way until the link has logged in or dropped. The test follows one
// attempt that ends with a drop and a second that succeeds.
TEST_F(ClassroomSession, ARestartWhoseLinkNeverLogsInEndsWithItsDropAndTheNextNetworkReturnRestarts)
{
    open();
    session().reconnectClassroom();
    ASSERT_TRUE(requests.answer(u"loginAuth"_s, answerWith(QJsonObject())));
    // The connection opens and the login goes unanswered: the mask stays, whatever the link's status.
    im.status = 1;
    im.joined = false;
    session().abnormalRestore();
    EXPECT_TRUE(session().maskUp());
    // The check after a network return leaves the attempt under way alone.
    session().networkRestoreCheck();
    EXPECT_EQ(requests.waiting(u"loginAuth"_s), 0);

    // The silent connection times out: that restart is over, and the next network return restarts,
    // also while the link is connected again without a login.
    im.status = 0;
    // The drop has to end the attempt. Otherwise the next network return would be ignored, just as
    // networkRestoreCheck was a moment ago.
    session().linkInterrupted();
    EXPECT_FALSE(session().isRestarting());
    im.status = 1;
    // The report goes through the installed handler and its delayed check, so the request must be
    // waited for. The direct calls of networkRestoreCheck can be judged at once.
    reachability.report(2);
    EXPECT_TRUE(QTest::qWaitFor([&] { return requests.waiting(u"loginAuth"_s) == 1; }));
    ASSERT_TRUE(requests.answer(u"loginAuth"_s, answerWith(QJsonObject())));
    im.joined = true;
    session().abnormalRestore();
    EXPECT_FALSE(session().isRestarting());
    EXPECT_FALSE(session().maskUp());

    // A link that is ended for good never restarts on a network return.
    for (int status : {2, 3}) {
        im.status = status;
        session().networkRestoreCheck();
    }
    EXPECT_EQ(requests.waiting(u"loginAuth"_s), 0);
}

// Reports pass through the handler that the session installed. The user is not speaking here, so
// the leaving calls lack the steps that take a speaker off the microphone.
TEST_F(ClassroomSession, SleepLeavesTheRoomAndWakeRestarts)
{
    open();
    sleep.report(true);
    EXPECT_EQ(journal.take(),
              (QStringList{u"av.role 1 muted"_s, u"av.leave"_s, u"im.quit"_s, u"ppt.quit"_s}));
    sleep.report(false);
    const QStringList calls = journal.take();
    ASSERT_FALSE(calls.isEmpty());
    EXPECT_EQ(calls.first(), u"av.role 1 muted"_s);
    EXPECT_EQ(calls.last(), u"request loginAuth"_s);
    ASSERT_TRUE(requests.answer(u"loginAuth"_s, answerWith(QJsonObject())));
    // The media join comes before the messaging link; the whiteboard follows the join's result.
    EXPECT_EQ(journal.take(), (QStringList{u"view.audioButtons 1"_s, u"av.join"_s, u"im.connect"_s}));
}

TEST_F(ClassroomSession, NetworkLossHeldShowsTheEndedLesson)
{
    open();
    app().addHandupUsersWithModel(app().getUserWithOpenID(kOther, app().liveUsers()));
    // The microphone is open: the reset closes it once and announces it.
    session().changeMicMute(false);
    journal.take();
    // Halfway to the end-of-lesson check the lesson is still on.
    qint64 liveHalfway = 0;
    // The look is set up before the loss is reported, so its time runs from the same moment as the
    // end-of-lesson check.
    timerorder::lookAfter(60ms, [&] { liveHalfway = channel().liveState; });
    reachability.report(0);
    EXPECT_TRUE(session().maskUp());
    EXPECT_EQ(session().maskTitle(), u"网络异常，请检查网络"_s);
    EXPECT_EQ(app().userDefaults().value(u"NetWork"_s).toString(), u"error"_s);
    ASSERT_TRUE(QTest::qWaitFor([&] { return channel().liveState == 3; }));
    EXPECT_EQ(liveHalfway, 2);
    EXPECT_EQ(channel().anchor, nullptr);
    // Speak type 2 is the one whose button reads 禁止举手, so nobody can raise a hand in the ended
    // lesson.
    EXPECT_EQ(app().speakType(), 2);
    EXPECT_EQ(app().handupUsers().count(), 0);
    EXPECT_EQ(stage.state(), 0);
    const QStringList calls = journal.take();
    EXPECT_EQ(calls.count(u"im.send 11 target=1001"_s), 1);
    EXPECT_TRUE(calls.contains(u"av.role 1 muted"_s));
    EXPECT_TRUE(calls.contains(u"av.stopLocalVideo"_s));
    EXPECT_TRUE(calls.contains(u"view.updateUI"_s));
    EXPECT_TRUE(calls.contains(u"view.cloudRecord 0"_s));
    // Leaving the classroom clears the courseware model; an ended lesson in a classroom that stays
    // open does not.
    EXPECT_FALSE(calls.contains(u"ppt.clearModel"_s));
    // The live list is read again and refilled.
    ASSERT_TRUE(requests.answer(u"liveUsers"_s, usersAnswer({member(kTeacher, u"1"_s, u"王老师"_s)})));
    EXPECT_EQ(app().liveUsers().count(), 1);
}

TEST_F(ClassroomSession, NetworkBackWithinThirtySecondsKeepsTheLesson)
{
    open();
    reachability.report(0);
    // Back a quarter of the way to the end-of-lesson check.
    bool back = false, maskedWhenBack = false;
    timerorder::lookAfter(30ms, [&] {
        reachability.report(2);
        // The mask is read right after the return is reported. It must still be up then, because
        // the later restore check takes it down and the return itself does not.
        maskedWhenBack = session().maskUp();
        back = true;
    });
    ASSERT_TRUE(QTest::qWaitFor([&] { return back; }));
    EXPECT_EQ(app().userDefaults().value(u"NetWork"_s).toString(), u"success"_s);
    EXPECT_TRUE(maskedWhenBack);
    // The restore check 10 s after the return took the mask down (the link is connected).
    EXPECT_TRUE(QTest::qWaitFor([&] { return !session().maskUp(); }));
    // The wait runs past the moment at which the end-of-lesson check was due. The lesson staying
    // in state 2 with no live list requested shows that the check did not act.
    ASSERT_TRUE(timerorder::passTimers(150ms));
    EXPECT_EQ(channel().liveState, 2);
    EXPECT_EQ(requests.waiting(u"liveUsers"_s), 0);

    // Back while the link is still interrupted: the restore check restarts.
    im.status = 0;
    // Both 1 and 2 count as a network that is back; here the interrupted link turns the restore
    // check into a restart.
    reachability.report(1);
    EXPECT_TRUE(QTest::qWaitFor([&] { return requests.waiting(u"loginAuth"_s) == 1; }));

    // Unknown (no backend in a container) is not a loss.
    journal.take();
    reachability.report(-1);
    ASSERT_TRUE(timerorder::passTimers(150ms));
    EXPECT_EQ(journal.take(), QStringList());
}

// A delayed step has two ways to become void: its session is destroyed, or its session is alive
// but no longer the current one. The two halves of the test cover one each.
TEST_F(ClassroomSession, DelayedStepsDieWithTheirSessionAndActOnlyForTheCurrentOne)
{
    open();
    reachability.report(0);
    m_session.reset();
    ASSERT_TRUE(timerorder::passTimers(160ms));
    EXPECT_EQ(channel().liveState, 2);

    // An older classroom's checks leave a newer classroom alone.
    open();
    // The older session is kept alive on purpose. Its timer therefore still fires, and it is the
    // check for the current session that must hold it back.
    auto older = std::move(m_session);
    older->reachabilityChanged(0);
    open();
    ASSERT_TRUE(timerorder::passTimers(160ms));
    EXPECT_EQ(channel().liveState, 2);
    EXPECT_EQ(requests.waiting(u"liveUsers"_s), 0);
    // The newer classroom's handler is the installed one.
    reachability.report(0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return channel().liveState == 3; }));
}

// Before the first appearance a loss still stops the cloud recording display and closes the open
// dialog, but it neither redraws the window nor ends the lesson, even after the wait for the
// end-of-lesson check.
TEST_F(ClassroomSession, LossBeforeTheFirstAppearanceOnlyClosesTheDialog)
{
    open(false);
    view.openDialog = u"问题"_s;
    reachability.report(0);
    ASSERT_TRUE(timerorder::passTimers(160ms));
    const QStringList calls = journal.take();
    EXPECT_TRUE(calls.contains(u"view.cloudRecord 0"_s));
    EXPECT_TRUE(calls.contains(u"dialog closed 问题"_s));
    EXPECT_FALSE(calls.contains(u"view.updateUI"_s));
    EXPECT_EQ(channel().liveState, 2);
}

TEST_F(ClassroomSession, AutoClearVideoAfterSixtyWholeDays)
{
    for (const auto &[days, cleared] : {std::pair{59, false}, std::pair{60, true}}) {
        SCOPED_TRACE(days);
        const QString folder = app().allLocalRecordVideoPath();
        ASSERT_FALSE(folder.isEmpty());
        QFile recording(QDir(folder).filePath(u"lesson.mp4"_s));
        ASSERT_TRUE(recording.open(QIODevice::WriteOnly));
        recording.close();
        // The extra minute puts the date just beyond the whole number of days: 59 days and a
        // minute still counts as 59, and 60 days and a minute as 60.
        const QDateTime since = QDateTime::currentDateTime().addDays(-days).addSecs(-60);
        // The date must be stored before open, since loading the session starts the clearing.
        app().userDefaults().setValue(u"AutoClearVideo"_s, since);
        open(false);
        // The clearing runs on the thread pool and hands the date back to the main thread.
        QThreadPool::globalInstance()->waitForDone();
        // Waiting for the pool ends the deleting, but the new date is still queued for this
        // thread. Without delivering it here the stored value would be the old one.
        QCoreApplication::sendPostedEvents();
        EXPECT_EQ(!QFile::exists(recording.fileName()), cleared);
        const QDateTime stored = app().userDefaults().value(u"AutoClearVideo"_s).toDateTime();
        // After a clearing the count starts again from now, so the date must be less than a minute
        // old. Without one it must be exactly the date stored above.
        if (cleared)
            EXPECT_LT(stored.secsTo(QDateTime::currentDateTime()), 60);
        else
            EXPECT_EQ(stored, since);
    }
}

// The reports go through the same rounding as shownDelay: 0.4 becomes 1, 212.6 becomes 213 and -1
// is passed on unchanged. The view gets one value for each report, in order.
TEST_F(ClassroomSession, DelayReportsRoundAndTheViewGetsThem)
{
    open();
    for (double delay : {0.4, 1.5, -1.0, 212.6})
        session().callbackDelay(delay);
    EXPECT_EQ(view.lags, (QList<qint64>{1, 2, -1, 213}));
}

} // namespace
