// The controls' looks: the bar in each speaking state, the speaking panel, the volume pop-up,
// the gift pop-over and both bubbles placed under their indicators. Pictures are saved when
// CORVALO_CLASSROOM_SHOTS names a folder.
#include "ControlsFixture.h"

#include "Corvalo/Classroom/Controls/QVClassroomBubbles.h"
#include "Corvalo/Classroom/Controls/QVClassroomControlsPanel.h"
#include "Corvalo/Classroom/Controls/QVSpeakButton.h"
#include "Corvalo/Classroom/Controls/QVSpeakUsersListView.h"
#include "Corvalo/Classroom/Session/QVClassroomRules.h"
#include "Corvalo/CustomView/ImageLoader/QVImageLoader.h"

#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace {

// Does its work only when the environment variable names a folder. With the variable unset or
// empty it returns before touching the disk, and the expectations of the tests run either way.
void shoot(QWidget &widget, const QString &name)
{
    const QString folder = qEnvironmentVariable("CORVALO_CLASSROOM_SHOTS");
    if (folder.isEmpty())
        return;
    QDir().mkpath(folder);
    widget.grab().save(QDir(folder).filePath(name + u".png"_s));
}

// A drawn bubble for the pictures, placed from its y-up frame in the host.
class PictureBubble final : public QWidget, public QVClassroomBubble
{
public:
    PictureBubble(QString what, const QRectF &frameUp, QWidget *host) : QWidget(host), m_what(std::move(what))
    {
        m_frameUp = frameUp;
        // A child that has not been hidden explicitly is shown together with its parent. Hiding it
        // here lets the test read isVisible() as the sign that addToView() has run.
        hide();
    }
    qint64 type() const override { return m_type; }
    void setType(qint64 type) override { m_type = type; }
    qint64 needRemove() const override { return m_needRemove; }
    void setNeedRemove(qint64 value) override { m_needRemove = value; }
    void setStartX(qreal x) override { m_startX = x; }
    void setReading(double value) override { m_reading = value; }
    void addToView() override
    {
        // Centred on startX; y-up 30 above the host's bottom edge.
        const QWidget *host = parentWidget();
        // Qt counts y downward while the frame counts it upward, so the top edge is host height
        // minus frame y minus frame height. startX is the bubble's middle, hence the half width
        // taken off.
        setGeometry(int(m_startX - m_frameUp.width() / 2),
                    int(host->height() - m_frameUp.y() - m_frameUp.height()), int(m_frameUp.width()),
                    int(m_frameUp.height()));
        show();
        raise();
    }
    void removeFromSuperview() override { hide(); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // Type 2 takes the orange look and a text without the reading. Other types print the
        // reading rounded to a whole number, so 86 gives "网络延迟：86".
        const bool warning = m_type == 2;
        QPainterPath path;
        path.addRoundedRect(QRectF(0.5, 0.5, width() - 1, height() - 9), 4, 4);
        QPainterPath arrow;
        arrow.moveTo(width() / 2.0 - 6, height() - 9);
        arrow.lineTo(width() / 2.0, height() - 1);
        arrow.lineTo(width() / 2.0 + 6, height() - 9);
        // The arrow's base at height - 9 lies half a pixel inside the body, whose lower edge is at
        // height - 8.5. The union therefore has one outline, with no line between body and arrow.
        path = path.united(arrow);
        painter.setPen(QColor(0xD4, 0xD7, 0xDF));
        painter.setBrush(warning ? QColor(0xFF, 0xF4, 0xE5) : Qt::white);
        painter.drawPath(path);
        painter.setPen(warning ? QColor(0xE6, 0x7E, 0x22) : QColor(0x33, 0x33, 0x33));
        const QString text =
            warning ? u"%1过高"_s.arg(m_what) : u"%1：%2"_s.arg(m_what, QString::number(m_reading, 'f', 0));
        painter.drawText(QRectF(0, 0, width(), height() - 8), Qt::AlignCenter, text);
    }

private:
    QString m_what;
    QRectF m_frameUp;
    qint64 m_type = 0, m_needRemove = 0;
    qreal m_startX = 0;
    double m_reading = 0;
};

