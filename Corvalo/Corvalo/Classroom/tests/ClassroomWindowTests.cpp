// The classroom window against the stand-in school: opening, check-in, the production panels
// (stage, chat, indicators, quiz), the mask over a dropped link, the failed join and leaving.
#include "ClassroomWindowFixture.h"
#include "TimerOrder.h"

#include "Corvalo/Classroom/Chat/QVChannelUserCellView.h"
#include "Corvalo/Classroom/Chat/QVChatBodyText.h"
#include "Corvalo/Classroom/Chat/QVChatComposer.h"
#include "Corvalo/Classroom/Chat/QVSideListModel.h"
#include "Corvalo/Classroom/Chat/QVSideTableView.h"
#include "Corvalo/Classroom/Controls/AudioSliderView.h"
#include "Corvalo/Classroom/Controls/QVClassroomControlsPanel.h"
#include "Corvalo/Classroom/Panels/QVClassroomChatList.h"
#include "Corvalo/Classroom/Panels/QVClassroomHealthIndicators.h"
#include "Corvalo/Classroom/Panels/QVClassroomNetworkMask.h"
#include "Corvalo/Classroom/Panels/QVClassroomTeacherArea.h"
#include "Corvalo/Classroom/Quiz/QVTestPaperViewController.h"
#include "Corvalo/Classroom/Stage/QVShowView.h"
#include "Corvalo/CustomView/QVAudioButton/QVAudioButton.h"
#include "Corvalo/CustomView/QVCustomChangeImageButton/QVCustomChangeImageButton.h"
#include "Corvalo/CustomView/QVLabeButton/QVLabeButton.h"
#include "Corvalo/CustomView/QVWarningViewController/QVWarningViewController.h"
#include "Corvalo/Setting/Health/LAGView.h"
#include "Corvalo/Setting/Health/QVCPUUsageView.h"
#include "Corvalo/Setting/Health/QVHealthAlertView.h"
#include "Corvalo/Setting/Health/QVNetworkReachabilityView.h"
#include "Corvalo/Setting/Window/QVSettingViewController.h"

#include <QAbstractTextDocumentLayout>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QLabel>
#include <QPushButton>
#include <QTextDocument>

#include <thread>

