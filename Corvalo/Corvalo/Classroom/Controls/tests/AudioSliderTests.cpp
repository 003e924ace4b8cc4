// The volume pop-up: clicks on the y-up layout, the mute crossings, the wheel, the stored volume
// and when it closes itself.
#include "ControlsFixture.h"

#include "Corvalo/Classroom/Controls/AudioSliderView.h"

using namespace controlstest;

namespace {

// Stores the value in QVApp as the classroom does, and records every call.
class RecordingSliderDelegate final : public AudioSliderViewDeleagte
{
public:
    explicit RecordingSliderDelegate(QVApp &app) : m_app(app) {}
    void sliderRemoveFromSuperview(AudioSliderView *) override { calls.append(u"removed"_s); }
    void callbackFromSuperview(AudioSliderView *slider, qint64 value) override
    {
        values.append(value);
        slider->type() == 0 ? m_app.setPlayoutVolume(value) : m_app.setRecordingVolume(value);
    }
    void changeMute(bool mute, qint64 type) override { calls.append(u"mute %1 %2"_s.arg(mute).arg(type)); }
    void speakerAction() override { calls.append(u"speakerAction"_s); }
    void microphoneAction() override { calls.append(u"microphoneAction"_s); }

    QStringList calls;
    QList<qint64> values;

private:
    QVApp &m_app;
};

class AudioSlider : public SessionTest
{
protected:
    AudioSliderView &make(qint64 type, qint64 volume)
    {
        type == 0 ? app().setPlayoutVolume(volume) : app().setRecordingVolume(volume);
        m_host.resize(200, 300);
        m_slider = new AudioSliderView(app(), QRect(20, 100, 60, 160), &m_host);
        m_slider->setType(type);
        m_slider->setDeleagte(&delegate);
        return *m_slider;
    }
    // A point given y-up, as the layout counts, in the slider's own coordinates.
    static QPointF up(qreal x, qreal y) { return QPointF(x, 160 - y); }

    QWidget m_host;
    QPointer<AudioSliderView> m_slider;
    RecordingSliderDelegate delegate{app()};
};

TEST_F(AudioSlider, ClicksOnTheColumn)
{
    struct Case
    {
        qint64 type;
        qreal y; // y-up
        qint64 value;
        QString call;
    };
    const Case cases[] = {
        {0, 90, 50, {}},                    // (90 - 26) / 128 = 50 %
        {1, 90, 50, {}},                    // the microphone the same
        {0, 20, 25, u"speakerAction"_s},    // the mute area: no value change
        {1, 20, 25, u"microphoneAction"_s}, // the microphone's mute area
        {0, 159.5, 100, {}},                // the very top gives 100
        {0, 27, 0, u"mute 1 0"_s},          // just above the mute area: 0, a crossing
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(u"type %1 y %2"_s.arg(c.type).arg(c.y).toStdString());
        delegate.calls.clear();
        AudioSliderView &slider = make(c.type, 25);
        press(&slider, up(14, c.y));
        EXPECT_EQ(slider.value(), quint64(c.value));
        EXPECT_EQ(delegate.calls.join(u","_s), c.call);
        EXPECT_FALSE(slider.isRemoved());
        delete m_slider;
    }
}

TEST_F(AudioSlider, ClickOutsideColumnAndTrackCloses)
{
    AudioSliderView &slider = make(0, 25);
    press(&slider, up(40, 10)); // right of the mute area, below the track
    EXPECT_TRUE(slider.isRemoved());
    EXPECT_EQ(delegate.calls, QStringList{u"removed"_s});
}

TEST_F(AudioSlider, DraggingCrossesMuteOnceEachWay)
{
    AudioSliderView &slider = make(1, 30);
    press(&slider, up(14, 26 + 128 * 0.30));
    for (qreal y = 60; y >= 0; y -= 2)
        move(&slider, up(14, y), Qt::LeftButton);
    EXPECT_EQ(slider.value(), 0u);
    EXPECT_TRUE(slider.isDragged());
    for (qreal y = 0; y <= 120; y += 5)
        move(&slider, up(14, y), Qt::LeftButton);
    EXPECT_EQ(delegate.calls.count(u"mute 1 1"_s), 1);
    EXPECT_EQ(delegate.calls.count(u"mute 0 1"_s), 1);
    EXPECT_LT(delegate.calls.indexOf(u"mute 1 1"_s), delegate.calls.indexOf(u"mute 0 1"_s));
    EXPECT_EQ(app().recordingVolume(), qint64(slider.value()));
}

TEST_F(AudioSlider, WheelSteps)
{
    AudioSliderView &slider = make(0, 50);
    for (int i = 0; i < 3; ++i)
        wheel(&slider, 120);
    EXPECT_EQ(delegate.values, (QList<qint64>{48, 46, 44}));

    delegate.values.clear();
    AudioSliderView &high = make(0, 99);
    wheel(&high, -120);
    EXPECT_EQ(high.value(), 100u);
    wheel(&high, -120);
    wheel(&high, 0);
    EXPECT_EQ(delegate.values, QList<qint64>{100});

    // A trackpad gesture moves by its delta.
    delegate.values.clear();
    AudioSliderView &gesture = make(0, 50);
    wheel(&gesture, 7, true);
    EXPECT_EQ(delegate.values, QList<qint64>{43});
}

TEST_F(AudioSlider, StoredVolumeAboveHundredIsDrawnAsHundred)
{
    app().userDefaults().setValue(u"PlayoutVolume"_s, 130);
    m_host.resize(200, 300);
    AudioSliderView slider(app(), QRect(0, 0, 60, 160), &m_host);
    slider.setType(0);
    EXPECT_EQ(slider.value(), 100u);
    // Knob (7, 100 * 120 / 100 + 26) y-up: its top 154 up is 6 down.
    EXPECT_EQ(slider.knobRect(), QRectF(7, 160 - 146 - 8, 14, 8));
    EXPECT_EQ(slider.bubbleRect(), QRectF(24, 160 - 141 - 18, 32, 18));
    EXPECT_EQ(slider.fillRect(), QRectF(10, 160 - 26 - 124, 8, 124));
}

TEST_F(AudioSlider, LeavingWhileDraggingKeepsItOpenUntilReleasedOutside)
{
    AudioSliderView &slider = make(0, 40);
    activate(&slider);
    move(&slider, up(14, 80), Qt::NoButton); // in the column
    press(&slider, up(14, 80));
    move(&slider, up(14, 60), Qt::LeftButton);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&slider, &leave);
    EXPECT_FALSE(slider.isRemoved());
    press(&slider, QPointF(120, 10), QEvent::MouseButtonRelease);
    EXPECT_TRUE(slider.isRemoved());

    AudioSliderView &hovered = make(0, 40);
    activate(&hovered);
    move(&hovered, up(14, 80), Qt::NoButton);
    move(&hovered, up(40, 80), Qt::NoButton); // over the bubble's side, out of the column
    EXPECT_TRUE(hovered.isRemoved());
}

} // namespace
