/*
 * Puts three tiles in one window, feeds them simulated video and judges the result by pixels of
 * the grabbed window. Each tile is tied to a canvas through a slot in the manager's videoModels(),
 * and the slots are in place before the channel is joined. The order then matters: wait for the
 * join, announce the remote videos, attach the canvases, start playing, and wait for frames before
 * looking at a picture. The grabbed picture is saved at the end.
 */
#include "Eventually.h"
#include "QVVideoViewFixture.h"

#include "LocalMedia/LocalDevices.h"
#include "LocalMedia/RenderHost.h"

#include <QDir>
#include <QHBoxLayout>
#include <QScreen>

#include <algorithm>

// Three tiles over the stand-in kit's labelled synthetic video: the teacher and a student from the
// local room, and the user's own synthetic camera. Saved as a picture (CORVALO_SCREENSHOT_DIR, else
// the system's temporary folder); under X11 the screen itself is captured too.
TEST_F(QVVideoViewTest, threeTilesOverLabelledSyntheticVideo)
{
    // This switch is static, not part of the fixture, so the test turns it off again at the end.
    LocalMedia::LocalDevices::setSyntheticCameraEnabled(true);
    member(uR"({"openID": "t", "userRole": "1", "realName": "王老师", "micState": 1, "camState": 1})"_s);
    member(uR"({"openID": "s", "userRole": "2", "realName": "小红", "micState": 2, "camState": 1})"_s);
    member(uR"({"openID": "42", "userRole": "2", "realName": "我", "micState": 1, "camState": 1})"_s);

    QWidget window;
    window.setWindowTitle(u"Corvalo tiles"_s);
    QPalette dark = window.palette();
    dark.setColor(QPalette::Window, QColor(0x20, 0x24, 0x2b));
    window.setPalette(dark);
    window.setAutoFillBackground(true);
    auto *row = new QHBoxLayout(&window);
    const QStringList ids{u"t"_s, u"s"_s, u"42"_s};
    std::vector<QVVideoView *> tiles;
    std::vector<QVVideoSlot> slots_;
    for (int i = 0; i < 3; ++i) {
        auto *tile = new QVVideoView(*m_app, *m_av, m_loader, &window);
        tile->setFixedSize(320, 180);
        tile->initCloseOtherCameraBtnState();
        // The canvas draws into a child as large as the tile. Lowering it puts it beneath its
        // siblings, so the video does not cover the tile's controls.
        auto *preview = new QWidget(tile);
        preview->setGeometry(tile->rect());
        preview->lower();
        row->addWidget(tile);
        auto slot = std::make_shared<QVVideoModel>();
        // Slot indexes start at 1: the tiles for t, s and 42 get 1, 2 and 3.
        slot->index = i + 1;
        slot->backgroudView = tile;
        slot->canvas = m_av->makeCanvas(slot->index, preview);
        slot->setUid(ids[i]);
        m_av->videoModels().append(slot);
        tiles.push_back(tile);
        slots_.push_back(slot);
    }
    window.resize(1000, 200);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    m_av->joinChannel();
    // Joining completes later, from the event loop. The user's ID shows that it is done, and the
    // remote members' videos are announced only after that.
    ASSERT_EQ_EVENTUALLY(m_av->user_id(), u"42"_s);
    // The flag tells whether the video is stopped, so false announces a running one.
    ThunderSimulation::remoteVideoStopped(u"t"_s, false);
    ThunderSimulation::remoteVideoStopped(u"s"_s, false);
    QTest::qWait(20);
    for (const QVVideoSlot &slot : slots_)
        m_av->setRemoteVideoCanvas(slot);
    // The first frames name the remote tiles' members; the classroom names the user's own.
    struct Shown : AVManagerDelegate
    {
        void joinChannelComplete(bool) override {}
        // One call is expected for each of the two remote members, so a count of 2 means both have
        // reported.
        void videoViewHiddenWithVideoModel(const QVVideoSlot &) override { ++count; }
        void studentSetOthersCamaraStateForUidCallBack(const QString &, const QStringList &, bool) override {}
        int count = 0;
        WJ::ListenerToken token;
    } shown;
    m_av->addMultiDelegate(&shown, shown.token);
    ThunderSimulation::remoteVideoPlay(u"t"_s);
    ThunderSimulation::remoteVideoPlay(u"s"_s);
    ASSERT_EQ_EVENTUALLY(shown.count, 2);
    tiles[2]->setOpenID(u"42"_s);
    for (int i = 0; i < 3; ++i) {
        // The render view is looked up inside the canvas's own view. The assertion stops the test
        // before a null result is used below.
        auto *view = LocalMedia::existingRenderViewIn(slots_[i]->thunderCanvas()->view);
        ASSERT_NE(view, nullptr);
        ASSERT_EVENTUALLY(view->framesReceived() >= 3);
        tiles[i]->updateUI();
    }
    // Each tile shows the pattern: its leftmost bar is white, its label box dark, and the controls
    // are drawn over the video.
    const auto darkInLabel = [](const QImage &picture, QPoint origin) {
        int dark = 0;
        for (int y = 78; y < 102; ++y) {
            for (int x = 140; x < 180; ++x)
                dark += qGray(picture.pixel(origin + QPoint(x, y))) < 60 ? 1 : 0;
        }
        return dark;
    };
    QImage shot;
    // Grabs again until all three tiles pass in the same picture, as a single grab could come
    // before the video is drawn. The last picture stays in shot for the checks and the saving
    // below.
    EXPECT_TRUE(QTest::qWaitFor([&] {
        shot = window.grab().toImage();
        return std::all_of(tiles.begin(), tiles.end(), [&](QVVideoView *tile) {
            const QPoint origin = tile->geometry().topLeft();
            return qGray(shot.pixel(origin + QPoint(8, 100))) > 200 && darkInLabel(shot, origin) > 100 &&
                   qGray(shot.pixel(origin + QPoint(8, 16))) < 110;
        });
    }));
    for (QVVideoView *tile : tiles) {
        const QPoint origin = tile->geometry().topLeft();
        // Repeats the conditions one at a time on the last picture, so that after a timeout the
        // output tells which part of a tile was wrong.
        EXPECT_GT(qGray(shot.pixel(origin + QPoint(8, 100))), 200);
        EXPECT_GT(darkInLabel(shot, origin), 100) << "the label box";
        // Over the white bar the tool bar is dark.
        EXPECT_LT(qGray(shot.pixel(origin + QPoint(8, 16))), 110) << "the tool bar over the video";
    }
    EXPECT_EQ(tiles[0]->name()->text(), u"王老师"_s);
    EXPECT_EQ(tiles[2]->name()->text(), u"我"_s);
    // The temporary folder serves only when the variable is not set at all. An empty value counts
    // as set and makes the path relative to the working directory.
    const QString folder = qEnvironmentVariable("CORVALO_SCREENSHOT_DIR", QDir::tempPath());
    EXPECT_TRUE(shot.save(QDir(folder).filePath(u"qvvideoview-three-tiles.png"_s)));
    if (QGuiApplication::platformName() == u"xcb"_s) {
        // Window 0 stands for the whole screen, so this picture also has whatever else is on it.
        const QPixmap screen = window.screen()->grabWindow(0);
        EXPECT_TRUE(screen.save(QDir(folder).filePath(u"qvvideoview-three-tiles-screen.png"_s)));
    }
    LocalMedia::LocalDevices::setSyntheticCameraEnabled(false);
}