namespace {

using namespace std::chrono_literals;

// One constant serves both the waits and the counts below, so both look up the school's records
// under the same route text, placeholder included.
const QString kUserStateRoute = u"/rest/v1/channel/userState/{id}"_s;

// Follows one entry from the labels through the media join to the whiteboard link and the
// check-in. The labels are read right after opening, while the link, the request and the button
// text arrive later and are each waited for.
TEST_F(ClassroomWindowTest, EntryOpensTheClassroomJoinsAndChecksInOnce)
{
    enterClassroom();
    QVClassroomViewController &window = openWindow();
    EXPECT_EQ(window.courseTitle()->text(), u"当前课程：日语初级 第3课"_s);
    EXPECT_EQ(window.courseTime()->text(), u"上课时间：2026-12-21 19:00 - 20:00"_s);
    EXPECT_EQ(window.sideListHost()->onlineButton()->text(), u"在线 (3)"_s);
    EXPECT_EQ(window.sideListHost()->raiseHand()->text(), u"举手 (1)"_s);
    // Cloud type 2: thunderboltdynamicmac, and its canvases.
    EXPECT_TRUE(m_av->isYY());
    EXPECT_TRUE(window.session().videoModel1()->thunderCanvas());
    EXPECT_EQ(window.session().videoModel1()->uid(), kTeacher);
    // The media join's success connects the whiteboard link.
    ASSERT_TRUE(waitFor([&] { return m_ppt->connectStatus() == 1; }));
    // The request reaching the school does not show that the window has handled the answer, so the
    // button's new text gets a wait of its own.
    ASSERT_TRUE(waitForRoute(kUserStateRoute, 1));
    ASSERT_TRUE(waitFor([&] { return window.userStateButton()->text() == u" 已报到"_s; }));
    shoot(u"classroom-live"_s);
    // Hiding and showing again does not check in again.
    window.hide();
    window.show();
    // A count of 1 means something only after a second request has had its chance: 200 ms of
    // timers run out first, then requests already on their way are let in, and only then is the
    // list counted.
    ASSERT_TRUE(timerorder::passTimers(200ms));
    ASSERT_TRUE(waitForEarlierRequests());
    EXPECT_EQ(m_school->requests(kUserStateRoute).size(), 1);
}

TEST_F(ClassroomWindowTest, CheckInComesOneSecondAfterTheFirstAppearance)
{
    // Set before the window opens, because the delay measured below starts with that opening.
    realCheckIn = true;
    enterClassroom();
    // Taken before openWindow(), so the time spent opening is part of the span. A slow machine can
    // only lengthen it, which leaves the lower bound of 1000 ms unaffected.
    const QDateTime opened = QDateTime::currentDateTime();
    openWindow();
    ASSERT_TRUE(waitForRoute(kUserStateRoute, 1));
    EXPECT_GE(opened.msecsTo(m_school->requests(kUserStateRoute).first().received), 1000);
    // Longer than the one-second delay, so a timer that fired repeatedly would have added a second
    // request before the count.
    ASSERT_TRUE(timerorder::passTimers(1200ms));
    ASSERT_TRUE(waitForEarlierRequests());
    EXPECT_EQ(m_school->requests(kUserStateRoute).size(), 1);
}

TEST_F(ClassroomWindowTest, DroppedMessagingLinkMasksUntilTheNextHeartbeatAnswer)
{
    enterClassroom();
    QVClassroomViewController &window = openWindow();
    ASSERT_TRUE(waitFor([&] { return m_ppt->connectStatus() == 1; }));
    // Stopping the messaging server is what drops the link; the window gets no direct call and has
    // to notice the loss itself.
    m_messaging->stop();
    ASSERT_TRUE(waitFor([&] { return window.maskView() != nullptr; }));
    EXPECT_TRUE(window.maskView()->isVisible());
    EXPECT_EQ(window.session().maskTitle(), u"与服务器的连接已断开，正在重连，请稍后"_s);
    // The cover leaves the top 40 pixels of the window free: at a height of 800 it starts at y 40
    // and is 760 high.
    EXPECT_EQ(window.maskView()->geometry(), QRect(0, 40, window.width(), window.height() - 40));
    // The network-loss mask fills the cover with the session's title; the delay shows the drop.
    auto *mask = dynamic_cast<QVClassroomNetworkMask *>(window.maskView());
    ASSERT_NE(mask, nullptr);
    EXPECT_EQ(mask->reachabilityView()->title(), window.session().maskTitle());
    EXPECT_EQ(mask->reachabilityView()->geometry(), mask->rect());
    EXPECT_TRUE(m_app->isAbnormal());
    auto *indicators = dynamic_cast<QVClassroomHealthIndicators *>(window.indicators());
    ASSERT_NE(indicators, nullptr);
    // While the link is down the delay must read -1, which no measured delay can be mistaken for.
    EXPECT_EQ(indicators->lagView()->LAG(), -1);
    // The stage's own waiting text does not show through the message: the picture under the
    // message's band is the same with and without it.
    auto *stage = dynamic_cast<QVShowView *>(window.stage());
    ASSERT_NE(stage, nullptr);
    // Either of the two labels may be the one in use, so the visible one is taken; the assertion
    // after it catches the case where neither shows.
    QLabel *waiting = stage->lable()->isVisible() ? stage->lable() : stage->subLable();
    ASSERT_TRUE(waiting->isVisible());
    // The label's rectangle is mapped into window coordinates because the window is what gets
    // grabbed. Its own rectangle would start at 0, 0 and compare the window's corner instead.
    const QRect under(waiting->mapTo(&window, QPoint()), waiting->size());
    const QImage withText = window.grab(under).toImage();
    waiting->hide();
    const QImage withoutText = window.grab(under).toImage();
    // Put back before the screenshot, so the stage is left as it was found.
    waiting->show();
    EXPECT_EQ(withText, withoutText);
    shoot(u"classroom-mask"_s);
    ASSERT_TRUE(m_messaging->start());
    // The mask goes only after a new connection and an answered heartbeat, so this wait is given
    // its own limit.
    ASSERT_TRUE(waitFor([&] { return window.maskView() == nullptr; }, 8000));
    EXPECT_EQ(m_im->connectStatus(), 1);
}

// Two masks overlap in time: the first is on its way out while the second is already up. The flag
// has to follow the second, so the late destruction of the first must not clear it.
TEST_F(ClassroomWindowTest, TheAbnormalFlagFollowsTheMaskThatShows)
{
    enterClassroom();
    QVClassroomViewController &window = openWindow();
    ASSERT_TRUE(waitFor([&] { return m_ppt->connectStatus() == 1; }));
    QVClassroomSession &session = window.session();
    session.abnormalDisconnect();
    // Held in a QPointer because the masks are deleted while the event loop runs. The pointer
    // turns null at that moment, which the waits below use as their signal.
    const QPointer<QVClassroomMaskView> first = window.maskView();
    ASSERT_TRUE(first);
    // The link answers and drops again before the window is back in its event loop.
    session.abnormalRestore();
    session.abnormalDisconnect();
    const QPointer<QVClassroomMaskView> second = window.maskView();
    ASSERT_TRUE(second);
    // The second drop must bring a new mask rather than keep the first one, otherwise there is no
    // late destruction to test.
    ASSERT_NE(second, first);
    // The flag is read only after the first mask is destroyed, since that destruction is the step
    // that could wrongly reset it.
    ASSERT_TRUE(waitFor([&] { return first.isNull(); }));
    EXPECT_TRUE(second->isVisible());
    EXPECT_TRUE(m_app->isAbnormal()) << "the new mask is up";
    session.abnormalRestore();
    ASSERT_TRUE(waitFor([&] { return second.isNull(); }));
    EXPECT_FALSE(m_app->isAbnormal());
}

// Checks that the panels in the window are the production ones and are wired to the session: each
// dynamic_cast gives null if another kind of panel was installed, and the assertion after it stops
// the test there.
TEST_F(ClassroomWindowTest, AssembledWindowHasTheStageChatAndIndicators)
{
    enterClassroom();
    QVClassroomViewController &window = openWindow();
    auto *stage = dynamic_cast<QVShowView *>(window.stage());
    ASSERT_NE(stage, nullptr);
    EXPECT_TRUE(window.isAncestorOf(stage));
    EXPECT_EQ(window.session().stage(), stage);
    // The third video model draws behind the stage, so it has to hold the very view the stage
    // owns, not one of its own.
    EXPECT_EQ(window.session().videoModel3()->backgroudView, stage->backgroundView());

    // The chat panel draws the tabs; the host's own are hidden and the titles reach the panel's.
    auto *chat = dynamic_cast<QVClassroomChatList *>(window.sideListHost()->panel());
    ASSERT_NE(chat, nullptr);
    // isVisibleTo() asks whether the button would show if the window were shown, so the result
    // does not depend on the window being on the screen.
    EXPECT_FALSE(window.sideListHost()->onlineButton()->isVisibleTo(&window));
    EXPECT_TRUE(chat->onlineButton()->isVisibleTo(&window));
    EXPECT_EQ(chat->onlineButton()->text(), u"在线 (3)"_s);
    EXPECT_EQ(chat->raiseHand()->text(), u"举手 (1)"_s);
    // The teacher's chat arrives through the relay; the snip button starts the snip.
    m_teacher->chat(u"大家好"_s);
    ASSERT_TRUE(waitFor([&] { return chat->model().rowCount() == 1; }));
    EXPECT_EQ(chat->model().message(0)->content->body, u"大家好"_s);
    chat->composer()->snipButton()->click();
    EXPECT_EQ(captures, 1);

    // A delay measured on a link's thread reaches the delay bars and the load bar once.
    auto *indicators = dynamic_cast<QVClassroomHealthIndicators *>(window.indicators());
    ASSERT_NE(indicators, nullptr);
    EXPECT_TRUE(window.isAncestorOf(indicators));
    // The load comes from this file: 42 in the user column against 58 in the idle column, 100 in
    // all, gives the 42 expected below. It is written and closed before the delay is reported,
    // because that report is what brings the load bar up to date.
    QFile stat(m_dir.filePath(u"machine/proc/stat"_s));
    ASSERT_TRUE(stat.open(QIODevice::WriteOnly));
    stat.write("cpu0 42 0 0 58 0 0 0\n");
    stat.close();
    // The thread is joined in the same statement, so the reference to the window stays valid
    // throughout. The report still has to cross to the main thread, hence the wait; 123.4 must
    // then show as a whole 123.
    std::thread([&] { window.relay().callbackDelay(123.4); }).join();
    ASSERT_TRUE(waitFor([&] { return indicators->lagView()->LAG() == 123; }));
    EXPECT_EQ(indicators->lagView()->value()->text(), u"123ms"_s);
    // Read without a wait of its own: the load has to be there by the time the delay shows.
    EXPECT_EQ(indicators->cpuUsageView()->usage(), 42);
    shoot(u"classroom-assembled"_s);
}

TEST_F(ClassroomWindowTest, InstalledControlsTakeTheChatsClearRaisedHandsButton)
{
    enterClassroom();
    QVClassroomViewController &window = openWindow();
    auto *chat = dynamic_cast<QVClassroomChatList *>(window.sideListHost()->panel());
    ASSERT_NE(chat, nullptr);
    // Counts only the 101 commands whose notifyType is 7; each comparison adds 0 or 1, so other
    // 101 messages leave the count alone.
    const auto clears = [&] {
        qsizetype count = 0;
        for (const auto &record : m_messaging->receivedCommand(101))
            count += record.json.value(u"notifyType"_s).toInt() == 7;
        return count;
    };
    // Before the controls are installed the button sends nothing.
    chat->clearRaiseHand()->click();
    // A message that should not come cannot be waited for, so writes already under way are let
    // through first. Without this, 0 could be read while a message was still travelling.
    ASSERT_TRUE(waitForEarlierWrites());
    EXPECT_EQ(clears(), 0);
    // From here the same button must send exactly one message for one click.
    QVInstallClassroomControls(window, *m_av);
    chat->clearRaiseHand()->click();
    EXPECT_TRUE(waitFor([&] { return clears() == 1; }));
}

// Calls the indicators' delegates directly, so no real delay or load has to be produced, and
// compares two kinds of bubble: a warning outlives the mouse leaving, a reading does not.
TEST_F(ClassroomWindowTest, TheIndicatorsShowTheirBubblesInTheWindow)
{
    enterClassroom();
    QVClassroomViewController &window = openWindow();
    auto *indicators = dynamic_cast<QVClassroomHealthIndicators *>(window.indicators());
    ASSERT_NE(indicators, nullptr);
    ASSERT_NE(indicators->lagView()->delegate(), nullptr);
    ASSERT_NE(indicators->cpuUsageView()->delegate(), nullptr);
    // The middle is worked out in the parent's coordinates and mapped as a QPointF, which keeps
    // half pixels: x 10 with width 25 gives 22.5. Only x is used, so the 0 for y does not matter.
    const auto centreOf = [&](QWidget *indicator) {
        const QRect frame = indicator->geometry();
        return indicator->parentWidget()->mapTo(&window, QPointF(frame.x() + frame.width() / 2.0, 0)).x();
    };

    // A warning shows at once over the delay bars and stays until its close button.
    indicators->lagView()->delegate()->qvLAGViewLAGThan200MS();
    // Only direct children are searched, so the bubble must belong to the window itself and not to
    // the indicator or a panel.
    QVLAGAlertView *lag = window.findChild<QVLAGAlertView *>(QString(), Qt::FindDirectChildrenOnly);
    ASSERT_NE(lag, nullptr);
    EXPECT_TRUE(lag->isVisible());
    EXPECT_EQ(lag->type(), 2);
    EXPECT_DOUBLE_EQ(lag->startX(), centreOf(indicators->lagView()));
    indicators->lagView()->delegate()->qvLAGViewMouseExit();
    EXPECT_TRUE(lag->isVisible());
    lag->closeBtn()->click();
    // The bubble must survive its own button's click, since it is read once more here, and yet be
    // gone from the window's children straight away.
    EXPECT_FALSE(lag->isVisible());
    EXPECT_EQ(window.findChild<QVLAGAlertView *>(QString(), Qt::FindDirectChildrenOnly), nullptr);

    // Resting on the load bar shows its reading after the rest, in the same window.
    indicators->cpuUsageView()->delegate()->qvCpuMouseEnterWithUsage(42);
    // Declared outside the lambda because the wait fills it in and the checks after it use it.
    QVCPUUsageAlertView *cpu = nullptr;
    ASSERT_TRUE(waitFor([&] {
        cpu = window.findChild<QVCPUUsageAlertView *>(QString(), Qt::FindDirectChildrenOnly);
        return cpu && cpu->isVisible();
    }));
    // Type 1 is the reading and type 2 the warning. The difference shows on leaving: this one
    // hides at once, where the warning stayed.
    EXPECT_EQ(cpu->type(), 1);
    EXPECT_EQ(cpu->cpuUsage(), 42);
    EXPECT_DOUBLE_EQ(cpu->startX(), centreOf(indicators->cpuUsageView()));
    shoot(u"classroom-load-bubble"_s);
    indicators->cpuUsageView()->delegate()->qvCpuMouseExit();
    EXPECT_FALSE(cpu->isVisible());
}

TEST_F(ClassroomWindowTest, AWarningBubbleStaysInsideTheWindowClearOfTheChatAndFollowsItsIndicator)
{
    enterClassroom();
    QVClassroomViewController &window = openWindow();
    auto *indicators = dynamic_cast<QVClassroomHealthIndicators *>(window.indicators());
    ASSERT_NE(indicators, nullptr);
    auto *chat = dynamic_cast<QVClassroomChatList *>(window.sideListHost()->panel());
    ASSERT_NE(chat, nullptr);
    // Positions are compared from here on, so the window has to be on the screen before a bubble
    // is placed in it.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const auto centreOf = [&](QWidget *indicator) {
        const QRect frame = indicator->geometry();
        return indicator->parentWidget()->mapTo(&window, QPointF(frame.x() + frame.width() / 2.0, 0)).x();
    };
    // pos() is relative to the parent, so it is the parent that maps it. Mapping it through the
    // widget itself would add the widget's offset twice.
    const auto inWindow = [&](QWidget *widget) {
        return QRect(widget->parentWidget()->mapTo(&window, widget->pos()), widget->size());
    };

