// The command engine as one table: each row sends one command (number, sender, receiver,
// target, extras) to a three-member classroom in a given state and checks the calls on the
// fakes and the state afterwards.
#include "ClassroomFakes.h"
#include "TimerOrder.h"

#include "Corvalo/Classroom/Session/QVClassroomCommands.h"
#include "Corvalo/Messages/PPTModel.h"
#include "Corvalo/Models/QVMessageModel.h"

namespace {

// T is the teacher, U the user this client runs as, and O another member. They stand above kCases
// because objects in one file are initialised in order of definition and the rows copy them.
const QString T = u"9001"_s, U = u"1001"_s, O = u"1002"_s;

class CommandTable;

// One row: the command's fields, a hook that prepares the classroom, the calls expected, and a
// hook that checks the state afterwards. Fields left as {} stay empty, and an empty hook is
// skipped.
struct CommandCase
{
    const char *name;
    qint64 number;
    // An empty to is a command to the whole class, a filled one a private command to that member;
    // target is whom it is about. The ban rows show the difference: a private 12 is relayed by the
    // user, a public one closes the microphone directly.
    QString from, to, target;
    QJsonObject extras;
    std::function<void(CommandTable &)> before;
    // The whole journal in order: a missing, additional or reordered call fails the row, and none
    // expects that nothing was called.
    QStringList calls;
    std::function<void(CommandTable &)> after;
    // False leaves the classroom before its first appearance, where a lesson end journals only the
    // cloud recording and liveState stays 2.
    bool appeared = true;
};

// GoogleTest finds this by argument type and prints the row's name in a failure; otherwise it
// would dump the struct's bytes.
void PrintTo(const CommandCase &row, std::ostream *out)
{
    *out << row.name;
}

// Opens the session for each row, lets the row prepare it, sends the command and compares the
// journal. The helpers below put members into states that would otherwise need earlier commands.
class CommandTable : public SessionTest, public ::testing::WithParamInterface<CommandCase>
{
public:
    // The check-in of the first appearance stays out of the rows.
    CommandTable() { checkInDelay = 10s; }

