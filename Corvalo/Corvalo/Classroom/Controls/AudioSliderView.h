// The vertical volume pop-up over the speaker or microphone button: a column with a track, a blue
// fill, a knob and a bubble with the value. A click on the column's foot toggles mute; a click or
// drag on the track, or the wheel, sets the volume 0..100. It redraws from QVApp's stored volume
// and removes itself when the pointer leaves the column.
//
// The layout is given with y growing upward from the view's bottom; up() is the one conversion.
#pragma once

#include "Corvalo/CustomView/Common/QVWeakDelegate.h"

#include <QRectF>
#include <QWidget>

class AudioSliderView;
class QVApp;

// Main thread. Optional calls have empty defaults.
class AudioSliderViewDeleagte
{
public:
    virtual ~AudioSliderViewDeleagte() = default;
    virtual void sliderRemoveFromSuperview(AudioSliderView *slider) = 0;
    virtual void callbackFromSuperview(AudioSliderView *slider, qint64 value) {}
    virtual void changeMute(bool mute, qint64 type) {}
    virtual void speakerAction() {}
    virtual void microphoneAction() {}
};

// Main thread.
class AudioSliderView final : public QWidget
{
    Q_OBJECT

public:
    AudioSliderView(QVApp &app, const QRect &frame, QWidget *parent = nullptr);

    // 0 speaker, 1 microphone.
    qint64 type() const { return m_type; }
    void setType(qint64 type);
    quint64 value() const { return m_value; }
    // The one way the value changes: reports a crossing of 0, then the new value.
    void setValue(quint64 value);
    void setDeleagte(AudioSliderViewDeleagte *delegate) { m_delegate.reset(delegate); }
    bool isDragged() const { return m_isDragged; }

    // Removes the view (it is deleted later), then tells the delegate; only the first call acts.
    void removeFromSuperview();
    bool isRemoved() const { return m_removed; }

    // Reads the stored volume (above 99 drawn as 100) and places the fill, knob and bubble.
    void refresh();
    // In the widget's own (y-down) coordinates, as last placed.
    QRectF fillRect() const { return up(m_fillUp.translated(10, 26)); }
    QRectF knobRect() const { return up(m_knobUp); }
    QRectF bubbleRect() const { return up(m_bubbleUp); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    // y-up rectangle -> widget rectangle; the only place the two coordinate systems meet.
    QRectF up(const QRectF &rect) const;
    QPointF upPoint(const QPointF &widgetPoint) const;
    bool inTrack(const QPointF &upPos) const;
    void setFromTrack(const QPointF &upPos);
    void columnExited();
    AudioSliderViewDeleagte *delegate() const { return m_delegate.get(); }

    QVApp &m_app;
    qint64 m_type = 0;
    quint64 m_value = 0;
    bool m_isDragged = false;
    bool m_inColumn = false;
    bool m_removed = false;
    QRectF m_fillUp, m_knobUp, m_bubbleUp;
    QVWeakDelegate<AudioSliderViewDeleagte> m_delegate;
};
