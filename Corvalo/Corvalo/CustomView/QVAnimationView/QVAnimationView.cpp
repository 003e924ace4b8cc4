#include "Corvalo/CustomView/QVAnimationView/QVAnimationView.h"

#include "Corvalo/CustomView/QVAnimationView/QVLottiePlayer.h"

using namespace Qt::StringLiterals;

QVAnimationView::QVAnimationView(QWidget *parent) : QWidget(parent)
{
    commonInit();
}

void QVAnimationView::commonInit()
{
    // The player shows the animation centred; it grows and shrinks with the view.
    m_lottieLogo = new QVLottiePlayer(u"flower"_s, this);
    m_lottieLogo->setGeometry(rect());
}

void QVAnimationView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_lottieLogo->setGeometry(rect());
}
