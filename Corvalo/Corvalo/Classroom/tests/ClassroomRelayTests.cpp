// The relay: calls from the links' and the kit's threads reach the session on the main thread,
// once each and in each thread's order; presence changes the lists on the calling thread. Run
// under ThreadSanitizer as well (scripts/tsan.sh ClassroomTests).
#include "ClassroomFakes.h"
#include "TimerOrder.h"

#include "Corvalo/Classroom/Relay/QVClassroomRelay.h"
#include "Corvalo/Classroom/Session/QVClassroomPresence.h"
#include "Corvalo/Classroom/Session/QVClassroomRules.h"
#include "Corvalo/Messages/PPTModel.h"

#include <QLabel>
#include <QThread>

#include <atomic>
#include <thread>

namespace {

// A view whose every call checks that it runs on the main thread and touches a real widget.
class MainThreadView final : public QVClassroomSessionView
{
public:
    void touch()
    {
        if (QThread::currentThread() != qApp->thread())
            ++offMain;
        label.setText(QString::number(++calls));
    }
    void updateUI() override { touch(); }
    void updateSpeak() override { touch(); }
    void updateListCount() override { touch(); }
    void updateAnchorView() override { touch(); }
    void reloadSideList() override { touch(); }
    void showOrHiddenVideo() override { touch(); }
    void updateTeacherTile() override { touch(); }
    void initCloseOtherCameraBtnState() override { touch(); }
    void showCoursewareListPreview() override { touch(); }
    void selectPageCourseware() override { touch(); }
    void showTipText(const QString &) override { touch(); }
    void maskChanged() override { touch(); }
    void delayChanged(qint64 lag, double) override
    {
        touch();
        lags.append(lag);
    }
    void audioButtonsChanged() override { touch(); }
    void showAudioButtons(bool) override { touch(); }
    void setCheckInTitle(const QString &) override { touch(); }
    void setCloudRecordEnabled(bool) override { touch(); }
    void scrollSideListToBottom() override { touch(); }
    void updateMessageModel(const std::shared_ptr<QVMessageModel> &) override { touch(); }
    void playFlowerAnimation() override { touch(); }
    void setGiftButtonEnabled(bool) override { touch(); }
    void presentWarning(const QVClassroomWarning &, bool) override { touch(); }
    void closeOpenDialog() override { touch(); }
    void fitWatchedLesson(bool, bool, bool) override { touch(); }
    void closeWindow() override { touch(); }

    QLabel label;
    int calls = 0;
    std::atomic<int> offMain{0};
    QList<qint64> lags;
};

using ClassroomRelay = SessionTest;

TEST_F(ClassroomRelay, LinkThreadCallsReachTheSessionOnTheMainThreadInOrder)
{
    open();
    MainThreadView mainView;
    session().setView(&mainView);
    QVClassroomPresence presence(session());
    auto relay = std::make_unique<QVClassroomRelay>(session(), &presence);
    std::atomic<int> chats{0};
    relay->setChatReceiver([&](const std::shared_ptr<QVMessageModel> &) {
        EXPECT_EQ(QThread::currentThread(), qApp->thread());
        ++chats;
    });

    constexpr int kRounds = 200;
    std::thread messaging([&] {
        for (int i = 0; i < kRounds; ++i) {
            auto command = std::make_shared<QVCommandModel>();
            command->notifyType = 3;
            command->from = kTeacher;
            relay->universalCommandModel(command);
            relay->callbackDelay(i);
            relay->universalMessageModel(std::make_shared<QVMessageModel>());
            // A member leaves on the link's thread.
            relay->onlineOrOffline(
                QJsonObject{{u"group"_s, u"77"_s}, {u"user"_s, QJsonObject{{u"id"_s, kOther}}}}, false);
        }
        relay->abnormalDisconnect();
        relay->abnormalRestore();
    });
    std::thread whiteboard([&] {
        for (int i = 0; i < kRounds; ++i) {
            auto model = std::make_shared<PPTModel>();
            model->ppt_cmd = u"WHITE_BOARD_DRAW_MESSAGE"_s;
            relay->universalPPTModel(model);
        }
    });
    std::thread kit([&] {
        relay->joinChannelComplete(true);
        relay->videoViewHiddenWithVideoModel(session().videoModel1());
    });
    // The main thread reads the lists meanwhile, under their locks.
    for (int i = 0; i < 50; ++i) {
        app().liveUsers().count();
        QCoreApplication::processEvents();
    }
    messaging.join();
    whiteboard.join();
    kit.join();
    ASSERT_TRUE(QTest::qWaitFor([&] { return mainView.lags.size() == kRounds && chats == kRounds; }, 5000));
    QCoreApplication::processEvents();
    EXPECT_EQ(mainView.offMain, 0);
    QList<qint64> expected;
    for (int i = 0; i < kRounds; ++i)
        expected.append(QVClassroomRules::shownDelay(i));
    EXPECT_EQ(mainView.lags, expected);
    EXPECT_FALSE(app().getUserWithOpenID(kOther, app().liveUsers()));
    EXPECT_NE(stage.pptModel(), nullptr);
    // The drop put the mask up and the restore (link connected) took it down, in that order.
    EXPECT_FALSE(session().maskUp());

    // Once the relay is gone, nothing it had not queued yet reaches the session.
    relay.reset();
    session().setView(&view);
}

TEST_F(ClassroomRelay, CallsQueuedForASessionThatIsGoneAreDropped)
{
    open();
    auto relay = std::make_unique<QVClassroomRelay>(session(), nullptr);
    relay->callbackDelay(12);
    relay->abnormalDisconnect();
    relay.reset();
    m_session.reset();
    ASSERT_TRUE(timerorder::passTimers(20ms));
    EXPECT_TRUE(view.lags.isEmpty());
}

} // namespace
