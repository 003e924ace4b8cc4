// The view that hosts the "flower" animation (the flower given to the teacher). It only builds and
// sizes the player; the caller plays it through lottieLogo() and removes the view afterwards.
#pragma once

#include <QWidget>

class QVLottiePlayer;

// Main thread.
class QVAnimationView : public QWidget
{
    Q_OBJECT

public:
    explicit QVAnimationView(QWidget *parent = nullptr);

    QVLottiePlayer *lottieLogo() const { return m_lottieLogo; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void commonInit();

    QVLottiePlayer *m_lottieLogo = nullptr;
};
