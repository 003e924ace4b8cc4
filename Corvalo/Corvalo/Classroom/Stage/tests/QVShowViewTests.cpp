/*
 * Drives a real stage inside a plain window and checks what it shows, requests and sends. SetUp
 * hands it services that answer at once and run on short timers; the player is a fake that reports
 * nothing by itself, so a test plays the media library's part by setting the fake's size and
 * calling its listener. The lambdas for the player, the stream address and the commands write into
 * the fixture, where the tests read them back. Visibility checks need the window shown first,
 * because Qt counts a child of a hidden window as hidden.
 */
#include "Corvalo/Classroom/Stage/QVShowView.h"
#include "Corvalo/CustomView/Common/QVControlSupport.h"
#include "Corvalo/CustomView/PPTView/PPTView.h"
#include "Corvalo/CustomView/QVCoursewarePackages/QVCoursewarePackages.h"
#include "Corvalo/CustomView/QVWebView/QVWebView.h"
#include "Corvalo/Messages/PPTModel.h"
#include "Corvalo/Models/QVChannelModel.h"
#include "Corvalo/QVAppManager/PPTManager/PPTManager.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "QVAppFixture.h"
#include "TimerOrder.h"

#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// Takes addresses and counts stops without playing anything; state and time changes come only from
// the test, through listener.
class FakePlayer : public StreamPlayer
{
public:
    explicit FakePlayer(StreamPlayerListener *listener) : listener(listener) { ++made; }
    bool play(const QUrl &url) override
    {
        // A refused address returns false before it is recorded, so played lists accepted
        // addresses only.
        if (!isNetworkStream(url))
            return false;
        played.append(url);
        return true;
    }
    void stop() override { ++stops; }
    QSize videoSize() const override { return size; }

    StreamPlayerListener *listener;
    QList<QUrl> played;
    int stops = 0;
    // Default constructed it is -1 x -1, which stands for a size not known yet.
    QSize size;
    static inline int made = 0;
};

// Builds one stage per test for a student, role 2; a test that needs the teacher, role 1, switches
// the role afterwards, and the same stage follows.
class StageTest : public QVAppTest
{
protected:
    void SetUp() override
    {
        FakePlayer::made = 0;
        app().setUserRole(u"2"_s);
        channel = std::make_shared<QVChannelModel>();
        app().setChannelInfo(channel);
        QVShowViewServices services;
        services.app = &app();
        packages = std::make_unique<QVCoursewarePackages>(app());
        services.makePPTView = [this](QWidget *parent) { return new PPTView(*packages, parent); };
        services.makeWebView = [this](QWidget *parent) {
            return new QVWebView(*packages, app(), PPTManager::sharedPPT(), nullptr, parent);
        };
        // The raw pointer is taken before ownership goes to the stage, and is good only while the
        // stage keeps that player.
        services.makePlayer = [this](QWidget *, StreamPlayerListener *listener) {
            auto fake = std::make_unique<FakePlayer>(listener);
            player = fake.get();
            return fake;
        };
        // Answers inside the call, so after play() returns the address has already reached the
        // player. It is read from streamAddress at each request, which lets a test change it
        // between two plays.
        services.requestStreamUrl = [this](QVSuccessBlock success, QVFailureBlock) {
            ++streamRequests;
            success(QJsonObject{{u"state"_s, true},
                                {u"objData"_s, QJsonObject{{u"broadcastStreamUrl"_s, streamAddress}}}});
        };
        services.sendCommand = [this](qint64 type, const QString &target) {
            commands.append({type, target});
        };
        // The defaults are 10 s, 10 s and 500 ms; at 60, 80 and 5 ms a stall with three re-fetches
        // takes well under a second.
        services.stallTimeout = std::chrono::milliseconds(60);
        services.refetchInterval = std::chrono::milliseconds(80);
        services.settleDelay = std::chrono::milliseconds(5);
        window.resize(800, 500);
        stage = new QVShowView(services, &window);
        stage->setGeometry(window.rect());
    }

    // The stage's settling delay has run out.
    static void settle() { EXPECT_TRUE(timerorder::passTimers(20ms)); }