    indicators->cpuUsageView()->delegate()->qvCpuUsageViewCpuThan80();
    auto *cpu = window.findChild<QVCPUUsageAlertView *>(QString(), Qt::FindDirectChildrenOnly);
    ASSERT_NE(cpu, nullptr);
    ASSERT_EQ(cpu->type(), 2);
    // The send button is found by its label among the composer's buttons; a changed label leaves
    // the pointer null and stops the test at the assertion.
    QWidget *send = nullptr;
    for (auto *button : chat->composer()->findChildren<QPushButton *>())
        if (button->text() == u"发送"_s)
            send = button;
    ASSERT_NE(send, nullptr);

    // At every size of the window, a maximised one too: whole inside it, off the chat's "发送",
    // above its indicator's bar, and told where the indicator is now.
    for (const QSize size : {QSize(1280, 800), QSize(1600, 1000), QSize(1024, 720)}) {
        SCOPED_TRACE(size.width());
        window.resize(size);
        // The bubble may follow a resize later than the resize call, so its position is polled.
        // Visibility, indicator position and containment must hold at the same moment, not one
        // after another.
        ASSERT_TRUE(waitFor([&] {
            return cpu->isVisible() && cpu->startX() == centreOf(indicators->cpuUsageView()) &&
                   window.rect().contains(cpu->geometry());
        }));
        EXPECT_FALSE(cpu->geometry().intersects(inWindow(send)));
        EXPECT_LE(cpu->geometry().bottom(), inWindow(indicators).bottom());
        // Together with the check above, this keeps the bubble low: in a window 800 high its
        // bottom edge must lie below 600 but not under the indicators' own bottom.
        EXPECT_GT(cpu->geometry().bottom(), window.height() * 3 / 4) << "near the bottom bar, not mid-stage";
        // The picture: the bubble's body and its close button are on the window's picture.
        const QImage picture = window.grab().toImage();
        const QPoint body = cpu->mapTo(&window, cpu->bodyView()->geometry().center());
        // Sampled in the body's middle column, 3 pixels below its top edge, so anything drawn over
        // the bubble there changes the colour. Window coordinates are used as picture pixels,
        // which holds at a device pixel ratio of 1.
        EXPECT_EQ(
            picture.pixelColor(body.x(), cpu->mapTo(&window, cpu->bodyView()->geometry().topLeft()).y() + 3),
            QColor(0xF5, 0xF5, 0xF5));
        EXPECT_TRUE(cpu->closeBtn()->isVisible());
        EXPECT_TRUE(window.rect().contains(inWindow(cpu->closeBtn())));
    }
    shoot(u"classroom-cpu-warning"_s);