class ControlsLooks : public SessionTest
{
protected:
    void SetUp() override
    {
        // An hour is far longer than a test runs, so the check-in command does not come in
        // between.
        checkInDelay = std::chrono::hours(1);
        open();
        // The media join makes the audio buttons available; without it the speaker button opens no
        // pop-up.
        session().joinChannelComplete(true);
    }
};

TEST_F(ControlsLooks, TheBarInEachSpeakingState)
{
    QWidget strip;
    strip.setStyleSheet(u"background: #EDF0F5;"_s);
    auto *rows = new QVBoxLayout(&strip);
    struct State
    {
        qint64 speakType;
        bool micMuted;
    };
    // The expectations after the loop index into this order: 2 is speakType 4 with the microphone
    // open, 3 is speakType 5 muted, and 4 is speakType 6, the banned one.
    const State states[] = {{1, true}, {3, true}, {4, false}, {5, true}, {6, true}, {2, true}};
    QList<QVClassroomControlsPanel *> panels;
    for (const State &state : states) {
        app().setSpeakType(state.speakType);
        if (session().micMuted() != state.micMuted)
            session().changeMicMute(state.micMuted);
        auto *row = new QWidget;
        auto *line = new QHBoxLayout(row);
        auto *speak = new QVSpeakButton(app());
        speak->setFixedSize(150, 36);
        speak->setSpeakTitle(QVClassroomRules::speakButtonLook(state.speakType, 2).title);
        auto *panel = new QVClassroomControlsPanel(session());
        // The rows share one session, so a panel has to take its look here, before the next turn
        // changes the speakType and the mute state. The expectations below rely on the panels
        // keeping that look.
        panel->audioButtonsChanged(session());
        panels.append(panel);
        line->addWidget(new QLabel(u"speakType %1"_s.arg(state.speakType)));
        line->addWidget(speak);
        line->addWidget(panel, 1);
        rows->addWidget(row);
    }
    // Sixty pixels a row: the six states give a strip of 900 by 360.
    strip.resize(900, 60 * int(std::size(states)));
    strip.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&strip));
    EXPECT_TRUE(panels.at(4)->micButton()->isBan());
    EXPECT_FALSE(panels.at(2)->micButton()->isMute());
    EXPECT_TRUE(panels.at(3)->micButton()->isMute());
    shoot(strip, u"controls-bar-states"_s);
}

TEST_F(ControlsLooks, SpeakingPanelPopUpAndPopover)
{
    QVImageLoader loader(m_dir.filePath(u"images"_s));
    QVSpeakUsersListView empty(app(), loader);
    empty.resize(300, 130);
    empty.setModels(QList<QVMember>{});
    empty.show();
    shoot(empty, u"speaking-panel-empty"_s);

    // Role "1" is the teacher, who also gets the off-mic buttons in the slots.
    app().setUserRole(u"1"_s);
    QVSpeakUsersListView panel(app(), loader);
    QList<QVMember> five;
    for (int i = 1; i <= 5; ++i)
        five.append(member(u"20%1"_s.arg(i), u"2"_s, u"学员%1"_s.arg(i)));
    five[0]->banState = 1;
    five[1]->micState = 2;
    panel.resize(300, 130);
    panel.setModels(five);
    // Needs the models to be set first. With five members one step to the right shows members 2 to
    // 4, so both paging buttons are in the picture and the member with micState 2 stands in the
    // first slot.
    panel.rightAction();
    panel.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
    EXPECT_FALSE(panel.leftButton()->isHidden());
    shoot(panel, u"speaking-panel-five"_s);
    app().setUserRole(u"2"_s);

    QWidget window;
    window.setStyleSheet(u"background: #EDF0F5;"_s);
    window.resize(640, 320);
    auto *bar = new QVClassroomControlsPanel(session(), {}, &window);
    bar->setPopUpHost(&window);
    bar->setGeometry(0, 272, 640, 48);
    bar->audioButtonsChanged(session());
    // The volume pop-up opens only in an active window, so this has to come before the hover is
    // imitated.
    controlstest::activate(&window);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    bar->audioEntered(bar->speakerButton());
    ASSERT_TRUE(bar->speakerSlider());
    // With y growing downward, this says that the pop-up reaches below the bar's top edge at 272
    // and so overlaps the bar instead of ending above it.
    EXPECT_GT(bar->speakerSlider()->geometry().bottom(), bar->geometry().top());
    shoot(window, u"volume-pop-up"_s);
    // Taken away so that the volume pop-up is not in the gift picture as well.
    bar->speakerSlider()->removeFromSuperview();

    // The pop-over appears because this user has not confirmed a gift before; an id listed in
    // "FirstSendGiftArr" would send the flower at once.
    bar->gifts().sendGiftAction();
    ASSERT_TRUE(bar->popverView()->isVisible());
    shoot(window, u"gift-pop-over"_s);
}