    std::shared_ptr<QVChannelModel> channel;
    // Declared before window: members are destroyed in reverse order, so the stage and its views
    // go before the packages they were built with.
    std::unique_ptr<QVCoursewarePackages> packages;
    QWidget window;
    QVShowView *stage = nullptr;
    FakePlayer *player = nullptr;
    int streamRequests = 0;
    QString streamAddress = u"http://127.0.0.1:8080/live.ts"_s;
    QList<std::pair<qint64, QString>> commands;
};

} // namespace

// The rows run on one stage, so each also starts from the look the row before left behind.
TEST_F(StageTest, WaitingLookForStudentsAndTeachers)
{
    window.show();
    struct Case
    {
        const char *role;
        qint64 state;
        // True sets an empty PPTModel, false a null one: the mere presence of a model counts, as
        // in the third and fourth rows, where a student's label goes away.
        bool courseware;
        bool icon, lable, subLable;
    };
    for (const Case &c : std::vector<Case>{
             {"2", 3, false, true, false, false},
             {"2", 1, false, true, false, false},
             {"2", 2, false, false, true, false},
             {"2", 2, true, false, false, false},
             {"1", 2, false, true, false, true},
             {"1", 3, true, true, false, true},
         }) {
        SCOPED_TRACE(::testing::Message() << c.role << " " << c.state << " " << c.courseware);
        app().setUserRole(QString::fromLatin1(c.role));
        stage->setPptModel(c.courseware ? std::make_shared<PPTModel>() : nullptr);
        stage->setState(c.state);
        // The redraw waits for settleDelay, 5 ms here, so checks made at once could still read the
        // previous row's look.
        settle();
        EXPECT_EQ(stage->icon()->isVisible(), c.icon);
        EXPECT_EQ(stage->lable()->isVisible(), c.lable);
        EXPECT_EQ(stage->subLable()->isVisible(), c.subLable);
        const QString image = QString::fromLatin1(c.role) == u"1"_s ? u"logo大"_s : u"即将上课"_s;
        EXPECT_EQ(stage->icon()->pixmap().toImage(), QVControl::imageNamed(image).toImage());
        // The whole picture shows, centred on the stage.
        EXPECT_EQ(stage->icon()->size(), stage->icon()->sizeHint());
        // Integer centres round down, so icon and stage may differ by one pixel when one width is
        // odd and the other even.
        EXPECT_LE(std::abs(stage->icon()->geometry().center().x() - stage->rect().center().x()), 1);
    }
    // The teacher's flower panel freezes the waiting look.
    app().setUserRole(u"1"_s);
    stage->hiddenIconAndLabel();
    stage->setState(2);
    settle();
    EXPECT_FALSE(stage->icon()->isVisible());
    EXPECT_TRUE(stage->flowerStatisticsBGView()->isVisible());
}

TEST_F(StageTest, EveryCoursewareKindFromEveryKind)
{
    window.show();
    stage->setPptModel(std::make_shared<PPTModel>());
    for (qint64 from = 0; from <= 3; ++from) {
        for (qint64 to = 0; to <= 4; ++to) {
            SCOPED_TRACE(::testing::Message() << from << " -> " << to);
            stage->changeType(from);
            // Taken after the starting kind is applied, because kinds 0 and 2 each leave one view
            // as it was, and what shows then depends on the pairs run before.
            const bool pageBefore = stage->pptView()->isVisible();
            const bool webBefore = stage->webView()->isVisible();
            const QString textBefore = stage->subLable()->text();
            stage->changeType(to);
            EXPECT_EQ(stage->type(), to);
            switch (to) {
            case 0:
                EXPECT_FALSE(stage->pptView()->isVisible());
                EXPECT_EQ(stage->webView()->isVisible(), webBefore) << "kind 0 leaves the web view";
                EXPECT_EQ(stage->subLable()->text(), u"点击左上角课件面板上传/添加课件吧~"_s);
                break;
            case 1:
                EXPECT_TRUE(stage->pptView()->isVisible());
                EXPECT_FALSE(stage->webView()->isVisible());
                EXPECT_EQ(stage->subLable()->text(), u"点击左上角课件面板上传/添加课件吧~"_s);
                break;
            case 2:
                EXPECT_EQ(stage->pptView()->isVisible(), pageBefore) << "kind 2 leaves the page view";
                EXPECT_FALSE(stage->webView()->isVisible());
                EXPECT_EQ(stage->subLable()->text(), u"还未选择课件哦"_s);
                break;
            case 3:
                EXPECT_FALSE(stage->pptView()->isVisible());
                EXPECT_TRUE(stage->webView()->isVisible());
                EXPECT_EQ(stage->subLable()->text(), u"还未选择课件哦"_s);
                break;
            default:
                EXPECT_EQ(stage->pptView()->isVisible(), pageBefore);
                EXPECT_EQ(stage->webView()->isVisible(), webBefore);
                EXPECT_EQ(stage->subLable()->text(), textBefore);
            }
        }
    }
}