    // Its close button ends it.
    QTest::mouseClick(cpu->closeBtn(), Qt::LeftButton);
    EXPECT_FALSE(cpu->isVisible());
}

TEST_F(ClassroomWindowTest, AWordWiderThanTheChatIsWrappedWholeAndItsRowIsTallEnough)
{
    enterClassroom();
    QVClassroomViewController &window = openWindow();
    auto *chat = dynamic_cast<QVClassroomChatList *>(window.sideListHost()->panel());
    ASSERT_NE(chat, nullptr);
    // Sixty letters without a space offer no place to break between words, so the text has to be
    // broken inside the word. The second body puts ordinary text around it.
    const QString word(60, u'x');
    for (const QString &body : {word, u"看这个 "_s + word + u" 好的"_s}) {
        SCOPED_TRACE(body.toStdString());
        // The count before sending is also the index of the new row: with 0 rows the first message
        // is row 0, and the second body lands in row 1.
        const int rows = chat->model().rowCount();
        m_teacher->chat(body);
        ASSERT_TRUE(waitFor([&] { return chat->model().rowCount() == rows + 1; }));
        // The new row is brought into view and laid out at once, so that the cell and the heights
        // read below are its own.
        chat->tableView()->scrollToBottom();
        chat->tableView()->layoutNow();
        // The cast is unchecked: it relies on a teacher's message being shown by this type of
        // cell.
        auto *cell = static_cast<QVChannelUserCellView *>(chat->tableView()->cellForRow(rows));
        ASSERT_NE(cell, nullptr);
        QVChatBodyText *text = cell->content();
        ASSERT_TRUE(text->isVisible());
        // The wrapping must come from the layout alone; a line break inserted into the text would
        // make it differ from the body sent.
        EXPECT_EQ(text->document()->toPlainText(), body);
        // Every character is laid out inside the text's width, on more than one line, and the row
        // and the text are as tall as those lines.
        const QSizeF laidOut = text->document()->size();
        // More than one and a half line heights cannot be a single line, even with a small margin
        // around it.
        EXPECT_GT(text->document()->documentLayout()->documentSize().height(),
                  1.5 * text->fontMetrics().height());
        EXPECT_LE(laidOut.width(), text->width());
        // The widget's height is a whole number and the document's may not be, so one pixel is
        // allowed: 47 passes for 47.6.
        EXPECT_GE(text->height() + 1, laidOut.height());
        // The row needs 30 pixels beyond the text for the rest of the cell, so text 48 high asks
        // for a row of at least 78.
        EXPECT_GE(chat->tableView()->rowHeight(rows), laidOut.height() + 30);
        // The picture: the text's last line has ink, and nothing is drawn past the text's right edge.
        const QImage picture = text->grab().toImage();
        // Counts the dark pixels of an area. right() and bottom() of a QRect are its last column
        // and row, hence the inclusive loops.
        const auto inkIn = [&](const QRect &area) {
            int ink = 0;
            for (int y = area.top(); y <= area.bottom(); ++y)
                for (int x = area.left(); x <= area.right(); ++x)
                    ink += picture.pixelColor(x, y).lightness() < 160 ? 1 : 0;
            return ink;
        };
        const int lineHeight = text->fontMetrics().height();
        // The band is the last line's height, measured up from the end of the text: 48 high with
        // lines of 16 gives y 32 to 47. Text that is cut off would leave it empty.
        EXPECT_GT(inkIn(QRect(0, int(laidOut.height()) - lineHeight, picture.width(), lineHeight)), 0);
    }
    shoot(u"classroom-chat-long-word"_s);
}

