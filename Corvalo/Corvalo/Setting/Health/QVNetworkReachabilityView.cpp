/*
 * Paints a dimming layer that takes the mouse events and shows a picture and, once setTitle was
 * called, a message. The app's abnormal flag follows the object's lifetime, not its visibility: it
 * is set in the constructor and cleared in the destructor. Title changes and resizes both run
 * layOut, and the painted band follows the labels' geometry.
 */
#include "Corvalo/Setting/Health/QVNetworkReachabilityView.h"

#include "Corvalo/CustomView/Common/QVControlSupport.h"
#include "Corvalo/QVAppManager/QVApp/QVApp.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPainter>

using namespace Qt::StringLiterals;

QVNetworkReachabilityView::QVNetworkReachabilityView(QVApp &app, QWidget *parent)
    : QWidget(parent), m_app(app)
{
    m_app.setIsAbnormal(true);
    const QPixmap picture = QVControl::imageNamed(u"加载异常"_s);
    m_imageView = new QLabel(this);
    m_imageView->setPixmap(picture);
    m_imageView->resize(picture.size());
    m_imageView->setStyleSheet(u"background: transparent"_s);
    layOut();
}

QVNetworkReachabilityView::~QVNetworkReachabilityView()
{
    m_app.setIsAbnormal(false);
}

void QVNetworkReachabilityView::setTitle(const QString &title)
{
    m_title = title;
    // The message label is made on the first title and reused, so later titles change its text
    // only.
    if (!m_titleTextField) {
        m_titleTextField = new QLabel(this);
        m_titleTextField->setTextFormat(Qt::PlainText);
        m_titleTextField->setTextInteractionFlags(Qt::NoTextInteraction);
        m_titleTextField->setStyleSheet(u"background: transparent; color: white"_s);
        QFont font = m_titleTextField->font();
        font.setPointSizeF(18);
        m_titleTextField->setFont(font);
        QPalette palette = m_titleTextField->palette();
        palette.setColor(QPalette::WindowText, Qt::white);
        m_titleTextField->setPalette(palette);
        // A child made after its parent was shown stays hidden until it is shown itself.
        m_titleTextField->show();
    }
    m_titleTextField->setText(title);
    // layOut centres by the label's size, so the size has to fit the new text first.
    m_titleTextField->adjustSize();
    layOut();
}

void QVNetworkReachabilityView::layOut()
{
    const QPointF centre = QRectF(rect()).center();
    // The picture's lower edge lies on the middle line; the message's centre 30 points below it.
    m_imageView->move(int(centre.x() - m_imageView->width() / 2.0), int(centre.y() - m_imageView->height()));
    // In a mask 300 high the picture ends at 150 and the message is centred on 180.
    if (m_titleTextField)
        m_titleTextField->move(int(centre.x() - m_titleTextField->width() / 2.0),
                               int(centre.y() + 30 - m_titleTextField->height() / 2.0));
}

void QVNetworkReachabilityView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), QColor(0, 0, 0, 128));
    // The message lies across the middle of the window, where the stage has its own texts: a band
    // under the picture and the message keeps those from showing through.
    QRect message = m_imageView->geometry();
    if (m_titleTextField)
        message = message.united(m_titleTextField->geometry());
    // The band spans the full width and reaches 20 beyond the labels above and below, hence the
    // 40.
    painter.fillRect(QRect(0, message.top() - 20, width(), message.height() + 40), QColor(0x3A, 0x3D, 0x44));
}

void QVNetworkReachabilityView::resizeEvent(QResizeEvent *)
{
    layOut();
}

void QVNetworkReachabilityView::mousePressEvent(QMouseEvent *event)
{
    // An accepted event is not passed on to the parent widget, so nothing beneath reacts.
    event->accept();
}

void QVNetworkReachabilityView::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
}

void QVNetworkReachabilityView::mouseDoubleClickEvent(QMouseEvent *event)
{
    event->accept();
}

void QVNetworkReachabilityView::wheelEvent(QWheelEvent *event)
{
    event->accept();
}
