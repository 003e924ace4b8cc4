/*
 * Covers its parent's content with a centred square holding a turning ring and a title, and takes
 * the mouse events that land on it. An endless animation writes the angle into the overlay and
 * repaints the square, which reads the angle back through its owner pointer while painting. The
 * abnormal flag in QVApp is raised in initUI() and lowered in the destructor, so merely hiding the
 * overlay does not lower it.
 */
#include "Corvalo/CustomView/QVLoadingView/QVLoadingView.h"

#include "Corvalo/CustomView/Common/QVControlSupport.h"
#include "Corvalo/QVAppManager/QVApp/QVApp.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

constexpr int CircleSide = 150;
constexpr int RingTurnMs = 1500;

// The square: white level 0.5 at alpha 0.5, corner radius 10, with the turning ring "圈圈".
class LoadingCircleView : public QWidget
{
public:
    // The ring image is looked up once here and reused for each frame.
    LoadingCircleView(const QVLoadingView *owner, QWidget *parent)
        : QWidget(parent), m_owner(owner), m_ring(QVControl::imageNamed(u"圈圈"_s))
    {}

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()), 10, 10);
        // The clip also holds for the ring, so no part of it shows outside the rounded corners.
        painter.setClipPath(shape);
        painter.fillPath(shape, QColor::fromRgbF(0.5, 0.5, 0.5, 0.5));
        // Without the image the square and title still appear, just with no ring.
        if (m_ring.isNull())
            return;
        // The ring at its natural size, centred, turned about its centre.
        const QSizeF size = m_ring.deviceIndependentSize();
        // Moving the origin to the centre before rotating makes the ring spin in place: in the 150
        // square the origin goes to (75, 75), and a ring 100 wide is drawn from -50 to 50.
        painter.translate(width() / 2.0, height() / 2.0);
        painter.rotate(m_owner->ringAngle());
        painter.drawPixmap(QRectF(-size.width() / 2, -size.height() / 2, size.width(), size.height()), m_ring,
                           QRectF(m_ring.rect()));
    }

private:
    // Not owned; the owner is also the parent widget and deletes this view.
    const QVLoadingView *m_owner;
    QPixmap m_ring;
};

} // namespace

QVLoadingView::QVLoadingView(QWidget *parent) : QWidget(parent)
{
    initUI();
}

QVLoadingView::~QVLoadingView()
{
    QVApp::sharedApp().setIsAbnormal(false);
}

void QVLoadingView::initUI()
{
    QVApp::sharedApp().setIsAbnormal(true);

    m_circleView = new LoadingCircleView(this, this);
    m_circleView->resize(CircleSide, CircleSide);

    // As a child of the square the title is painted after it, so the text lies over the ring.
    m_title = new QLabel(u"正在进入..."_s, m_circleView);
    QFont font = m_title->font();
    font.setPixelSize(14);
    m_title->setFont(font);
    QPalette colours = m_title->palette();
    colours.setColor(QPalette::WindowText, QVControl::hexColor(u"0x1e93fa"_s));
    m_title->setPalette(colours);
    m_title->setAlignment(Qt::AlignCenter);
    auto *layout = new QVBoxLayout(m_circleView);
    layout->setContentsMargins(10, 0, 10, 0);
    layout->addWidget(m_title, 0, Qt::AlignVCenter);

    // The layer turned from 0 to -2π in y-up space: clockwise on the screen.
    m_animation = new QVariantAnimation(this);
    m_animation->setStartValue(0.0);
    // 0 and 360 degrees look the same, so the loop restarts without a jump; with the default
    // linear easing 375 ms is a quarter turn.
    m_animation->setEndValue(360.0);
    m_animation->setDuration(RingTurnMs);
    // A loop count of -1 repeats until the animation is stopped or destroyed with its parent.
    m_animation->setLoopCount(-1);
    connect(m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_ringAngle = value.toDouble();
        m_circleView->update();
    });
    m_animation->start();
}

void QVLoadingView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // An 800 wide overlay puts the square at x 325; one narrower than 150 gives a negative offset
    // and cuts it on both sides.
    m_circleView->move((width() - CircleSide) / 2, (height() - CircleSide) / 2);
}

void QVLoadingView::mousePressEvent(QMouseEvent *event)
{
    // An ignored mouse event would pass to the parent widget, so this and the two handlers below
    // accept theirs.
    event->accept();
}

void QVLoadingView::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
}

void QVLoadingView::mouseDoubleClickEvent(QMouseEvent *event)
{
    event->accept();
}
