// The camera, mode, tile, hand-up list and tool actions against the session's fakes.
#include "ControlsFixture.h"

#include "Corvalo/Classroom/Controls/QVClassroomControlActions.h"

#include <QRegularExpression>

namespace {

// Runs the control actions against a session built on fakes, where view calls, media calls, sent
// commands, tips and dialogs end up as lines in one journal. The tests press an action and compare
// the journal, so the order and number of side effects count as much as their content. SetUp opens
// the session with the microphone on, replaces the seams to the outside and then builds the
// actions. The file panel and the upload do not answer by themselves: their callbacks are kept in
// m_chosen, m_uploaded and m_failed, and a test calls them when it wants the answer.
class ControlActions : public SessionTest
{
protected:
    void SetUp() override
    {
        checkInDelay = std::chrono::hours(1); // the check-in command is not the point here
        open();
        session().joinChannelComplete(true); // the microphone is open (micState 1)
        // Throws away the entries of opening and joining, so a test's first take holds only what
        // its own actions did.
        journal.take();
        seams.openSettings = [this](qint64 type) { journal.add(u"settings %1"_s.arg(type)); };
        seams.updatePopUpButton = [this] { journal.add(u"view.popUpButton"_s); };
        // Read through the fixture on each call, so a test can change tileMember or recording
        // after the actions have been built.
        seams.speakerTileMember = [this] { return tileMember; };
        seams.isLocalRecoarding = [this] { return recording; };
        seams.fileSiteAddress = u"https://files.example.test"_s;
        seams.supportURL = QUrl(u"https://support.example.test/widget/standalone.html?eid=1&groupid=2"_s);
        seams.presentQRDialog = [this](const QString &title, const QImage &qr) {
            journal.add(u"qr %1"_s.arg(title));
            qrImage = qr;
        };
        seams.chooseLogFile = [this](const QString &folder, std::function<void(const QString &)> chosen) {
            journal.add(u"choose in %1"_s.arg(folder));
            m_chosen = std::move(chosen);
        };
        seams.uploadFile = [this](const QByteArray &data, const QString &key,
                                  std::function<void(const QJsonObject &)> success, QVFailureBlock failure) {
            journal.add(u"upload %1 bytes"_s.arg(data.size()));
            uploadedKey = key;
            m_uploaded = std::move(success);
            m_failed = std::move(failure);
        };
        actions = std::make_unique<QVClassroomControlActions>(session(), seams);
    }
    QVMember own() { return app().getUserWithOpenID(kUser, app().liveUsers()); }
    QVMember other() { return app().getUserWithOpenID(kOther, app().liveUsers()); }