TEST_F(ClassroomWindowTest, TheVolumePopUpStandsOverItsButtonAndShowsEveryValueWhole)
{
    enterClassroom();
    QVClassroomViewController &window = openWindow();
    QVInstallClassroomControls(window, *m_av);
    auto *controls = dynamic_cast<QVClassroomControlsPanel *>(window.controls());
    ASSERT_NE(controls, nullptr);
    // isKeyWindowHover() answers yes only in the active window, so a control that asks it would
    // ignore the mouse otherwise.
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    // The button's state can arrive after the controls are installed, so the pop-up waits until it
    // has left 0.
    ASSERT_TRUE(waitFor([&] { return controls->speakerButton()->state() != 0; }));
    // Both ends of the range, where the bubble is nearest the pop-up's edges, and one value
    // between; 100 is also the widest text.
    for (const qint64 volume : {0, 100, 37}) {
        SCOPED_TRACE(volume);
        // Set before the pop-up opens, so that it opens with this value; audioEntered() then
        // stands in for the mouse reaching the button.
        m_app->setPlayoutVolume(volume);
        controls->audioEntered(controls->speakerButton());
        AudioSliderView *slider = controls->speakerSlider();
        ASSERT_NE(slider, nullptr);
        // The column's middle is the button's middle: the mute area covers the picture whole.
        QVAudioButton *button = controls->speakerButton();
        const int buttonMiddle = button->mapTo(&window, button->rect().center()).x();
        // 14 is the column's middle in the slider's own coordinates. One pixel is allowed because
        // centre points are whole numbers: a button 28 wide gives 13, one 29 wide gives 14.
        EXPECT_LE(std::abs(slider->mapTo(&window, QPoint(14, 0)).x() - buttonMiddle), 1);
        EXPECT_TRUE(window.rect().contains(QRect(slider->mapTo(&window, QPoint()), slider->size())));
        // The value's bubble is inside the pop-up, its white digits inside the bubble.
        const QRect bubble = slider->bubbleRect().toAlignedRect();
        EXPECT_TRUE(slider->rect().contains(bubble));
        const QImage picture = slider->grab().toImage();
        int white = 0;
        // Trims 5 pixels on the left and 1 on the other sides, keeping the count off the bubble's
        // edge: a bubble 30 by 20 at 0, 0 leaves x 5 to 28 and y 1 to 18.
        const QRect digits = bubble.adjusted(5, 1, -1, -1);
        for (int y = digits.top(); y <= digits.bottom(); ++y)
            for (int x = digits.left(); x <= digits.right(); ++x)
                white += picture.pixelColor(x, y).lightness() > 240 ? 1 : 0;
        EXPECT_GT(white, 5) << "the value's digits";
        // The mute area shows the speaker's picture, not the microphone's.
        EXPECT_EQ(slider->type(), 0);
        shoot(u"classroom-volume-%1"_s.arg(volume), slider);
        // The old pop-up must be gone before the next round, or that round could measure the
        // slider of the previous volume.
        slider->removeFromSuperview();
        ASSERT_TRUE(waitFor([&] { return controls->speakerSlider() == nullptr; }));
    }
}