TEST_F(StageTest, EnlargedVideoInAndOut)
{
    window.show();
    stage->setPptModel(std::make_shared<PPTModel>());
    // The page view has to be up first, so that its hiding and its return can both be seen.
    stage->changeType(1);
    QWidget *preview = stage->preview();
    QWidget *area = stage->backgroundView();
    EXPECT_EQ(preview->parentWidget(), area);
    EXPECT_FALSE(stage->pptView()->isVisible()) << "asking for the area hides the courseware";
    area->show();
    EXPECT_TRUE(preview->isVisible());
    EXPECT_EQ(preview->size(), stage->size());
    stage->showCourseware();
    EXPECT_FALSE(area->isVisible());
    EXPECT_TRUE(stage->pptView()->isVisible());
}

TEST_F(StageTest, AbnormalClearsTheStudentsCoursewareAddress)
{
    for (const auto &[role, cleared] :
         std::vector<std::pair<QString, bool>>{{u"1"_s, false}, {u"2"_s, true}}) {
        app().setUserRole(role);
        // Set anew for each role, so the student's empty address can only come from abnormal().
        stage->webView()->setUrl(u"https://courseware.school.test/a/index.html"_s);
        stage->webView()->setResurl(u"https://courseware.school.test/a.zip"_s);
        stage->abnormal();
        EXPECT_EQ(stage->webView()->url().isEmpty(), cleared);
        EXPECT_EQ(stage->webView()->resurl().isEmpty(), cleared);
    }
}

TEST_F(StageTest, PlayingTheBroadcastStream)
{
    window.show();
    stage->play();
    ASSERT_TRUE(player);
    EXPECT_EQ(player->played, QList<QUrl>{QUrl(streamAddress)});
    EXPECT_TRUE(stage->videoView()->isVisible());
    FakePlayer *first = player;
    QWidget *firstView = stage->videoView();
    stage->play();
    EXPECT_EQ(player, first) << "no second player";
    EXPECT_EQ(stage->videoView(), firstView) << "no second video view";
    EXPECT_EQ(first->played.size(), 2);

    // An unknown size (before the picture comes) changes nothing.
    first->listener->mediaPlayerStateChanged(StreamPlayerListener::State::Buffering);
    EXPECT_EQ(stage->scale(), 0);
    // A picture size fixes the layout: the largest 16:9 rectangle in 800 x 500, centred.
    first->size = QSize(1280, 720);
    first->listener->mediaPlayerStateChanged(StreamPlayerListener::State::Playing);
    EXPECT_DOUBLE_EQ(stage->scale(), 1280.0 / 720);
    // 800 wide gives 800 x 9 / 16 = 450 high, and the 50 left over split into 25 above and below.
    EXPECT_EQ(stage->videoView()->geometry(), QRect(0, 25, 800, 450));

    // Refused addresses never reach the player.
    for (const QString &address : {u"file:///etc/passwd"_s, u"javascript:alert(1)"_s, u"http:///nohost"_s}) {
        streamAddress = address;
        const int before = int(first->played.size());
        stage->play();
        EXPECT_EQ(first->played.size(), before) << address.toStdString();
    }
}