    QVClassroomControlSeams seams;
    std::unique_ptr<QVClassroomControlActions> actions;
    QVMember tileMember;
    bool recording = false;
    QImage qrImage;
    QString uploadedKey;
    std::function<void(const QString &)> m_chosen;
    std::function<void(const QJsonObject &)> m_uploaded;
    QVFailureBlock m_failed;
};

TEST_F(ControlActions, ModeTable)
{
    struct Case
    {
        QString current;
        int index;
        QString next;
    };
    // The index picks one of the other two modes: from "1", 0 gives "2" and 1 gives "3". From "3"
    // the order turns round, with 1 giving "1" and 0 giving "2". An empty or unknown mode answers
    // like "3", so "9" with index 2 gives "2".
    const Case cases[] = {
        {u"1"_s, 1, u"3"_s}, {u"1"_s, 0, u"2"_s}, {u"2"_s, 1, u"3"_s}, {u"2"_s, 0, u"1"_s},
        {u"3"_s, 1, u"1"_s}, {u"3"_s, 0, u"2"_s}, {u""_s, 1, u"1"_s},  {u"9"_s, 2, u"2"_s},
    };
    for (const Case &c : cases)
        EXPECT_EQ(QVClassroomControlActions::nextMode(c.current, c.index), c.next) << c.current.toStdString();

    channel().setCurrentMode(u"1"_s);
    session().setHistoryMode(u"1"_s);
    actions->sendChangeModel(0, true);
    EXPECT_EQ(channel().currentMode(), u"2"_s);
    EXPECT_EQ(session().historyMode(), u"2"_s);
    EXPECT_EQ(journal.take(),
              (QStringList{u"view.updateSpeak"_s, u"view.updateListCount"_s, u"im.send 23 {\"mode\":2}"_s}));

    // To "3": the history stays and only the pop-up redraws.
    actions->sendChangeModel(1, true);
    EXPECT_EQ(channel().currentMode(), u"3"_s);
    EXPECT_EQ(session().historyMode(), u"2"_s);
    EXPECT_EQ(journal.take(),
              (QStringList{u"view.popUpButton"_s, u"view.updateListCount"_s, u"im.send 23 {\"mode\":3}"_s}));
}

TEST_F(ControlActions, TeachersCameraSwitch)
{
    app().setUserRole(u"1"_s);
    // With live state 3 the switch is refused and nothing is sent. The return value is the state
    // the camera ends in, so false means refused here but plainly "now off" after
    // openCamera(false) below.
    channel().liveState = 3;
    EXPECT_FALSE(actions->openCamera(true));
    EXPECT_TRUE(journal.take().isEmpty());

    channel().liveState = 2;
    EXPECT_TRUE(actions->openCamera(true));
    EXPECT_EQ(session().videoModel1()->uid(), kUser);
    EXPECT_FALSE(tile1.isHidden());
    EXPECT_EQ(own()->camState, 1);
    EXPECT_EQ(journal.take(),
              (QStringList{u"av.role 0 open"_s, u"av.refreshUID 1001"_s, u"view.showOrHiddenVideo"_s,
                           u"im.send 15 target=1001"_s, u"event 打开自己摄像头"_s}));

    // Off with the microphone open: the speaking role stays (no watch-only role).
    EXPECT_FALSE(actions->openCamera(false));
    EXPECT_EQ(session().videoModel1()->uid(), QString());
    EXPECT_TRUE(tile1.isHidden());
    EXPECT_EQ(journal.take(),
              (QStringList{u"av.stopLocalVideo"_s, u"im.send 25 target=1001"_s, u"event 关闭自己摄像头"_s}));
}

TEST_F(ControlActions, TileButtonsActOnlyOnTheOwnTile)
{
    app().addSpeakUsersWithModel(member(kUser, u"2"_s, u"小明"_s));
    actions->changeCameraState(0, other());
    actions->changeMICState(0, other());
    EXPECT_TRUE(journal.take().isEmpty());

    // A separate model with the user's own id, so the bans are the only reason left for doing
    // nothing.
    QVMember banned = member(kUser, u"2"_s, u"小明"_s);
    banned->banWebcamState = 1;
    banned->banState = 1;
    actions->changeCameraState(0, banned);
    actions->changeMICState(0, banned);
    EXPECT_TRUE(journal.take().isEmpty());

    actions->changeCameraState(0, own());
    EXPECT_EQ(journal.take(),
              (QStringList{u"im.send 24 target=1001"_s, u"tip 摄像头已打开"_s, u"event 打开自己摄像头"_s}));
    // The test changes the user's record itself between the two presses. The second press then
    // sends 25 instead of 24, so the button toggles by what the record says.
    app().changeSpeakType(4, kUser, 1);
    actions->changeCameraState(0, own());
    EXPECT_EQ(journal.take(),
              (QStringList{u"im.send 25 target=1001"_s, u"tip 摄像头已关闭"_s, u"event 关闭自己摄像头"_s}));

    // The microphone: the record still says open, so the tip says it is now closed.
    actions->changeMICState(0, own());
    // The microphone event is expected twice, once on either side of the tip, so merging the two
    // reports would change this list.
    EXPECT_EQ(journal.take(),
              (QStringList{u"im.send 11 target=1001"_s, u"av.recording 0"_s, u"event 关闭自己麦克风"_s,
                           u"tip 麦克风已关闭"_s, u"event 关闭自己麦克风"_s}));
}

TEST_F(ControlActions, OffMicAndHandUpButtons)
{
    // Before the role is set to "1", taking someone off the microphone asks first and then sends
    // the user's own id, 1001, although other() was passed. With role "1" there is no question and
    // the passed member, 1002, is the target.
    actions->downMICWithUserModel(other());
    EXPECT_EQ(journal.take(), QStringList{u"dialog 确定要下麦？"_s});
    view.dialogs.last().confirm(false);
    EXPECT_EQ(journal.take(), QStringList{u"im.send 9 target=1001"_s});

    app().setUserRole(u"1"_s);
    actions->downMICWithUserModel(other());
    actions->firstUpHandAction(); // empty list: nothing
    app().addHandupUsersWithModel(other());
    actions->firstUpHandAction();
    actions->clearRaiseHandAction();
    EXPECT_EQ(journal.take(),
              (QStringList{u"im.send 9 target=1002"_s,
                           u"im.send 8 target=1002 {\"targetName\":\"小红\",\"type\":0}"_s, u"im.send 7"_s}));
}

TEST_F(ControlActions, HidingAnotherMembersCamera)
{
    // The tips below take the name from this tile member, not from the id handed to the callback.
    tileMember = other();
    app().userDefaults().setValue(u"closeOtherCameraUIDArr"_s, QStringList{kOther});
    // Failure: the stored list stays.
    actions->studentSetOthersCamaraStateForUidCallBack(kOther, {}, false);
    EXPECT_EQ(journal.take(), QStringList{u"tip 打开小红摄像头失败，请重试"_s});
    EXPECT_EQ(app().userDefaults().value(u"closeOtherCameraUIDArr"_s).toStringList(), QStringList{kOther});
    // Shown again: only after success is the id removed.
    actions->studentSetOthersCamaraStateForUidCallBack(kOther, {}, true);
    EXPECT_EQ(journal.take(), (QStringList{u"av.refreshUID 1002"_s, u"tip 已显示小红摄像头"_s}));
    EXPECT_TRUE(app().userDefaults().value(u"closeOtherCameraUIDArr"_s).toStringList().isEmpty());
    // Hidden.
    actions->studentSetOthersCamaraStateForUidCallBack(kOther, {kOther}, true);
    EXPECT_EQ(journal.take(), QStringList{u"tip 已关闭小红摄像头"_s});
    EXPECT_EQ(app().userDefaults().value(u"closeOtherCameraUIDArr"_s).toStringList(), QStringList{kOther});
    // Id 555 is in neither the stored list nor the passed one, and the failure is worded as a
    // failed hiding. The first case, whose id was stored as hidden, is worded as a failed showing.
    actions->studentSetOthersCamaraStateForUidCallBack(u"555"_s, {kOther}, false);
    EXPECT_EQ(journal.take(), QStringList{u"tip 关闭小红摄像头失败，请重试"_s});
}

TEST_F(ControlActions, SettingsDeviceCheckAndCourseware)
{
    actions->setting();
    actions->openPPTPanel();
    EXPECT_EQ(journal.take(), (QStringList{u"settings 0"_s, u"settings 2"_s}));

    recording = true;
    actions->testAction();
    EXPECT_TRUE(journal.take().isEmpty());
    recording = false;
    actions->testAction();
    // The check first gives up the camera and leaves the channel, and only then opens the settings
    // window. That is why it must do nothing while a recording runs.
    EXPECT_EQ(journal.take(), (QStringList{u"av.role 1 open"_s, u"av.stopLocalVideo"_s, u"av.leave"_s,
                                           u"settings 1"_s, u"event 试麦"_s}));
    // The device check ends: the settings window asks to join again.
    session().reconnectALi();
    EXPECT_TRUE(journal.take().contains(u"av.join"_s));

    actions->showCourseware();
    EXPECT_EQ(journal.take(), (QStringList{u"view.pageCourseware"_s, u"view.coursewareList"_s}));
    EXPECT_EQ(app().pptType(), 1);
}

TEST_F(ControlActions, LogKeysAndTheUploadsQrDialog)
{
    // The key is LOG, the user's id and the file's base name with four random characters put
    // before the extension: corvalo-2026.log becomes something like
    // LOG/1001/corvalo-2026_7K2Q.log. A file without an extension gets no trailing dot.
    const QRegularExpression withExtension(u"^LOG/1001/corvalo-2026_[A-Z0-9]{4}\\.log$"_s);
    EXPECT_TRUE(withExtension.match(QVClassroomControlActions::logKey(kUser, u"/var/log/corvalo-2026.log"_s))
                    .hasMatch());
    EXPECT_TRUE(QRegularExpression(u"^LOG/1001/plain_[A-Z0-9]{4}$"_s)
                    .match(QVClassroomControlActions::logKey(kUser, u"/tmp/plain"_s))
                    .hasMatch());
    // The same user and file name must give different keys, so that a second upload does not land
    // on the key of the first.
    EXPECT_NE(QVClassroomControlActions::logKey(kUser, u"a.log"_s),
              QVClassroomControlActions::logKey(kUser, u"a.log"_s));

    const QString logPath = m_dir.filePath(u"logs/corvalo.log"_s);
    QDir().mkpath(QFileInfo(logPath).absolutePath());
    QFile log(logPath);
    ASSERT_TRUE(log.open(QIODevice::WriteOnly));
    // Two lines of 9 bytes each give the 18 bytes expected below. Opening without the Text flag
    // keeps a newline at one byte on every platform, and the close flushes the data before the
    // file is read.
    log.write("line one\nline two\n");
    log.close();
    app().setLogPath(logPath);

    bool buttonEnabled = true;
    actions->uploadLog([&](bool enabled) { buttonEnabled = enabled; });
    // The button is off only while the panel is open: it comes back as soon as a file is chosen,
    // before the upload has answered.
    EXPECT_FALSE(buttonEnabled);
    EXPECT_EQ(journal.take(), QStringList{u"choose in %1"_s.arg(QFileInfo(logPath).absolutePath())});
    m_chosen(logPath);
    EXPECT_TRUE(buttonEnabled);
    EXPECT_EQ(journal.take(), QStringList{u"upload 18 bytes"_s});
    EXPECT_TRUE(QRegularExpression(u"^LOG/1001/corvalo_[A-Z0-9]{4}\\.log$"_s).match(uploadedKey).hasMatch());

    // An empty stored key shows nothing; a stored key shows the QR of its public address.
    m_uploaded(QJsonObject{{u"key"_s, u""_s}});
    EXPECT_TRUE(journal.take().isEmpty());
    m_uploaded(QJsonObject{{u"key"_s, uploadedKey}});
    EXPECT_EQ(journal.take(), QStringList{u"qr 将二维码发送给技术支持！"_s});
    // The address is the file site, a slash and the stored key, drawn at 200 by 200, so the site
    // address itself must not end in a slash.
    EXPECT_EQ(qrImage,
              QVApp::createQRImageForString(u"https://files.example.test/"_s + uploadedKey, 200, 200));

    QVNetworkError error;
    error.localizedDescription = u"token refused"_s;
    m_failed(error);
    EXPECT_EQ(journal.take(), QStringList{u"dialog Log upload failed!"_s});
    EXPECT_EQ(view.dialogs.last().message, u"token refused"_s);

    // A panel that ends without a file uploads nothing.
    actions->uploadLog([&](bool enabled) { buttonEnabled = enabled; });
    m_chosen(QString());
    EXPECT_TRUE(buttonEnabled);
    // The one entry is the panel's "choose in" line; an upload would have added a second.
    EXPECT_EQ(journal.take().size(), 1);
}

TEST_F(ControlActions, AnUploadAnsweredAfterLeavingTheClassroomShowsNothing)
{
    const QString logPath = m_dir.filePath(u"corvalo.log"_s);
    QFile log(logPath);
    ASSERT_TRUE(log.open(QIODevice::WriteOnly));
    log.write("line\n");
    log.close();
    QVNetworkError error;
    error.localizedDescription = u"timed out"_s;
    for (const bool destroyed : {false, true}) {
        SCOPED_TRACE(destroyed ? "session gone" : "session left");
        // Each pass needs a new session, since the one before was left or destroyed, and new
        // actions bound to it.
        open();
        actions = std::make_unique<QVClassroomControlActions>(session(), seams);
        actions->uploadToQiniu(logPath);
        ASSERT_TRUE(m_failed && m_uploaded);
        session().gobackTimetale();
        if (destroyed)
            m_session.reset();
        journal.take();
        // Dialogs are counted as well, because taking the journal does not empty the view's own
        // list of them.
        const qsizetype dialogs = view.dialogs.size();
        // Both the failure and the success are delivered, so neither path may reach for a session
        // that has been left or is gone.
        m_failed(error);
        m_uploaded(QJsonObject{{u"key"_s, uploadedKey}});
        EXPECT_EQ(journal.take(), QStringList{});
        EXPECT_EQ(view.dialogs.size(), dialogs);
    }
}

TEST_F(ControlActions, SupportOpensItsSecurePage)
{
    actions->onlineService();
    EXPECT_EQ(journal.take(),
              (QStringList{u"open https://support.example.test/widget/standalone.html?eid=1&groupid=2"_s,
                           u"event 技术支持"_s}));
    // The same page over plain http is not opened, yet the event is still reported. New actions
    // are built so that they start from the changed address.
    seams.supportURL = QUrl(u"http://support.example.test/widget/standalone.html"_s);
    QVClassroomControlActions plain(session(), seams);
    plain.onlineService();
    EXPECT_EQ(journal.take(), QStringList{u"event 技术支持"_s});
}

} // namespace