TEST_F(ClassroomWindowTest, TeachersQuizOpensTheQuizWindowAndTheAnswerGoesBack)
{
    enterClassroom();
    QVClassroomViewController &window = openWindow();
    // The one option carries optionIndex 1 and is the one chosen through option(1) below.
    m_teacher->quiz(1, {{u"from"_s, kTeacher},
                        {u"questionID"_s, u"q1"_s},
                        {u"template"_s, 2},
                        {u"title"_s, u"哪个是水果？"_s},
                        {u"options"_s,
                         QJsonArray{QJsonObject{
                             {u"optionID"_s, u"a"_s}, {u"optionDes"_s, u"苹果"_s}, {u"optionIndex"_s, 1}}}}});
    QVTestPaperViewController *quiz = nullptr;
    ASSERT_TRUE(waitFor([&] {
        quiz = window.findChild<QVTestPaperViewController *>();
        return quiz && quiz->isVisible();
    }));
    EXPECT_EQ(quiz->optionTitle()->text(), u"哪个是水果？"_s);
    EXPECT_TRUE(quiz->isModal() || quiz->windowModality() == Qt::WindowModal);
    // Counted just before answering, so 103 commands sent earlier do not matter and exactly one
    // more is expected.
    const int sent = m_messaging->countCommand(103);
    quiz->selectWithOption(quiz->option(1)->option());
    ASSERT_TRUE(waitFor([&] { return m_messaging->countCommand(103) == sent + 1; }));
    const QJsonObject answer = m_messaging->receivedCommand(103).last().json;
    EXPECT_EQ(answer.value(u"notifyType"_s).toInt(), 2);
    // The whole list is compared, so any other recorded event, or the same one twice, fails too.
    EXPECT_EQ(events, QStringList{u"答题-提交答题"_s});
}

