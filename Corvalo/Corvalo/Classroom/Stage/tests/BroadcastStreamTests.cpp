#include "BroadcastStream.h"
#include "Corvalo/Classroom/Stage/QVShowView.h"
#include "Corvalo/CustomView/PPTView/PPTView.h"
#include "Corvalo/CustomView/QVCoursewarePackages/QVCoursewarePackages.h"
#include "Corvalo/CustomView/QVWebView/QVWebView.h"
#include "Corvalo/QVAppManager/PPTManager/PPTManager.h"
#include "Platform/StreamPlayer/VLCStreamPlayer.h"
#include "QVAppFixture.h"

#include <QGuiApplication>
#include <QJsonObject>
#include <QScreen>
#include <QTest>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

class BroadcastTest : public QVAppTest
{
protected:
    static constexpr std::chrono::milliseconds kRefetchInterval{2500};
    // Only a ceiling for what should come: a loaded machine's libvlc plays what it buffered for long
    // after the stream stalls.
    static constexpr int kCeiling = 60000;

    void SetUp() override
    {
        const QByteArray recording = school::BroadcastStream::makeRecording(u"0x00c000"_s, 8);
        ASSERT_FALSE(recording.isEmpty()) << "ffmpeg makes the test stream";
        stream = std::make_unique<school::BroadcastStream>(recording, 50'000);
        ASSERT_TRUE(stream->listen(QHostAddress(u"127.0.0.1"_s)));
        QVShowViewServices services;
        services.app = &app();
        packages = std::make_unique<QVCoursewarePackages>(app());
        services.makePPTView = [this](QWidget *parent) { return new PPTView(*packages, parent); };
        services.makeWebView = [this](QWidget *parent) {
            return new QVWebView(*packages, app(), PPTManager::sharedPPT(), nullptr, parent);
        };
        services.makePlayer = VLCStreamPlayer::factory();
        services.requestStreamUrl = [this](QVSuccessBlock success, QVFailureBlock) {
            ++addressRequests;
            success(QJsonObject{
                {u"state"_s, true},
                {u"objData"_s, QJsonObject{{u"broadcastStreamUrl"_s, stream->url().toString()}}}});
        };
        services.sendCommand = [](qint64, const QString &) {};
        services.stallTimeout = std::chrono::milliseconds(2500);
        services.refetchInterval = kRefetchInterval;
        window.resize(640, 400);
        stage = new QVShowView(services, &window);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    // The colour on screen at the middle of the stream's picture.
    QColor middleOfPicture() const
    {
        QWidget *video = stage->videoView();
        const QPoint centre = video->mapToGlobal(video->rect().center());
        return QGuiApplication::primaryScreen()
            ->grabWindow(0, centre.x(), centre.y(), 1, 1)
            .toImage()
            .pixelColor(0, 0);
    }

    static bool isGreen(const QColor &colour)
    {
        return colour.green() > 140 && colour.red() < 90 && colour.blue() < 90;
    }

    std::unique_ptr<school::BroadcastStream> stream;
    std::unique_ptr<QVCoursewarePackages> packages;
    QWidget window;
    QVShowView *stage = nullptr;
    int addressRequests = 0;
};

} // namespace

TEST_F(BroadcastTest, PlaysStallsRefetchesAndResumes)
{
    stage->setGeometry(window.rect());
    stage->play();
    ASSERT_TRUE(QTest::qWaitFor([&] { return stage->scale() > 0; }, kCeiling))
        << "the player reports a picture";
    EXPECT_NEAR(stage->scale(), 320.0 / 240, 0.01)
        << stage->mediaPlayer()->videoSize().width() << "x" << stage->mediaPlayer()->videoSize().height();
    ASSERT_TRUE(QTest::qWaitFor([&] { return isGreen(middleOfPicture()); }, kCeiling))
        << "the picture on screen: " << middleOfPicture().name().toStdString();

    // A stall: no time change for the watchdog's time, then the address is fetched again and again.
    stream->stall();
    ASSERT_TRUE(QTest::qWaitFor([&] { return stage->isRefetching(); }, kCeiling));
    EXPECT_TRUE(stage->isBuffering());
    const int atStall = addressRequests;
    ASSERT_TRUE(QTest::qWaitFor([&] { return addressRequests >= atStall + 3; }, kCeiling))
        << "three re-fetches";

    // Resumed, the next re-fetched address plays a picture and the re-fetching stops.
    stream->resume();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !stage->isRefetching(); }, kCeiling));
    const int settled = addressRequests;
    // A timer a tenth past the re-fetch interval (the stage's timer may run 5 % late), started now,
    // runs out after any re-fetch still due would have.
    bool intervalPassed = false;
    QTimer::singleShot(kRefetchInterval * 11 / 10, Qt::PreciseTimer, &window, [&] { intervalPassed = true; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return intervalPassed; }, kCeiling));
    EXPECT_EQ(addressRequests, settled) << "no re-fetch after the picture returned";
    ASSERT_TRUE(QTest::qWaitFor([&] { return isGreen(middleOfPicture()); }, kCeiling));

    stage->stopPlay();
    EXPECT_FALSE(stage->hasVideoView());
}
