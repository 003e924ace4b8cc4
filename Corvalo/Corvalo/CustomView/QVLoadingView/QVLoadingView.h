// The overlay shown while the client enters a classroom: a 150 x 150 half-transparent grey square
// with rounded corners in the middle, a ring that turns without end and "正在进入..." across it.
// It swallows clicks, and from its creation to its destruction QVApp counts as abnormal, so hover
// cursors stay the arrow.
#pragma once

#include <QWidget>

class QLabel;
class QVariantAnimation;

// Main thread.
class QVLoadingView : public QWidget
{
    Q_OBJECT

public:
    explicit QVLoadingView(QWidget *parent = nullptr);
    ~QVLoadingView() override;

    QWidget *circleView() const { return m_circleView; }
    QLabel *title() const { return m_title; }
    // The ring's turn in degrees, clockwise on the screen, and its animation.
    double ringAngle() const { return m_ringAngle; }
    QVariantAnimation *ringAnimation() const { return m_animation; }

protected:
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    void initUI();

    QWidget *m_circleView = nullptr;
    QLabel *m_title = nullptr;
    QVariantAnimation *m_animation = nullptr;
    double m_ringAngle = 0;
};