TEST_F(StageTest, AStallReplaysAndRefetchesUntilAPictureReturns)
{
    window.show();
    int replays = 0;
    // A second observer beside the stage's own. It refers to the local replays, so it must be
    // removed before the test returns.
    const auto counter = NotificationCenter::defaultCenter().addObserver(
        QVShowView::replayNotification(), &window, [&](const auto &) { ++replays; });
    stage->play();
    FakePlayer *fake = player;
    fake->size = QSize(640, 480);
    fake->listener->mediaPlayerStateChanged(StreamPlayerListener::State::Playing);
    // One time change and then silence: 60 ms later the watchdog posts the replay notification.
    fake->listener->mediaPlayerTimeChanged();
    ASSERT_TRUE(QTest::qWaitFor([&] { return replays == 1; })) << "no time change for the watchdog's time";
    EXPECT_TRUE(stage->isBuffering());
    EXPECT_GE(fake->stops, 1);
    EXPECT_TRUE(stage->isRefetching());

    // Three re-fetches, then a stall again: each stall is handled once.
    ASSERT_TRUE(QTest::qWaitFor([&] { return streamRequests >= 4; }));
    // Four requests are the one by play() and three re-fetches. Had the re-fetching added a second
    // observer, the next stall would raise the stop count by two.
    const int stopsBefore = fake->stops;
    fake->listener->mediaPlayerTimeChanged();
    ASSERT_TRUE(QTest::qWaitFor([&] { return replays == 2; }));
    EXPECT_EQ(fake->stops, stopsBefore + 1) << "one observer replays once";

    // A new picture from the next re-fetched address stops the re-fetching.
    const int atStall = streamRequests;
    ASSERT_TRUE(QTest::qWaitFor([&] { return streamRequests > atStall; }));
    fake->size = QSize(1280, 720);
    fake->listener->mediaPlayerStateChanged(StreamPlayerListener::State::Playing);
    EXPECT_FALSE(stage->isRefetching());
    const int requests = streamRequests;
    // 200 ms is two and a half re-fetch intervals, so a timer still running would raise the count.
    ASSERT_TRUE(timerorder::passTimers(200ms));
    EXPECT_EQ(streamRequests, requests);

    // After stopPlay during a stall nothing plays again.
    fake->listener->mediaPlayerTimeChanged();
    ASSERT_TRUE(QTest::qWaitFor([&] { return replays == 3; }));
    stage->stopPlay();
    const int stopped = streamRequests;
    // The stop came while re-fetching was under way; three intervals of 80 ms fit into this wait.
    ASSERT_TRUE(timerorder::passTimers(250ms));
    EXPECT_EQ(streamRequests, stopped);
    EXPECT_FALSE(stage->hasVideoView());
    NotificationCenter::defaultCenter().removeObserver(counter);
}

TEST_F(StageTest, ShrinkAndFlowerCount)
{
    // With no enlarged member in the channel there is nobody to name, so no command goes out.
    stage->shrinkAction();
    EXPECT_TRUE(commands.isEmpty());
    channel->maximizeUserID = u"10002"_s;
    stage->shrinkAction();
    ASSERT_EQ(commands.size(), 1);
    EXPECT_EQ(commands[0], std::make_pair(qint64(15), u"10002"_s));

    window.show();
    stage->hiddenIconAndLabel();
    stage->setFlowerCount(u"0"_s);
    EXPECT_FALSE(stage->flowerCountLabel()->isVisible());
    stage->setFlowerCount(u"12"_s);
    EXPECT_TRUE(stage->flowerCountLabel()->isVisible());
    const QString html = stage->flowerCountLabel()->text();
    EXPECT_TRUE(html.contains(u"color:#FF8237; font-size:18pt\">12</span>"_s)) << html.toStdString();
    EXPECT_TRUE(html.contains(u"本次课程共收到"_s));
    // The count is put into HTML, so markup in it has to come out escaped and be shown as text.
    stage->setFlowerCount(u"3<b>"_s);
    EXPECT_TRUE(stage->flowerCountLabel()->text().contains(u"3&lt;b&gt;"_s));
}