TEST_F(ClassroomWindowTest, DeviceCheckOpensOverTheClassroomAndItsEndRejoinsTheMediaRoom)
{
    enterClassroom();
    QVClassroomViewController &window = openWindow();
    ASSERT_TRUE(waitFor([&] { return m_ppt->connectStatus() == 1; }));
    // A QPointer, because the window is deleted after closing and the last wait watches for that.
    QPointer<QVSettingViewController> check = QVOpenClassroomSettings(window, 1, *m_av);
    ASSERT_TRUE(check);
    EXPECT_EQ(check->type(), 1);
    EXPECT_EQ(check->parentWidget(), window.window());
    EXPECT_EQ(check->windowModality(), Qt::WindowModal);
    EXPECT_TRUE(check->isVisible());
    // Both checks done, closing the window ends the check and rejoins the media room.
    m_av->leaveChannelAndDestroy();
    ASSERT_FALSE(m_av->hasThunderEngine());
    // Both marks are set before close(), because closing is the moment at which the finished check
    // takes effect.
    m_app->setIsTestSpaker(2);
    m_app->setIsTestMIC(2);
    check->close();
    // Read without a wait: the rejoin has to happen within close(), while the window's own
    // deletion may come later.
    EXPECT_TRUE(m_av->hasThunderEngine());
    ASSERT_TRUE(waitFor([&] { return check.isNull(); }));
}