TEST_F(ControlsLooks, BothBubblesUnderTheirIndicators)
{
    QWidget window;
    window.setStyleSheet(u"background: #EDF0F5;"_s);
    window.resize(640, 220);
    auto *lagView = new QLabel(u"延迟 86ms"_s, &window);
    auto *cpuView = new QLabel(u"CPU 35%"_s, &window);
    lagView->setGeometry(440, 190, 80, 24);
    cpuView->setGeometry(540, 190, 80, 24);
    QVClassroomBubbles::Parts parts;
    parts.indicatorCentre = [&](QVClassroomBubbles::Kind kind) {
        const QWidget *view = kind == QVClassroomBubbles::Delay ? lagView : cpuView;
        // The bubbles are centred on this x: 440 + 80 / 2 = 480 for the delay label and 540 + 80 /
        // 2 = 580 for the CPU label.
        return view->geometry().x() + view->width() / 2.0;
    };
    parts.makeBubble = [&](QVClassroomBubbles::Kind kind,
                           const QRectF &frame) -> std::unique_ptr<QVClassroomBubble> {
        return std::make_unique<PictureBubble>(
            kind == QVClassroomBubbles::Delay ? u"网络延迟"_s : u"CPU占用"_s, frame, &window);
    };
    // A short rest, so that the wait for the delay bubble below takes little time.
    parts.rest = std::chrono::milliseconds(20);
    // Declared after the window and therefore destroyed before it. The bubbles are handed over as
    // unique_ptr but are also children of the window, and a window that went first would delete
    // them a second time.
    QVClassroomBubbles bubbles(parts);
    window.show();
    bubbles.qvLAGViewMouseEnterWithLAG(86);
    bubbles.qvCpuUsageViewCpuThan80();
    auto &lag = dynamic_cast<PictureBubble &>(bubbles.LAGAlertView());
    auto &cpu = dynamic_cast<PictureBubble &>(bubbles.cpuUsageAlertView());
    EXPECT_TRUE(cpu.isVisible());
    // The delay bubble comes after its rest.
    ASSERT_TRUE(QTest::qWaitFor([&] { return lag.isVisible(); }));
    // QRect rounds the centre down: the label spans 440 to 519 and gives 479. A bubble placed
    // around 480 gives 479 too, whether its width is odd or even.
    EXPECT_EQ(lag.geometry().center().x(), lagView->geometry().center().x());
    // The extra 1 is there because QRect::bottom() is the last row inside the rectangle: 220 - 30
    // - 1 = 189.
    EXPECT_EQ(cpu.geometry().bottom(), window.height() - 30 - 1);
    shoot(window, u"bubbles"_s);
}

} // namespace
