// The controls in a classroom window against the stand-in school: a flower to the teacher with
// its receipt and relay, the coin error, and hand-raising, the microphone and the camera reaching
// the stand-in as commands, with the kit stand-in's journal showing the media calls.
#include "ClassroomWindowFixture.h"

#include "Corvalo/Classroom/Controls/QVClassroomControlRealSeams.h"
#include "Corvalo/Classroom/Controls/QVClassroomControlsKit.h"
#include "Corvalo/Classroom/Controls/QVSpeakButton.h"
#include "Corvalo/Classroom/Controls/QVSpeakUsersListView.h"
#include "Corvalo/Classroom/Panels/QVClassroomSpeakingArea.h"
#include "Corvalo/CustomView/QVAnimationView/QVAnimationView.h"
#include "Corvalo/CustomView/QVTipView/QVTipView.h"
#include "Corvalo/CustomView/QVWarningViewController/QVWarningViewController.h"
#include "Corvalo/Models/QVChannelUserModel.h"
#include "Corvalo/Models/QVMessageModel.h"
#include "ScriptedLesson.h"

#include <QLabel>
#include <QPushButton>
#include <QUrlQuery>

namespace {

// The side list as the flower's row reaches it.
class RecordingSideList final : public QWidget, public QVClassroomSideList
{
public:
    QWidget *sideListWidget() override { return this; }
    void reloadData() override {}
    void scrollToBottom() override {}
    void updateMessageModel(const std::shared_ptr<QVMessageModel> &model) override { rows.append(model); }
    void setListTitles(const QString &, const QString &) override {}
    // The kit hands over its action here and an empty function when it goes away, so the stored
    // value tells whether the side list is plugged in.
    void setClearRaiseHandAction(std::function<void()> action) override
    {
        clearRaiseHand = std::move(action);
    }
    QList<std::shared_ptr<QVMessageModel>> rows;
    std::function<void()> clearRaiseHand;
};

class ControlsLesson : public ClassroomWindowTest
{
protected:
    void SetUp() override
    {
        ClassroomWindowTest::SetUp();
        m_lesson = std::make_unique<school::ScriptedLesson>(*m_messaging, kTeacher, kChannel);
    }
    void TearDown() override
    {
        m_kit.reset();
        m_lesson.reset();
        ClassroomWindowTest::TearDown();
    }

    // The window with the controls installed before it is first shown.
    QVClassroomViewController &openLesson()
    {
        enterClassroom();
        m_services = std::make_unique<QVClassroomRealServices>(*m_app, *m_im, *m_ppt, *m_av);
        QVClassroomTimings timings;
        timings.checkIn = 50ms;
        m_controller = std::make_unique<QVClassroomViewController>(
            QVClassroomViewController::Dependencies{*m_app, m_services->services(timings), *m_av, *m_loader});
        // The side list first, as the window's assembly does: the kit plugs into it.
        m_sideList = new RecordingSideList;
        m_controller->setSideList(m_sideList);
        m_kit = std::make_unique<QVClassroomControlsKit>(*m_controller, QVClassroomControlSeams{},
                                                         QVGiftTimings{100ms});
        m_services->attach(m_controller->relay());
        m_app->setIsOpened(true);
        m_controller->resize(1280, 800);
        m_controller->show();
        // EXPECT instead of ASSERT, because ASSERT returns without a value and this function has
        // to return a reference. Both waits come before the return, so a test starts in a
        // connected room.
        EXPECT_TRUE(waitFor([&] { return m_ppt->connectStatus() == 1; }));
        EXPECT_TRUE(waitForRoute(u"/rest/v1/channel/userState/{id}"_s, 1));
        return *m_controller;
    }

    // The classroom commands the user's client sent, in order, as "number target".
    QStringList sent() const
    {
        QStringList commands;
        // A command without a target ends in a space, so clearing the raised hands reads "7 ",
        // while raising a hand reads "5 " followed by the id.
        for (const auto &record : m_messaging->receivedCommand(101))
            commands.append(u"%1 %2"_s.arg(record.json.value(u"notifyType"_s).toInt())
                                .arg(record.json.value(u"target"_s).toString()));
        return commands;
    }
    QStringList kit(const QString &prefix) const
    {
        return ThunderSimulation::journal().entriesStartingWith(prefix);
    }

