// The controls bar over the session: what the speak button, the microphone button and the volume
// pop-ups send in each speaking state, and the one-pop-up rule.
#include "ControlsFixture.h"

#include "Corvalo/Classroom/Controls/QVClassroomControlsPanel.h"

using namespace controlstest;

namespace {

class ControlsPanel : public SessionTest
{
protected:
    void SetUp() override
    {
        checkInDelay = std::chrono::hours(1); // the check-in command is not the point here
        open();
        session().joinChannelComplete(true);
        m_host.resize(800, 400);
        m_panel = new QVClassroomControlsPanel(session(), {}, &m_host);
        m_panel->setPopUpHost(&m_host);
        m_panel->setGeometry(0, 352, 800, 48);
        activate(&m_host);
        journal.take();
    }
    void setSpeakType(qint64 type)
    {
        app().setSpeakType(type);
        m_panel->audioButtonsChanged(session());
    }

    QWidget m_host;
    QVClassroomControlsPanel *m_panel = nullptr;
};

TEST_F(ControlsPanel, SpeakTypeByActionGivesTheFramesSent)
{
    const QString user = u" target=1001"_s;
    struct Case
    {
        qint64 speakType;
        QStringList speak; // the speak button
        QStringList mic;   // the microphone button (open before the click)
        qint64 speakTypeAfterMic;
    };
    const QStringList closeMic{u"im.send 11"_s + user, u"av.recording 0"_s, u"event 关闭自己麦克风"_s};
    const QStringList offMicAsk{u"dialog 确定要下麦？"_s};
    const Case cases[] = {
        {-1, {}, closeMic, -1},
        {0, {}, closeMic, 2}, // an unset 0 reads back as the lesson's hand-up permission
        {1, {u"im.send 5"_s + user, u"event 举手"_s}, closeMic, 1},
        {2, {}, closeMic, 2},
        {3, {u"im.send 6"_s + user, u"event 取消举手"_s}, closeMic, 3},
        {4, offMicAsk, closeMic, 5},
        {5, offMicAsk, closeMic, 5},
        {6, offMicAsk, {}, 6}, // a banned microphone does nothing
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.speakType);
        setSpeakType(c.speakType);
        session().speakAction();
        EXPECT_EQ(journal.take(), c.speak);

        // Back to an open microphone first.
        if (session().micMuted()) {
            app().setSpeakType(1);
            session().microphoneAction();
            setSpeakType(c.speakType);
            journal.take();
        }
        m_panel->micButton()->click();
        EXPECT_EQ(journal.take(), c.mic);
        EXPECT_EQ(app().speakType(), c.speakTypeAfterMic);
    }

    // Confirming the off-mic question sends 9 about oneself.
    ASSERT_FALSE(view.dialogs.isEmpty());
    view.dialogs.last().confirm(false);
    EXPECT_EQ(journal.take(), QStringList{u"im.send 9"_s + user});
}

TEST_F(ControlsPanel, MicrophonePopUpCrossingZeroAnnouncesTheMicrophone)
{
    setSpeakType(4);
    m_panel->audioEntered(m_panel->micButton());
    AudioSliderView *slider = m_panel->micSlider();
    ASSERT_TRUE(slider);
    EXPECT_EQ(slider->geometry().bottom(), m_host.height() - 4 - 1); // y 4, counted upward
    EXPECT_EQ(slider->size(), QSize(60, 160));
    press(slider, QPointF(14, 160 - 26.5)); // the foot of the track: 0
    EXPECT_EQ(journal.take(), QStringList{u"im.send 11 target=1001"_s});
    EXPECT_EQ(app().speakType(), 5);
    EXPECT_TRUE(session().micMuted());
    press(slider, QPointF(14, 160 - 90));
    EXPECT_EQ(journal.take(), QStringList{u"im.send 10 target=1001"_s});
    EXPECT_EQ(app().speakType(), 4);
    EXPECT_EQ(app().recordingVolume(), 50);
}

TEST_F(ControlsPanel, OnePopUpAtATime)
{
    setSpeakType(4);
    m_panel->audioEntered(m_panel->micButton());
    QPointer<AudioSliderView> mic = m_panel->micSlider();
    ASSERT_TRUE(mic);
    m_panel->audioEntered(m_panel->speakerButton());
    EXPECT_TRUE(m_panel->speakerSlider());
    EXPECT_FALSE(m_panel->micSlider());
    EXPECT_TRUE(!mic || mic->isRemoved());
    // Hovering the same button again keeps its pop-up.
    AudioSliderView *speaker = m_panel->speakerSlider();
    m_panel->audioEntered(m_panel->speakerButton());
    EXPECT_EQ(m_panel->speakerSlider(), speaker);

    // Banned: the microphone's pop-up does not open; the speaker side still works.
    setSpeakType(6);
    m_panel->audioEntered(m_panel->micButton());
    EXPECT_FALSE(m_panel->micSlider());
    EXPECT_TRUE(m_panel->speakerSlider());
    m_panel->speakerButton()->click();
    EXPECT_EQ(journal.take(), QStringList{u"av.playout 0"_s});

    // An inactive window opens none.
    speaker->removeFromSuperview();
    QWidget other;
    activate(&other);
    m_panel->audioEntered(m_panel->speakerButton());
    EXPECT_FALSE(m_panel->speakerSlider());
    activate(&m_host);
    m_panel->audioEntered(m_panel->speakerButton());
    speaker = m_panel->speakerSlider();
    ASSERT_TRUE(speaker);

    // A watched lesson opens none.
    speaker->removeFromSuperview();
    channel().liveType = 2;
    m_panel->audioEntered(m_panel->speakerButton());
    EXPECT_FALSE(m_panel->speakerSlider());
}

class UnjoinedControls : public SessionTest
{
protected:
    // The check-in request would land in the journal once activating the window takes longer than
    // its delay, as it does under the sanitizers.
    UnjoinedControls() { checkInDelay = std::chrono::hours(1); }
};

TEST_F(UnjoinedControls, UnavailableSpeakerChangesNothing)
{
    open(); // no media join: the buttons are not available
    QVClassroomControlsPanel panel(session());
    controlstest::activate(&panel);
    panel.audioButtonsChanged(session());
    panel.speakerButton()->click();
    panel.audioEntered(panel.speakerButton());
    EXPECT_FALSE(panel.speakerSlider());
    EXPECT_TRUE(journal.take().isEmpty());
    EXPECT_FALSE(session().speakerMuted());
}

} // namespace