    // The result is false when the member isn't in that list. Rows also write through it to
    // prepare a member, such as banState = 1.
    QVMember find(const QString &openID, QVMemberList &list) { return app().getUserWithOpenID(openID, list); }
    void speaking(const QString &openID) { app().addSpeakUsersWithModel(find(openID, app().liveUsers())); }
    void handUp(const QString &openID) { app().addHandupUsersWithModel(find(openID, app().liveUsers())); }
    // The user on the microphone, microphone open.
    void onMic()
    {
        speaking(U);
        session().videoModel2()->setUid(U);
        // The rows use speakType as follows: 1 may raise a hand, 2 may not, 3 hand raised, 4 on
        // the microphone and open, 5 on it and closed, 6 banned.
        app().setSpeakType(4);
        // Needed for rows that expect the microphone to be closed. With only the list and
        // speakType set, as in TeacherTakesTheEnlargedUserOffTheMicrophone, the journal has no
        // im.send 11 and no av.recording 0.
        session().changeMicMute(false);
    }
    // Builds by hand what command 14 leaves behind: size 2, and the member's id in the channel and
    // in the large tile, which is videoModel3. An enlarged teacher also gives up videoModel1,
    // since nobody holds two tiles at once.
    void enlarged(const QString &openID)
    {
        channel().videoSize = 2;
        channel().maximizeUserID = openID;
        session().videoModel3()->setUid(openID);
        if (openID == T)
            session().videoModel1()->setUid(QString());
    }
    // Sends the row's command and returns everything it journalled, emptying the journal so that
    // the after hook sees only calls of its own making.
    QStringList run(const CommandCase &row)
    {
        auto model = std::make_shared<QVCommandModel>();
        model->notifyType = row.number;
        model->from = row.from;
        model->to = row.to;
        model->target = row.target;
        model->extras = row.extras;
        // The own client ID by default, which is what lets command 16 from the own account take
        // effect. A row for 16 may carry another one in extras, and then nothing happens.
        model->clientID = app().clientID();
        if (row.number == 16 && row.extras.contains(u"clientID"_s))
            model->clientID = row.extras.value(u"clientID"_s).toString();
        session().universalCommandModel(model);
        EXPECT_TRUE(timerorder::passTimers(5ms));
        return journal.take();
    }
};

// Answers the pending channelInfo request with a running lesson in the given mode. ASSERT_TRUE
// returns from this helper only, so the calling hook goes on after a failure.
void answerChannel(CommandTable &t, const QString &mode)
{
    // liveState 2 is a running lesson and 3 an ended one. Mode 1 is speaking by audio, 2 by video,
    // and 3 closes speaking.
    QJsonObject record{{u"anchorID"_s, T},     {u"liveState"_s, 2},      {u"liveType"_s, 1},
                       {u"name"_s, u"新课"_s}, {u"currentMode"_s, mode}, {u"cloudType"_s, 1}};
    ASSERT_TRUE(t.requests.answer(u"channelInfo"_s, answerWith(record)));
}

// cwtype 1 with an address leads to stage type 3, the HTML courseware; 0 leads to type 1, the page
// courseware.
QJsonObject courseware(const QString &url, const QString &id, qint64 cwtype = 1)
{
    return {{u"ppt_cmd"_s, u"WHITE_BOARD_SINGLE_MESSAGE"_s},
            {u"cwtype"_s, cwtype},
            {u"url"_s, url},
            {u"resurl"_s, u"https://cdn.school.test/res/"_s},
            {u"coursewareID"_s, id}};
}

const QStringList none;

// clang-format off
const CommandCase kCases[] = {
    // ---- the lesson ----
    {"LessonStartReloadsTheChannel", 1, T, {}, {}, {}, {}, {u"request channelInfo"_s}, [](CommandTable &t) {
        // The hand goes up between the request and its answer. Mode 3 in the answer forbids
        // raising hands, so 3 falls back to 2; in mode 1, the next row, it stays 3.
        t.app().setSpeakType(3);
        answerChannel(t, u"3"_s);
        EXPECT_TRUE(timerorder::passTimers(30ms));
        EXPECT_EQ(t.journal.take(), (QStringList{u"ppt.clearModel"_s, u"view.updateUI"_s, u"view.scrollBottom"_s}));
        EXPECT_EQ(t.channel().name, u"新课"_s);
        EXPECT_EQ(t.app().speakType(), 2);
        EXPECT_EQ(t.session().videoModel1()->uid(), T);
    }},
    {"LessonStartKeepsAHandRaisedInAnOpenMode", 1, T, {}, {}, {}, [](CommandTable &t) { t.app().setSpeakType(3); },
        {u"request channelInfo"_s}, [](CommandTable &t) {
        answerChannel(t, u"1"_s);
        EXPECT_EQ(t.app().speakType(), 3);
    }},
    {"LessonEndResetsTheClassroom", 2, T, {}, {}, {}, [](CommandTable &t) { t.handUp(O); t.enlarged(O); },
        {u"view.cloudRecord 0"_s, u"ppt.clearModel"_s, u"request liveUsers"_s, u"av.role 1 muted"_s,
         u"av.stopLocalVideo"_s, u"view.updateUI"_s}, [](CommandTable &t) {
        // The enlarged member and the raised hand are both cleared, and speakType becomes 2, not
        // 1, so no hand can be raised after the end.
        EXPECT_EQ(t.channel().liveState, 3);
        EXPECT_EQ(t.channel().maximizeUserID, u""_s);
        EXPECT_EQ(t.channel().videoSize, 1);
        EXPECT_EQ(t.session().videoModel3()->uid(), u""_s);
        EXPECT_EQ(t.app().speakType(), 2);
        EXPECT_EQ(t.app().handupUsers().count(), 0);
    }},
    {"LessonEndWithTheMicrophoneOpenClosesItOnce", 2, T, {}, {}, {}, [](CommandTable &t) { t.onMic(); },
        {u"view.cloudRecord 0"_s, u"ppt.clearModel"_s, u"request liveUsers"_s, u"im.send 11 target=1001"_s,
         u"av.recording 0"_s, u"event 关闭自己麦克风"_s, u"av.role 1 muted"_s, u"av.stopLocalVideo"_s, u"view.updateUI"_s}, {}},
    {"LessonEndBeforeTheFirstAppearance", 2, T, {}, {}, {}, {}, {u"view.cloudRecord 0"_s}, [](CommandTable &t) {
        EXPECT_EQ(t.channel().liveState, 2);
    }, false},
    {"AllowHandupIsOnlyLogged", 3, O, {}, {}, {}, {}, none, {}},
    {"ForbidHandupIsOnlyLogged", 4, O, {}, {}, {}, {}, none, {}},
    {"AccompanimentOnIsOnlyLogged", 17, O, {}, {}, {}, {}, none, {}},
    {"AccompanimentOffIsOnlyLogged", 18, O, {}, {}, {}, {}, none, {}},
    {"ExtensionIsOnlyLogged", 22, O, {}, {}, {}, {}, none, {}},
    {"NumberZeroIsUnknown", 0, T, {}, {}, {}, {}, none, {}},
    {"NumberThirtyOneIsUnknown", 31, T, {}, {}, {}, {}, none, {}},
    {"NegativeNumberIsUnknown", -1, T, {}, {}, {}, {}, none, {}},
    {"ForcedOfflineFromTheOwnAccount", 16, U, {}, {}, {}, {},
        {u"im.forced"_s, u"ppt.forced"_s, u"av.destroy"_s, u"dialog 您的账号已在其他位置登录"_s}, [](CommandTable &t) {
        EXPECT_EQ(t.view.dialogs.last().message, u"您只能下线啦..."_s);
        EXPECT_TRUE(t.view.openDialog.isEmpty());
        t.view.dialogs.last().confirm(false);
        EXPECT_EQ(t.journal.take(), (QStringList{u"terminate 2"_s}));
    }},
    {"ForcedOfflineWithAnotherClientID", 16, U, {}, {}, {{u"clientID"_s, u"b3RoZXI="_s}}, {}, none, {}},
    {"ForcedOfflineFromAnotherMember", 16, O, {}, {}, {}, {}, none, {}},
    {"CheckInAsksForTheUsersState", 19, {}, {}, {}, {}, {}, {u"request userState 77"_s}, {}},
    {"CoursewareFromTheTeacher", 20, T, {}, {}, courseware(u"https://cdn.school.test/cw/index.html"_s, u"cw-1"_s), {}, none,
        [](CommandTable &t) {
        EXPECT_EQ(t.app().coursewareID(), u"cw-1"_s);
        EXPECT_EQ(t.app().coursewareURL(), u"https://cdn.school.test/cw/index.html"_s);
        EXPECT_EQ(t.stage.type(), 3);
    }},
    {"PageCoursewareFromTheTeacher", 20, T, {}, {}, courseware({}, u"cw-2"_s, 0), {}, none, [](CommandTable &t) {
        // The message carries cw-2, yet the app's coursewareID stays empty; the HTML courseware in
        // the row above does set it.
        EXPECT_EQ(t.app().coursewareID(), u""_s);
        EXPECT_EQ(t.stage.type(), 1);
    }},
    {"CoursewareFromOneselfIsIgnored", 20, U, {}, {}, courseware(u"https://cdn.school.test/cw/index.html"_s, u"cw-1"_s), {}, none,
        [](CommandTable &t) { EXPECT_EQ(t.app().coursewareID(), u""_s); EXPECT_EQ(t.stage.type(), 0); }},
    {"CoursewareOverPlainHttpIsDropped", 20, T, {}, {}, courseware(u"http://cdn.school.test/cw/index.html"_s, u"cw-1"_s), {}, none,
        [](CommandTable &t) { EXPECT_EQ(t.app().coursewareID(), u""_s); EXPECT_EQ(t.stage.type(), 0); }},
    {"CoursewareWhoseIdLeavesItsFolderIsDropped", 20, T, {}, {}, courseware(u"https://cdn.school.test/cw/"_s, u"../cw"_s), {}, none,
        [](CommandTable &t) { EXPECT_EQ(t.app().coursewareID(), u""_s); }},
    {"CoursewareWithdrawn", 21, T, {}, {}, {}, [](CommandTable &t) { t.stage.setCoursewareModel(std::make_shared<PPTModel>()); },
        none, [](CommandTable &t) {
            EXPECT_EQ(t.stage.coursewareModel(), nullptr);
            EXPECT_EQ(t.stage.withdrawals(), 1);
        }},
    {"FlowerFromAMemberOnline", 30, O, {}, T, {}, {}, {u"view.flower"_s}, [](CommandTable &t) {
        // With a member list showing, as in the row after next, the chat row is still added but
        // view.flower isn't called.
        ASSERT_EQ(t.view.rows.size(), 1);
        EXPECT_EQ(t.view.rows[0]->msgType, 8);
        EXPECT_EQ(t.view.rows[0]->content->body, u"小红"_s);
    }},
    {"FlowerFromSomeoneNotOnline", 30, u"5555"_s, {}, T, {}, {}, {u"view.flower"_s}, [](CommandTable &t) {
        // A sender missing from the live list gets no chat row, though the flower is still shown.
        EXPECT_TRUE(t.view.rows.isEmpty());
    }},
    {"FlowerWhileAMemberListShows", 30, O, {}, T, {}, [](CommandTable &t) { t.app().setListType(1); }, none,
        [](CommandTable &t) { EXPECT_EQ(t.view.rows.size(), 1); }},

    // ---- speaking and hand-raising ----
    {"OwnHandRaised", 5, U, {}, U, {}, {}, {u"view.updateListCount"_s, u"view.updateSpeak"_s}, [](CommandTable &t) {
        EXPECT_EQ(t.app().speakType(), 3);
        EXPECT_TRUE(t.find(U, t.app().handupUsers()));
        // The member fields with State in their name use 1 for yes and 2 for no: handupState 1 is
        // a raised hand, micState 2 a closed microphone, banState 2 no ban.
        EXPECT_EQ(t.find(U, t.app().liveUsers())->handupState, 1);
    }},
    {"AnotherMembersHandRaised", 5, O, {}, O, {}, [](CommandTable &t) { t.app().setListType(2); },
        {u"view.reload"_s, u"view.updateListCount"_s, u"view.updateSpeak"_s}, [](CommandTable &t) {
        EXPECT_EQ(t.app().speakType(), 1);
        EXPECT_TRUE(t.find(O, t.app().handupUsers()));
    }},
    {"HandRaisedForSomeoneElseIsDropped", 5, O, {}, U, {}, {}, none, [](CommandTable &t) {
        // Sender and target differ, and a member may raise only its own hand.
        EXPECT_EQ(t.app().handupUsers().count(), 0);
    }},
    {"OwnHandLowered", 6, U, {}, U, {}, [](CommandTable &t) { t.handUp(U); t.app().setSpeakType(3); },
        {u"view.updateSpeak"_s, u"view.updateListCount"_s}, [](CommandTable &t) {
        EXPECT_EQ(t.app().speakType(), 1);
        EXPECT_EQ(t.app().handupUsers().count(), 0);
    }},
    {"AllHandsLowered", 7, T, {}, {}, {}, [](CommandTable &t) { t.handUp(U); t.handUp(O); t.app().setSpeakType(3); },
        {u"view.reload"_s, u"view.updateSpeak"_s, u"view.updateListCount"_s}, [](CommandTable &t) {
        EXPECT_EQ(t.app().speakType(), 1);
        EXPECT_EQ(t.app().handupUsers().count(), 0);
    }},
    {"UserOnTheMicrophoneInTheAudioMode", 8, T, {}, U, {}, [](CommandTable &t) { t.handUp(U); },
        {u"av.role 0 muted"_s, u"im.send 10 target=1001"_s, u"view.updateListCount"_s, u"view.resetCameraButton"_s},
        [](CommandTable &t) {
        // The user moves from the raised hands to the speakers, gets the second tile and can be
        // heard at once: micMuted is false and im.send 10 announces the open microphone.
        EXPECT_EQ(t.app().speakType(), 4);
        EXPECT_EQ(t.session().videoModel2()->uid(), U);
        EXPECT_TRUE(t.find(U, t.app().speakUsers()));
        EXPECT_FALSE(t.find(U, t.app().handupUsers()));
        EXPECT_FALSE(t.session().micMuted());
    }},
    {"UserOnTheMicrophoneInTheVideoModeIsAsked", 8, T, {}, U, {{u"type"_s, 1}},
        [](CommandTable &t) { t.channel().setCurrentMode(u"2"_s); },
        {u"av.role 0 muted"_s, u"im.send 10 target=1001"_s, u"dialog 老师开启了视频发言，是否同意打开摄像头？"_s,
         u"view.updateListCount"_s, u"view.resetCameraButton"_s}, [](CommandTable &t) {
        EXPECT_EQ(t.view.dialogs.last().checkTitle, u"视频发言时，自动打开摄像头"_s);
        EXPECT_EQ(t.view.dialogs.last().confirmTitle, u"同意"_s);
        EXPECT_EQ(t.view.dialogs.last().warningType, 2);
        // The argument is the tick in the dialog's check box. True also turns autoOpenCamera on,
        // and with that set the camera opens unasked, as in the row
        // UserOnTheMicrophoneWithAutoOpenCamera.
        t.view.dialogs.last().confirm(true);
        EXPECT_EQ(t.journal.take(), (QStringList{u"im.send 24 target=1001"_s, u"av.refreshUID 1001"_s,
                                                 u"tip 你已上麦，摄像头已打开"_s, u"view.updateSpeak"_s}));
        EXPECT_TRUE(t.app().autoOpenCamera());
    }},
    {"UserOnTheMicrophoneDeclinesTheCamera", 8, T, {}, U, {}, [](CommandTable &t) { t.channel().setCurrentMode(u"2"_s); },
        {u"av.role 0 muted"_s, u"im.send 10 target=1001"_s, u"dialog 老师需要你打开摄像头，是否同意？"_s,
         u"view.updateListCount"_s, u"view.resetCameraButton"_s}, [](CommandTable &t) {
        // Declining affects the camera only: no im.send 24 goes out, and no call takes the user
        // off the microphone.
        t.view.dialogs.last().cancel();
        EXPECT_EQ(t.journal.take(), (QStringList{u"tip 你已上麦，摄像头未打开"_s, u"view.updateSpeak"_s}));
    }},
    {"UserOnTheMicrophoneWithAutoOpenCamera", 8, T, {}, U, {{u"type"_s, 0}},
        [](CommandTable &t) { t.channel().setCurrentMode(u"2"_s); t.app().setAutoOpenCamera(true); },
        {u"av.role 0 muted"_s, u"im.send 10 target=1001"_s, u"im.send 24 target=1001"_s, u"av.refreshUID 1001"_s,
         u"tip 你已上麦，摄像头已打开"_s, u"view.updateSpeak"_s, u"view.updateListCount"_s, u"view.resetCameraButton"_s}, {}},
    {"AnotherMemberOnTheMicrophone", 8, T, {}, O, {}, {},
        {u"view.updateSpeak"_s, u"view.updateListCount"_s, u"view.resetCameraButton"_s}, [](CommandTable &t) {
        EXPECT_TRUE(t.find(O, t.app().speakUsers()));
        EXPECT_EQ(t.find(O, t.app().liveUsers())->upMicState, 1);
        EXPECT_EQ(t.app().speakType(), 1);
    }},
    {"MemberNotSpeakingLeavesTheMicrophone", 9, T, {}, O, {}, [](CommandTable &t) { t.find(O, t.app().liveUsers())->banState = 1; },
        {u"view.updateSpeak"_s, u"view.updateListCount"_s, u"view.updateAnchorView"_s}, [](CommandTable &t) {
        // The ban is lifted along with leaving, even for a member who wasn't speaking.
        EXPECT_EQ(t.find(O, t.app().liveUsers())->banState, 2);
        EXPECT_EQ(t.find(O, t.app().liveUsers())->upMicState, 2);
    }},
    {"UserLeavesTheMicrophone", 9, U, {}, U, {}, [](CommandTable &t) { t.onMic(); },
        {u"im.send 11 target=1001"_s, u"av.recording 0"_s, u"event 关闭自己麦克风"_s, u"av.role 1 muted"_s,
         u"av.stopLocalVideo"_s, u"tip 你已下麦"_s, u"view.updateSpeak"_s, u"view.updateListCount"_s,
         u"view.updateAnchorView"_s}, [](CommandTable &t) {
        EXPECT_EQ(t.app().speakType(), 1);
        EXPECT_EQ(t.app().speakUsers().count(), 0);
        EXPECT_EQ(t.session().videoModel2()->uid(), u""_s);
    }},
    {"TeacherTakesTheEnlargedUserOffTheMicrophone", 9, T, {}, U, {}, [](CommandTable &t) { t.speaking(U); t.app().setSpeakType(4); t.enlarged(U); },
        {u"av.role 1 muted"_s, u"av.stopLocalVideo"_s, u"tip 老师已抱你下麦"_s, u"av.refresh 3 "_s,
         u"view.updateSpeak"_s, u"view.updateListCount"_s, u"view.updateAnchorView"_s}, [](CommandTable &t) {
        // The expected av.refresh 3 ends in a space because the large tile's user is now empty:
        // the enlarged picture is given up together with the microphone.
        EXPECT_EQ(t.channel().maximizeUserID, u""_s);
        EXPECT_EQ(t.app().speakType(), 1);
    }},
    {"OffTheMicrophoneForSomeoneElseIsDropped", 9, O, {}, U, {}, [](CommandTable &t) { t.speaking(U); }, none,
        [](CommandTable &t) { EXPECT_TRUE(t.find(U, t.app().speakUsers())); }},
    {"MemberOpensItsMicrophone", 10, O, {}, O, {}, [](CommandTable &t) { t.find(O, t.app().liveUsers())->micState = 2; },
        {u"view.updateSpeak"_s}, [](CommandTable &t) { EXPECT_EQ(t.find(O, t.app().liveUsers())->micState, 1); }},
    {"UserReopensItsMicrophone", 10, U, {}, U, {}, [](CommandTable &t) { t.speaking(U); t.app().setSpeakType(5); },
        {u"av.mic open"_s, u"view.updateSpeak"_s}, [](CommandTable &t) { EXPECT_EQ(t.app().speakType(), 4); }},
    {"TeacherOpensItsOwnMicrophone", 10, T, u""_s, T, {}, {},
        {u"view.teacherTile"_s, u"view.updateAnchorView"_s, u"view.updateSpeak"_s}, {}},
    {"TeacherOpensTheUsersMicrophone", 10, T, U, U, {}, [](CommandTable &t) { t.speaking(U); t.app().setSpeakType(5); },
        {u"tip 老师已打开你的麦克风"_s, u"im.send 10 target=1001"_s}, [](CommandTable &t) {
        EXPECT_EQ(t.app().speakType(), 4);
        EXPECT_FALSE(t.session().micMuted());
    }},
    {"TeacherOpensAnotherMembersMicrophone", 10, T, O, O, {}, {}, {u"view.updateSpeak"_s}, {}},
    {"UserClosesItsMicrophone", 11, U, {}, U, {}, [](CommandTable &t) { t.speaking(U); t.app().setSpeakType(4); },
        {u"av.mic closed"_s, u"view.updateSpeak"_s}, [](CommandTable &t) {
        EXPECT_EQ(t.app().speakType(), 5);
        EXPECT_EQ(t.find(U, t.app().liveUsers())->micState, 2);
    }},
    {"TeacherClosesItsMicrophone", 11, T, {}, T, {}, {}, {u"view.teacherTile"_s, u"view.updateAnchorView"_s, u"view.updateSpeak"_s},
        [](CommandTable &t) { EXPECT_EQ(t.find(T, t.app().liveUsers())->micState, 2); }},
    {"PublicBanClosesTheUsersMicrophone", 12, T, {}, U, {}, [](CommandTable &t) { t.speaking(U); t.app().setSpeakType(4); },
        {u"av.mic closed"_s, u"view.updateSpeak"_s}, [](CommandTable &t) {
        // 6 rather than 5 tells a ban from a microphone the user closed itself.
        EXPECT_EQ(t.app().speakType(), 6);
        EXPECT_EQ(t.find(U, t.app().speakUsers())->banState, 1);
    }},
    {"PrivateBanIsRelayed", 12, T, U, U, {}, [](CommandTable &t) { t.speaking(U); t.app().setSpeakType(4); },
        {u"tip 老师禁用了你的麦克风"_s, u"im.send 12 target=1001"_s, u"view.updateSpeak"_s}, [](CommandTable &t) {
        // The state is 6 already, but these calls don't close the microphone. The next row shows
        // the relayed 12, sent by the user itself, doing that.
        EXPECT_EQ(t.app().speakType(), 6);
    }},
    {"TheMembersRelayOfItsBanIsApplied", 12, U, {}, U, {}, [](CommandTable &t) { t.speaking(U); },
        {u"av.mic closed"_s, u"view.updateSpeak"_s}, [](CommandTable &t) { EXPECT_EQ(t.app().speakType(), 6); }},
    {"BanOfAnotherMemberByAStudentIsDropped", 12, O, {}, U, {}, {}, none, [](CommandTable &t) {
        EXPECT_EQ(t.find(U, t.app().liveUsers())->banState, 2);
    }},
    {"PrivateBanLiftIsRelayed", 13, T, U, U, {}, {}, {u"tip 老师已允许你打开麦克风"_s, u"im.send 13 target=1001"_s}, {}},
    {"PublicBanLiftLeavesTheMicrophoneClosed", 13, T, {}, U, {}, [](CommandTable &t) { t.speaking(U); t.app().setSpeakType(6); },
        {u"im.send 11 target=1001"_s, u"view.updateSpeak"_s}, [](CommandTable &t) {
        // Lifting a ban gives 5, not 4: the microphone stays closed until it is opened again, and
        // im.send 11 announces it as closed.
        EXPECT_EQ(t.app().speakType(), 5);
        EXPECT_EQ(t.find(U, t.app().liveUsers())->banState, 2);
        EXPECT_TRUE(t.session().micMuted());
    }},
    {"ModeClosedForbidsHandRaising", 23, T, {}, {}, {{u"mode"_s, u"3"_s}}, [](CommandTable &t) { t.session().setHistoryMode(u"1"_s); },
        {u"view.updateSpeak"_s, u"view.updateListCount"_s}, [](CommandTable &t) {
        // Mode 3 becomes current but isn't written to the history, which keeps the open mode 1.
        // The next row moves to mode 2, given as a number instead of a string, and there the
        // history follows.
        EXPECT_EQ(t.channel().currentMode(), u"3"_s);
        EXPECT_EQ(t.session().historyMode(), u"1"_s);
        EXPECT_EQ(t.app().speakType(), 2);
    }},
    {"ModeChangeOnTheMicrophoneRedrawsNothing", 23, T, {}, {}, {{u"mode"_s, 2}}, [](CommandTable &t) { t.app().setSpeakType(4); },
        none, [](CommandTable &t) {
        EXPECT_EQ(t.channel().currentMode(), u"2"_s);
        EXPECT_EQ(t.session().historyMode(), u"2"_s);
        // The user on the microphone keeps 4. For a banned one the two rows below differ: mode 1
        // turns 6 into 1, mode 3 leaves it at 6.
        EXPECT_EQ(t.app().speakType(), 4);
    }},
    {"ModeOpenedWhileBanned", 23, T, {}, {}, {{u"mode"_s, u"1"_s}}, [](CommandTable &t) { t.app().setSpeakType(6); },
        {u"view.updateSpeak"_s, u"view.updateListCount"_s}, [](CommandTable &t) { EXPECT_EQ(t.app().speakType(), 1); }},
    {"ModeClosedKeepsABan", 23, T, {}, {}, {{u"mode"_s, u"3"_s}}, [](CommandTable &t) { t.app().setSpeakType(6); },
        {u"view.updateSpeak"_s, u"view.updateListCount"_s}, [](CommandTable &t) { EXPECT_EQ(t.app().speakType(), 6); }},
    {"EveryoneLeavesTheMicrophone", 29, T, {}, {}, {}, [](CommandTable &t) { t.speaking(U); t.speaking(O); t.app().setSpeakType(4); },
        {u"av.stopLocalVideo"_s, u"av.role 1 muted"_s, u"tip 你已下麦"_s, u"view.updateSpeak"_s,
         u"view.updateListCount"_s, u"view.reload"_s}, [](CommandTable &t) {
        EXPECT_EQ(t.app().speakUsers().count(), 0);
        EXPECT_EQ(t.app().speakType(), 4);
        EXPECT_EQ(t.find(O, t.app().liveUsers())->upMicState, 2);
    }},

    // ---- video tiles and cameras ----
    {"SpeakerEnlarged", 14, T, {}, O, {}, [](CommandTable &t) { t.speaking(O); t.session().videoModel2()->setUid(O); },
        {u"av.refresh 3 1002"_s, u"view.updateAnchorView"_s, u"view.updateSpeak"_s}, [](CommandTable &t) {
        // The speaker moves rather than being copied: the second tile is emptied as the large one
        // fills.
        EXPECT_EQ(t.channel().maximizeUserID, O);
        EXPECT_EQ(t.channel().videoSize, 2);
        EXPECT_EQ(t.session().videoModel2()->uid(), u""_s);
        EXPECT_EQ(t.session().videoModel3()->uid(), O);
        EXPECT_EQ(t.find(O, t.app().speakUsers())->bigCameState, 1);
        EXPECT_FALSE(t.stage.shrinkButtonVisible());
    }},
    {"EnlargingTheEnlargedDoesNothingMore", 14, T, {}, O, {}, [](CommandTable &t) { t.speaking(O); t.enlarged(O); }, none,
        [](CommandTable &t) { EXPECT_EQ(t.find(O, t.app().speakUsers())->bigCameState, 1); }},
    {"TeacherEnlargedWhileAStudentIs", 14, T, {}, T, {}, [](CommandTable &t) { t.speaking(O); t.enlarged(O); },
        {u"av.refresh 2 1002"_s, u"av.refresh 3 9001"_s, u"view.updateAnchorView"_s, u"view.updateSpeak"_s}, [](CommandTable &t) {
        // One member is enlarged at a time. The student goes back to the second tile first, then
        // the teacher leaves the first tile for the large one, which is the order of the two
        // av.refresh calls.
        EXPECT_EQ(t.session().videoModel1()->uid(), u""_s);
        EXPECT_EQ(t.session().videoModel2()->uid(), O);
        EXPECT_EQ(t.session().videoModel3()->uid(), T);
    }},
    {"EnlargedSpeakerReturns", 15, T, {}, O, {}, [](CommandTable &t) { t.speaking(O); t.enlarged(O); },
        {u"av.refresh 2 1002"_s, u"view.updateAnchorView"_s, u"view.updateSpeak"_s}, [](CommandTable &t) {
        EXPECT_EQ(t.channel().maximizeUserID, u""_s);
        EXPECT_EQ(t.session().videoModel2()->uid(), O);
        EXPECT_EQ(t.session().videoModel3()->uid(), u""_s);
        // The mark is reset to 2 even when the member wasn't enlarged; the row
        // ReturningSomeoneNotEnlarged starts with a leftover 1 and expects 2 with no calls.
        EXPECT_EQ(t.find(O, t.app().speakUsers())->bigCameState, 2);
    }},
    {"EnlargedTeacherReturns", 15, T, {}, T, {}, [](CommandTable &t) { t.enlarged(T); t.tile1.hide(); },
        {u"av.refresh 1 9001"_s, u"view.updateAnchorView"_s, u"view.updateSpeak"_s}, [](CommandTable &t) {
        EXPECT_EQ(t.session().videoModel1()->uid(), T);
        EXPECT_FALSE(t.tile1.isHidden());
    }},
    {"ReturningSomeoneNotEnlarged", 15, T, {}, O, {}, [](CommandTable &t) { t.speaking(O); t.find(O, t.app().speakUsers())->bigCameState = 1; },
        none, [](CommandTable &t) { EXPECT_EQ(t.find(O, t.app().speakUsers())->bigCameState, 2); }},
    {"TeacherCameraOpened", 24, T, {}, T, {}, {}, {u"av.refreshUID 9001"_s, u"view.showOrHiddenVideo"_s},
        [](CommandTable &t) { EXPECT_EQ(t.find(T, t.app().liveUsers())->camState, 1); }},
    {"MemberCameraOpened", 24, O, {}, O, {}, {}, {u"av.refreshUID 1002"_s, u"view.updateSpeak"_s}, {}},
    {"CameraOpenedForSomeoneElseIsDropped", 24, O, {}, U, {}, {}, none, {}},
    {"EnlargedUserClosesItsCamera", 25, U, {}, U, {}, [](CommandTable &t) { t.enlarged(U); },
        {u"av.stopLocalVideo"_s, u"view.updateSpeak"_s}, [](CommandTable &t) {
        // Closing the camera also gives up the large tile; the user returns to the second one.
        EXPECT_EQ(t.session().videoModel2()->uid(), U);
        EXPECT_EQ(t.channel().maximizeUserID, u""_s);
    }},
    {"EnlargedTeacherClosesItsCamera", 25, T, {}, T, {}, [](CommandTable &t) { t.enlarged(T); t.tile1.hide(); },
        {u"view.updateAnchorView"_s, u"view.showOrHiddenVideo"_s}, [](CommandTable &t) {
        EXPECT_EQ(t.session().videoModel1()->uid(), T);
        // Unlike a return by command 15, closing the camera puts the teacher's id back into the
        // first tile but leaves the tile hidden.
        EXPECT_TRUE(t.tile1.isHidden());
    }},
    {"PrivateCameraBanGivesUpTheLargeTileAndRelays", 26, T, U, U, {}, [](CommandTable &t) { t.enlarged(U); },
        {u"im.send 25 target=1001"_s, u"im.send 26 target=1001"_s}, [](CommandTable &t) {
        // 25 goes out before 26: the camera is reported closed and the large tile given up, then
        // the ban is relayed.
        EXPECT_EQ(t.find(U, t.app().liveUsers())->banWebcamState, 1);
        EXPECT_EQ(t.channel().maximizeUserID, u""_s);
    }},
    {"PublicCameraBanStopsTheCamera", 26, T, {}, U, {}, {},
        {u"tip 老师禁用了你的摄像头"_s, u"av.stopLocalVideo"_s, u"view.updateSpeak"_s}, {}},
    {"CameraBanOfAnotherByAStudentIsDropped", 26, O, {}, U, {}, {}, none, {}},
    {"PrivateCameraBanLiftIsRelayed", 27, T, U, U, {}, {}, {u"im.send 27 target=1001"_s}, {}},
    {"PublicCameraBanLift", 27, T, {}, U, {}, [](CommandTable &t) { t.find(U, t.app().liveUsers())->banWebcamState = 1; },
        {u"tip 老师已允许你打开摄像头"_s, u"view.updateSpeak"_s}, [](CommandTable &t) {
        EXPECT_EQ(t.find(U, t.app().liveUsers())->banWebcamState, 2);
    }},
    {"CameraInvitationInTheAudioMode", 28, T, U, {}, {}, {}, none, {}},
    {"CameraInvitationWithSpeakingClosed", 28, T, U, {}, {}, [](CommandTable &t) { t.channel().setCurrentMode(u"3"_s); }, none, {}},
    {"CameraInvitationAsks", 28, T, U, {}, {}, [](CommandTable &t) { t.channel().setCurrentMode(u"2"_s); },
        {u"dialog 老师需要你视频发言，是否同意打开摄像头？"_s}, [](CommandTable &t) {
        // There is no cancel action here, unlike the question asked on the way to the microphone:
        // declining leaves things as they are. The two rows above show that modes 1 and 3 don't
        // ask at all.
        EXPECT_FALSE(t.view.dialogs.last().cancel);
        t.view.dialogs.last().confirm(false);
        EXPECT_EQ(t.journal.take(), (QStringList{u"im.send 24 target=1001"_s, u"tip 摄像头已打开"_s, u"view.updateSpeak"_s}));
        EXPECT_FALSE(t.app().autoOpenCamera());
    }},
    {"CameraInvitationWithAutoOpenCamera", 28, T, U, {}, {},
        [](CommandTable &t) { t.channel().setCurrentMode(u"2"_s); t.app().setAutoOpenCamera(true); },
        {u"im.send 24 target=1001"_s, u"tip 摄像头已打开"_s, u"view.updateSpeak"_s}, {}},
};
// clang-format on

TEST_P(CommandTable, Applies)
{
    const CommandCase &row = GetParam();
    open(row.appeared);
    if (row.before)
        row.before(*this);
    // Drops the calls of opening and preparing, which would otherwise stand in front of the row's
    // own.
    journal.take();
    EXPECT_EQ(run(row), row.calls);
    // Comes after run() has emptied the journal, so a hook that confirms a dialog can compare just
    // the calls that follow.
    if (row.after)
        row.after(*this);
}

// The row's name becomes the test's name, so it must be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(Commands, CommandTable, ::testing::ValuesIn(kCases),
                         [](const auto &info) { return std::string(info.param.name); });

