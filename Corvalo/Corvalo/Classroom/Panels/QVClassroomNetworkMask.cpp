/*
 * Stretches a single reachability view over the whole mask and passes the title on to it.
 */
#include "QVClassroomNetworkMask.h"

#include "Corvalo/Setting/Health/QVNetworkReachabilityView.h"

QVClassroomNetworkMask::QVClassroomNetworkMask(QVApp &app, QWidget *parent)
    : QVClassroomMaskView(parent), m_reachabilityView(new QVNetworkReachabilityView(app, this))
{}

void QVClassroomNetworkMask::setTitle(const QString &title)
{
    m_reachabilityView->setTitle(title);
}

void QVClassroomNetworkMask::resizeEvent(QResizeEvent *event)
{
    QVClassroomMaskView::resizeEvent(event);
    // No layout holds the view, so without this it would keep its old size.
    m_reachabilityView->setGeometry(rect());
}