    std::unique_ptr<school::ScriptedLesson> m_lesson;
    std::unique_ptr<QVClassroomControlsKit> m_kit;
    RecordingSideList *m_sideList = nullptr;
};

TEST_F(ControlsLesson, AConfirmedFlowerReachesTheTeacherWithReceiptAndRelay)
{
    openLesson();
    QVClassroomControlsPanel &panel = m_kit->panel();
    ASSERT_FALSE(panel.sendGiftBtn()->isHidden());
    panel.sendGiftBtn()->click();
    ASSERT_TRUE(panel.popverView()->isVisible());
    EXPECT_STREQ(panel.popverView()->metaObject()->className(), "QVSendGiftAlertViewController");
    // The number stands between two markup tags, so the match does not also accept 100 or 210.
    EXPECT_TRUE(panel.popverView()->alertLabel()->text().contains(u">10<"_s));
    shoot(u"classroom-gift-pop-over"_s);
    panel.popverView()->sureBtn()->click();
    EXPECT_FALSE(panel.popverView()->isVisible());
    // The button stays off until the receipt arrives, which keeps a second click from sending
    // another flower.
    EXPECT_FALSE(panel.sendGiftBtn()->isEnabled());

    ASSERT_TRUE(waitFor([&] { return sent().contains(u"30 "_s + kTeacher); }));
    const auto commands = m_messaging->receivedCommand(101);
    const QJsonObject flower = commands.last().json;
    EXPECT_EQ(flower.value(u"from"_s).toString(), kStudent);
    EXPECT_EQ(
        flower.value(u"extras"_s).toObject(),
        (QJsonObject{{u"giftType"_s, 10}, {u"num"_s, 1}, {u"isFree"_s, 0}, {u"senderName"_s, u"李小明"_s}}));
    // The relay comes back to every member: the row and the animation; the receipt frees the button.
    ASSERT_TRUE(waitFor(
        [&] { return controller().giftAnimationView() && controller().giftAnimationView()->isVisible(); }));
    // Exactly one row: the sender sees the relayed flower once, without a local copy beside it.
    ASSERT_EQ(m_sideList->rows.size(), 1);
    EXPECT_EQ(m_sideList->rows.first()->msgType, 8);
    EXPECT_EQ(m_sideList->rows.first()->content->body, u"李小明"_s);
    EXPECT_TRUE(waitFor([&] { return panel.sendGiftBtn()->isEnabled(); }));
    // The id is remembered after the first flower. The next test fills in the same list to get
    // past the pop-over.
    EXPECT_EQ(m_app->userDefaults().value(u"FirstSendGiftArr"_s).toStringList(), QStringList{kStudent});
}

TEST_F(ControlsLesson, TooFewCoinsShowTheCoinError)
{
    m_messaging->setCoinsShort(kStudent, true);
    openLesson();
    // With the user's id already in the list the click sends at once, without the pop-over. It is
    // set after the lesson has opened and before the click that reads it.
    m_app->userDefaults().setValue(u"FirstSendGiftArr"_s, QStringList{kStudent});
    m_kit->panel().sendGiftBtn()->click();
    EXPECT_FALSE(m_kit->panel().popverView()->isVisible());
    ASSERT_TRUE(waitFor([&] { return controller().tipView() != nullptr; }));
    EXPECT_EQ(controller().tipView()->tipText(), u"晴金币余额不足"_s);
    EXPECT_TRUE(sent().contains(u"30 "_s + kTeacher));
    // A later change from the teacher has come in: a relay of the flower would have come before it.
    m_lesson->setMode(u"1"_s);
    ASSERT_TRUE(waitFor([&] { return m_app->channelInfo()->currentMode() == u"1"_s; }));
    EXPECT_EQ(controller().giftAnimationView(), nullptr);
    EXPECT_TRUE(m_sideList->rows.isEmpty());
}

TEST_F(ControlsLesson, HandMicrophoneAndCameraReachTheStandIn)
{
    QVClassroomViewController &window = openLesson();
    m_lesson->setMode(u"1"_s);
    ASSERT_TRUE(waitFor([&] { return m_app->channelInfo()->currentMode() == u"1"_s; }));
    window.speakingArea()->speakButton()->sendAction();
    ASSERT_TRUE(waitFor([&] { return sent().contains(u"5 "_s + kStudent); }));
    // The speak type tells the steps apart: 3 after the hand is raised, 4 on the open microphone
    // and 5 with it switched off.
    ASSERT_TRUE(waitFor([&] { return m_app->speakType() == 3; }));

    // On the microphone; the client opens it and announces it.
    m_lesson->upMic(kStudent);
    ASSERT_TRUE(waitFor([&] { return m_app->speakType() == 4 && sent().contains(u"10 "_s + kStudent); }));
    QVClassroomControlsPanel &panel = m_kit->panel();
    ASSERT_TRUE(waitFor([&] { return panel.micButton()->isAvailable() && !panel.micButton()->isMute(); }));

    // In the record 1 is open and 2 is off. The user is looked up anew on each call and read
    // without a null check, so he must still be among the live users.
    const auto ownMic = [&]() -> qint64 {
        return m_app->getUserWithOpenID(kStudent, m_app->liveUsers())->micState;
    };
    // The announcement came back from the stand-in and was applied.
    ASSERT_TRUE(waitFor([&] { return ownMic() == 1; }));
    ThunderSimulation::journal().clear();
    // The client already sent 10 when it went on the microphone. Without clearing, the wait for 10
    // after the second click would be satisfied by that old record.
    m_messaging->clearRecords();
    panel.micButton()->click();
    ASSERT_TRUE(waitFor([&] { return sent().contains(u"11 "_s + kStudent); }));
    EXPECT_EQ(m_app->speakType(), 5);
    // The command comes back from the stand-in and is applied before the next click.
    ASSERT_TRUE(waitFor([&] { return ownMic() == 2; }));
    EXPECT_EQ(m_app->speakType(), 5);
    // Muting sets the volume to 0, and the normal recording volume must not appear at all. The
    // journal was cleared just before the click, so first() is this click's own call.
    EXPECT_EQ(kit(u"setMicVolume("_s).first(), u"setMicVolume(0)"_s);
    EXPECT_FALSE(kit(u"setMicVolume("_s).contains(u"setMicVolume(%1)"_s.arg(m_app->recordingVolume())));
    panel.micButton()->click();
    ASSERT_TRUE(waitFor([&] { return sent().contains(u"10 "_s + kStudent); }));
    ASSERT_TRUE(waitFor([&] { return ownMic() == 1; }));
    EXPECT_EQ(m_app->speakType(), 4);
    EXPECT_EQ(kit(u"setMicVolume("_s).last(), u"setMicVolume(%1)"_s.arg(m_app->recordingVolume()));

    // The own tile's camera button: on, then off, each coming back from the stand-in.
    m_lesson->setMode(u"2"_s);
    ASSERT_TRUE(waitFor([&] { return m_app->channelInfo()->currentMode() == u"2"_s; }));
    ThunderSimulation::journal().clear();
    const QVMember own = m_app->getUserWithOpenID(kStudent, m_app->speakUsers());
    ASSERT_TRUE(own);
    m_kit->actions().changeCameraState(0, own);
    ASSERT_TRUE(waitFor([&] { return sent().contains(u"24 "_s + kStudent); }));
    // The second press has to wait for this, because the button goes by the recorded camera state:
    // 1 leads to the off command 25.
    ASSERT_TRUE(
        waitFor([&] { return m_app->getUserWithOpenID(kStudent, m_app->speakUsers())->camState == 1; }));
    ASSERT_TRUE(waitFor([&] { return !kit(u"startVideoPreview"_s).isEmpty(); }));
    // A copy taken before switching off. It later proves that switching on did not stop the local
    // video, which the full journal could no longer show.
    const QStringList on = ThunderSimulation::journal().entries();
    m_kit->actions().changeCameraState(0, own);
    ASSERT_TRUE(waitFor([&] { return sent().contains(u"25 "_s + kStudent); }));
    ASSERT_TRUE(
        waitFor([&] { return m_app->getUserWithOpenID(kStudent, m_app->speakUsers())->camState == 2; }));
    ASSERT_TRUE(waitFor([&] { return kit(u"stopLocalVideoStream(YES)"_s).size() > 0; }))
        << ThunderSimulation::journal().entries().join(u" | "_s).toStdString();
    EXPECT_FALSE(on.contains(u"stopLocalVideoStream(YES)"_s));
    const QStringList order = sent();
    // The records have not been cleared since the first microphone click, so 11 still stands
    // before 24. The waits above made sure that both are present; a missing one would give -1 from
    // indexOf.
    EXPECT_LT(order.indexOf(u"11 "_s + kStudent), order.indexOf(u"24 "_s + kStudent));
}

TEST_F(ControlsLesson, TheSpeakingListAndTheClearButtonSendThroughTheKit)
{
    QVClassroomViewController &window = openLesson();
    m_lesson->setMode(u"1"_s);
    ASSERT_TRUE(waitFor([&] { return m_app->channelInfo()->currentMode() == u"1"_s; }));
    QVSpeakUsersListView *list = window.speakingArea()->speakUsersListView();
    ASSERT_TRUE(waitFor([&] { return list->count() > 0; }));
    EXPECT_FALSE(list->isHidden());
    const QString target = list->user(0)->model()->openID;
    EXPECT_EQ(target, m_app->speakUsers().at(0)->openID);

    // The slot's off-mic button reaches the stand-in through the kit's actions.
    m_messaging->clearRecords();
    list->user(0)->downMIC()->click();
    ASSERT_TRUE(waitFor([&] { return sent().contains(u"9 "_s + target); }));

    ASSERT_TRUE(m_sideList->clearRaiseHand);
    m_sideList->clearRaiseHand();
    ASSERT_TRUE(waitFor([&] { return sent().contains(u"7 "_s); }));

    // Without the kit the list and the side list are unplugged.
    m_kit.reset();
    EXPECT_FALSE(m_sideList->clearRaiseHand);
    m_messaging->clearRecords();
    list->user(0)->downMIC()->click();
    ASSERT_TRUE(waitForEarlierWrites());
    EXPECT_TRUE(sent().isEmpty());
}

TEST_F(ControlsLesson, TheFirstRaisedHandGoesOnTheMicrophoneAsFromItsRow)
{
    openLesson();
    m_app->setUserRole(u"1"_s);
    // The member is put in the list directly, without a hand-up command. He is still there after
    // the first pass, so the second pass sends to the same id.
    m_app->addHandupUsersWithModel(QVChannelUserModel::fromJson(
        QJsonObject{{u"openID"_s, u"10002"_s}, {u"realName"_s, u"小红"_s}, {u"handupState"_s, 1}}));
    // "type" tells whether the hand-up list was on show, as the row's own button does.
    for (const auto &[listType, type] : {std::pair{2, 1}, std::pair{0, 0}}) {
        SCOPED_TRACE(listType);
        m_app->setListType(listType);
        // Both passes wait for the same "8 10002", so the first record has to go, or the second
        // wait would end at once and compare the old extras.
        m_messaging->clearRecords();
        m_kit->actions().firstUpHandAction();
        ASSERT_TRUE(waitFor([&] { return sent().contains(u"8 10002"_s); }));
        EXPECT_EQ(m_messaging->receivedCommand(101).last().json.value(u"extras"_s).toObject(),
                  (QJsonObject{{u"type"_s, type}, {u"targetName"_s, u"小红"_s}}));
    }
}

TEST_F(ControlsLesson, TheTeachersCameraSwitchReachesTheStandIn)
{
    openLesson();
    // Only the role changes: the user keeps the student's id, which is why the commands below
    // carry kStudent as their target.
    m_app->setUserRole(u"1"_s);
    ThunderSimulation::journal().clear();
    QPushButton *camera = m_kit->panel().cameraSwitch();
    camera->click();
    EXPECT_TRUE(camera->isChecked());
    // This switch announces the camera with 15, whereas the tile button sends 24; both send 25 for
    // off.
    ASSERT_TRUE(waitFor([&] { return sent().contains(u"15 "_s + kStudent); }));
    EXPECT_EQ(m_controller->session().videoModel1()->uid(), kStudent);
    EXPECT_FALSE(kit(u"stopLocalAudioStream(NO)"_s).isEmpty())
        << ThunderSimulation::journal().entries().join(u" | "_s).toStdString();
    camera->click();
    EXPECT_FALSE(camera->isChecked());
    ASSERT_TRUE(waitFor([&] { return sent().contains(u"25 "_s + kStudent); }));
    EXPECT_TRUE(waitFor([&] { return !kit(u"stopLocalVideoStream(YES)"_s).isEmpty(); }));
    // The microphone stayed as it was: no watch-only role.
    EXPECT_TRUE(kit(u"stopLocalAudioStream(YES)"_s).isEmpty());
}

TEST_F(ControlsLesson, TheRealSupportAddressIsASecurePageWithItsKeys)
{
    const QVClassroomControlSeams real = makeRealControlSeams(nullptr);
    const QUrl url = real.supportURL;
    // The support action opens only a secure address, so an http address here would leave the
    // button without a page.
    EXPECT_EQ(url.scheme(), u"https"_s);
    EXPECT_EQ(url.path(), u"/widget/standalone.html"_s);
    const QUrlQuery query(url);
    EXPECT_TRUE(query.hasQueryItem(u"eid"_s));
    EXPECT_TRUE(query.hasQueryItem(u"groupid"_s));
    EXPECT_FALSE(real.fileSiteAddress.isEmpty());
    // The QR code of an uploaded log is built from this address, so it must be the one the network
    // layer uses.
    EXPECT_EQ(real.fileSiteAddress, QVNetwork::fileSiteAddress());
}

} // namespace