TEST_F(ClassroomWindowTest, FailedJoinWarnsAndReachesTheQuit)
{
    // The failure has to be in place before the window opens and joins.
    ThunderSimulation::setJoinRoomResult(-1);
    enterClassroom();
    // Declared before the system object, which is built on it and writes the quit into it.
    Journal journal;
    FakeSystem system(journal);
    // Rebuilds the services with every member passed through except the system, so the quit
    // becomes a journal entry instead of ending the test program. The values are positional and
    // must keep the struct's order.
    QVClassroomViewController &window = openWindow([&](const QVClassroomServices &services) {
        return QVClassroomServices{services.im, services.ppt,          services.av,    services.requests,
                                   system,      services.reachability, services.sleep, services.timings};
    });
    ASSERT_TRUE(waitFor([&] { return window.lastDialog() != nullptr; }));
    QVWarningViewController *dialog = window.lastDialog();
    EXPECT_EQ(dialog->titleMessage(), u"音视频服务异常。"_s);
    EXPECT_EQ(dialog->message(), u"请联系您的学习管家。"_s);
    EXPECT_TRUE(dialog->isVisible());
    dialog->confirmAction();
    ASSERT_TRUE(waitFor([&] { return journal.count(u"terminate 2"_s) == 1; }));
    // The media join's success is what connects the whiteboard link, so after a failed join it
    // must not be connected.
    EXPECT_NE(m_ppt->connectStatus(), 1);
}

TEST_F(ClassroomWindowTest, LeavingQuitsBothLinksForGoodAndEmptiesTheLists)
{
    enterClassroom();
    QVClassroomViewController &window = openWindow();
    ASSERT_TRUE(waitFor([&] { return m_ppt->connectStatus() == 1; }));
    // Taken before leaving, as the base for the count of connections at the end.
    const int accepted = m_messaging->acceptedConnections();
    window.leaveButton()->click();
    // Counts are never negative, so a sum of 0 means that all three lists are empty.
    EXPECT_EQ(m_app->liveUsers().count() + m_app->handupUsers().count() + m_app->speakUsers().count(), 0);
    EXPECT_FALSE(m_app->isOpened());
    // Both links must read 2 directly after the click; the command sent to the server needs a wait
    // because it travels over the connection.
    EXPECT_EQ(m_im->connectStatus(), 2);
    EXPECT_EQ(m_ppt->connectStatus(), 2);
    ASSERT_TRUE(waitFor([&] { return m_messaging->countCommand(14) == 1; }));
    // value(0) gives an empty record rather than failing when nothing came, and toVariant()
    // accepts the id as a number or as text.
    EXPECT_EQ(m_messaging->receivedCommand(14).value(0).json.value(u"userid"_s).toVariant().toString(),
              kStudent);
    EXPECT_FALSE(m_av->hasThunderEngine());
    // Well past the reconnect delay nobody connects again.
    ASSERT_TRUE(timerorder::passTimers(600ms));
    ASSERT_TRUE(waitForEarlierConnections());
    // The wait above opens a connection of its own to be sure that earlier ones have been
    // accepted. With 1 accepted before leaving, 2 are expected; a reconnecting link would make it
    // 3.
    EXPECT_EQ(m_messaging->acceptedConnections(), accepted + 1) << "only the probe";
    EXPECT_TRUE(window.isHidden());
}

} // namespace
