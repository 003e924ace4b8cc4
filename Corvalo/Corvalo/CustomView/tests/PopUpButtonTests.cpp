/*
 * Drives a QVPopUpButton with real mouse, enter and leave events, then reads back its popup,
 * cursor, colours and a rendered image. What the button takes from outside is the channel in the
 * shared QVApp, which outlives a test. ScopedChannel therefore swaps that channel in and puts the
 * earlier one back at the end of its scope. The geometry checks use a button of 120 x 28, and the
 * expected positions follow from that size.
 */
#include "ControlTestSupport.h"

#include "Corvalo/CustomView/QVPopUpButton/QVPopUpButton.h"

#include <QAbstractItemView>

using namespace ControlTest;
using namespace Qt::StringLiterals;

namespace {

// The channel held by QVApp for one scope; none for a negative live state.
class ScopedChannel
{
public:
    // The earlier channel is saved in the initialiser list, before the body replaces it. A
    // negative state leaves the pointer null, so QVApp then holds no channel at all, which is a
    // different case from a channel that is not live.
    explicit ScopedChannel(qint64 liveState) : m_before(QVApp::sharedApp().channelInfo())
    {
        std::shared_ptr<QVChannelModel> channel;
        if (liveState >= 0) {
            channel = std::make_shared<QVChannelModel>();
            channel->liveState = liveState;
        }
        QVApp::sharedApp().setChannelInfo(channel);
    }
    // Runs on an early return too, so a failed check cannot leave this channel to the tests that
    // follow.
    ~ScopedChannel() { QVApp::sharedApp().setChannelInfo(m_before); }

private:
    std::shared_ptr<QVChannelModel> m_before;
};

} // namespace

TEST(QVPopUpButtonTest, IsOKGatesTheMenu)
{
    KeyWindow window;
    QVPopUpButton button(&window);
    button.resize(120, 28);
    button.addItems({u"标准"_s, u"高清"_s});
    button.show();
    EXPECT_TRUE(button.isOK());
    for (bool ok : {false, true}) {
        SCOPED_TRACE(ok);
        button.setIsOK(ok);
        QTest::mouseClick(&button, Qt::LeftButton, {}, QPoint(20, 14));
        EXPECT_EQ(button.view()->isVisible(), ok);
        EXPECT_EQ(button.currentIndex(), 0);
        // Closes the list that the enabled pass opened, before the button and its window are
        // destroyed.
        button.hidePopup();
    }
}

TEST(QVPopUpButtonTest, SelectionFromCodeIsIgnored)
{
    QVPopUpButton button;
    button.addItems({u"a"_s, u"b"_s, u"c"_s});
    button.selectItemAtIndex(2);
    EXPECT_EQ(button.currentIndex(), 0);
    EXPECT_FALSE(button.selectItemWithTag(2));
    EXPECT_EQ(button.currentIndex(), 0);
}

TEST(QVPopUpButtonTest, PointingHandOnlyWhileTheLessonIsLive)
{
    KeyWindow window;
    QVPopUpButton button(&window);
    button.awakeFromUi();
    struct Case
    {
        qint64 liveState;
        Qt::CursorShape cursor;
    };
    // State 2 gives the hand; state 3 and no channel at all both leave the arrow.
    for (const Case &c :
         {Case{2, Qt::PointingHandCursor}, Case{3, Qt::ArrowCursor}, Case{-1, Qt::ArrowCursor}}) {
        SCOPED_TRACE(c.liveState);
        // In place before the enter event, so the button finds this state when the pointer
        // arrives. It lasts until the end of the pass, which covers the leave event as well.
        ScopedChannel channel(c.liveState);
        sendEnter(&button);
        QCoreApplication::processEvents();
        EXPECT_EQ(cursorOf(&button), c.cursor);
        sendLeave(&button);
        QCoreApplication::processEvents();
        EXPECT_EQ(cursorOf(&button), Qt::ArrowCursor);
    }
}

TEST(QVPopUpButtonTest, ColoursDefaultLazilyAndTheBorderKeepsItsFirstColour)
{
    QVPopUpButton button;
    EXPECT_EQ(button.backgroundColor(), QColor(0x1e, 0x93, 0xfa));
    EXPECT_EQ(button.titleColor(), QColor(Qt::white));
    EXPECT_EQ(button.imagePopUp(), u"下拉"_s);
    // Reads the border colour once while the background is still the default, so the change to red
    // below must not reach it.
    EXPECT_EQ(button.bColor(), QColor(0x1e, 0x93, 0xfa));
    button.setBackgroundColor(Qt::red);
    EXPECT_EQ(button.bColor(), QColor(0x1e, 0x93, 0xfa));
    // An invalid colour is no colour: the default comes back.
    button.setBackgroundColor(QColor());
    EXPECT_EQ(button.backgroundColor(), QColor(0x1e, 0x93, 0xfa));
}

TEST(QVPopUpButtonTest, DrawsFillBorderArrowAndTitle)
{
    QWidget host;
    QVPopUpButton button(&host);
    button.resize(120, 28);
    button.setBColor(Qt::red);
    button.addItem(u"标准"_s);
    // The arrow image is 10 x 6: 10 points from the right edge, centred vertically.
    EXPECT_EQ(button.arrowRect(), QRectF(100, 11, 10, 6));
    const QRectF title = button.titleRect();
    EXPECT_EQ(title.x(), 15);
    EXPECT_NEAR(title.center().y(), 14, 0.5);

    const QImage image = render(&button);
    // x = 8 lies left of the title, which starts at 15, and inside the border, so the fill alone
    // is seen.
    EXPECT_TRUE(sameColor(pixelAt(image, 8, 14), QColor(0x1e, 0x93, 0xfa)));
    EXPECT_TRUE(sameColor(pixelAt(image, 60, 0), Qt::red, 30));
    // The arrow's stroke is white.
    bool whiteInArrow = false;
    // Row 12 is the second row of the arrow's rectangle. One nearly white pixel among its ten
    // columns is enough, so the test does not depend on the exact shape of the stroke.
    for (int x = 100; x < 110; ++x)
        whiteInArrow = whiteInArrow || sameColor(pixelAt(image, x, 12), Qt::white, 60);
    EXPECT_TRUE(whiteInArrow);

    QVPopUpButton empty(&host);
    empty.resize(120, 28);
    EXPECT_TRUE(empty.titleRect().isEmpty());
    // QRectF::right() is left plus width, 100 + 10 = 110; a QRect would give 109.
    EXPECT_EQ(empty.arrowRect().right(), 110);
}
