// The wedge-shaped volume slider from 0 to 100, with the value in a small box at the right.
#pragma once

#include "Corvalo/CustomView/Common/QVWeakDelegate.h"

#include <QPainterPath>
#include <QPointF>
#include <QWidget>

class VAViewDelegate
{
public:
    virtual ~VAViewDelegate() = default;
    // The user moved the slider (every press and drag step, also without a change): 0 to 100.
    virtual void changeVolume(quint64 volume) {}
};

// Main thread.
class VAView : public QWidget
{
    Q_OBJECT

public:
    // The slider's shapes in the view's y-up coordinates.
    struct Shapes
    {
        QPainterPath leftVolume, rightVolume, leftLine, rightLine, iconLayer;
        QPointF knee;
        double valueX = 0;
    };

    explicit VAView(QWidget *parent = nullptr);

    // Places the value box for the present size; the page calls it once it has placed the view.
    void awakeFromNib();

    quint64 volume() const { return m_volume; }
    // Limited to 100; does not tell the delegate.
    void setVolume(quint64 volume);
    // The track length of the last drawing: width - 78.
    double w() const { return m_w; }
    QRectF volumeBoxFrame() const { return m_volumeBox; }
    // Recomputes the track length and the shapes for the present size and value.
    Shapes shapes();

    // Where the line through point1 and point2 crosses the line through point3 and point4.
    static QPointF centerPointWithPoint1(QPointF point1, QPointF point2, QPointF point3, QPointF point4);

    VAViewDelegate *delegate() const { return m_delegate.get(); }
    void setDelegate(VAViewDelegate *delegate) { m_delegate.reset(delegate); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    void setFromPointer(double x);

    quint64 m_volume = 0;
    double m_w = 0;
    QRectF m_volumeBox;
    QVWeakDelegate<VAViewDelegate> m_delegate;
};