using CommandEngine = SessionTest;

// Eleven commands reserved for the teacher are each sent by the user, by another member and
// without a sender, 33 rounds in all, and none may leave a trace.
TEST_F(CommandEngine, TeacherCommandsFromStudentsAreDropped)
{
    checkInDelay = 10s;
    for (qint64 number : {1, 2, 7, 8, 14, 15, 20, 21, 23, 28, 29}) {
        for (const QString &from : {U, O, QString()}) {
            SCOPED_TRACE(number);
            open();
            // The starting state is chosen so that an accepted command would show: 2 would end the
            // lesson, 15 clear maximizeUserID, 29 empty the speakers, and 23 set mode 3.
            channel().maximizeUserID = O;
            app().addSpeakUsersWithModel(app().getUserWithOpenID(O, app().liveUsers()));
            app().setSpeakType(4);
            journal.take();
            auto model = std::make_shared<QVCommandModel>();
            model->notifyType = number;
            model->from = from;
            model->target = O;
            // One set of extras serves all the numbers: mode is for 23, cwtype and url for 20.
            model->extras =
                QJsonObject{{u"mode"_s, u"3"_s}, {u"cwtype"_s, 1}, {u"url"_s, u"https://x.test/"_s}};
            session().universalCommandModel(model);
            EXPECT_TRUE(timerorder::passTimers(2ms));
            EXPECT_EQ(journal.take(), QStringList());
            EXPECT_EQ(app().speakType(), 4);
            EXPECT_EQ(channel().liveState, 2);
            EXPECT_EQ(channel().currentMode(), u"1"_s);
            EXPECT_EQ(channel().maximizeUserID, O);
            EXPECT_EQ(app().speakUsers().count(), 1);
            EXPECT_TRUE(app().coursewareID().isEmpty());
        }
    }
    // The table knows every number and its check once.
    EXPECT_EQ(QVClassroomCommands::table().size(), 30u);
    // With a size of 30, finding each number from 1 to 30 leaves no room for a duplicate or a gap.
    for (qint64 number = 1; number <= 30; ++number)
        EXPECT_EQ(qint64(QVClassroomCommands::entryFor(number)->number), number);
    EXPECT_EQ(QVClassroomCommands::entryFor(0), nullptr);
    EXPECT_EQ(QVClassroomCommands::entryFor(31), nullptr);
}

// For a flower, number 30, view.gift 1 follows in each outcome tried here, and a failure puts a
// tip before it; code 10000 is success and gives no tip. A failed receipt for command 5 calls
// nothing.
TEST_F(CommandEngine, FlowerReceipts)
{
    open();
    struct Row
    {
        qint64 number, code;
        QString msg;
        QStringList calls;
    };
    const Row rows[] = {
        {30, 10001, u"error.qingjinbi.not.enough"_s, {u"tip 晴金币余额不足"_s, u"view.gift 1"_s}},
        {30, 500, u"error.other"_s, {u"tip 啊哦，礼物发送失败，请稍后再试！"_s, u"view.gift 1"_s}},
        {30, 10000, u""_s, {u"view.gift 1"_s}},
        {5, 500, u"error.other"_s, {}},
    };
    for (const Row &row : rows) {
        auto receipt = std::make_shared<QVCommandModel>();
        receipt->notifyType = row.number;
        receipt->code = row.code;
        receipt->msg = row.msg;
        session().universalCommandReceiptModel(receipt);
        EXPECT_EQ(journal.take(), row.calls) << row.code;
    }
}

} // namespace
