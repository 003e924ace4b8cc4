/*
 * Lays a widget over the whole host, with a label on a painted capsule, and removes it when a
 * timer fires. showWithView() computes the layout, rebuilds the label and starts the timer;
 * paintEvent() draws from the stored capsule rectangle. Another call before the timeout starts
 * over with the current text and host.
 */
#include "Corvalo/CustomView/QVTipView/QVTipView.h"

#include "Corvalo/CustomView/Common/QVControlSupport.h"
#include "Corvalo/CustomView/Common/QVFlippedGeometry.h"
#include "Corvalo/QVAppManager/QVTimings/QVTimings.h"
#include "Foundation/NSString/NSString+WJCommon.h"
#include "Foundation/NSString/NSString+WJSize.h"
#include "UIKit/NSView/NSView+WJCommon.h"

#include <QApplication>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {
constexpr double TextHeight = 18;
constexpr double CapsuleHeight = 38;
} // namespace

QVTipView::QVTipView(QWidget *parent) : QWidget(parent)
{
    hide();
}

QVTipView::~QVTipView() = default;

QVTipView::Layout QVTipView::layoutFor(const QSizeF &host, double w)
{
    // Laid out in y-up space, then turned into Qt's.
    const QRectF text((host.width() - w) / 2, (host.height() - TextHeight) / 2, w, TextHeight);
    // In a host of 400 x 300 a text 100 wide sits at (150, 141) and its capsule at (120, 131),
    // sized 160 x 38.
    const QRectF capsule(text.x() - 30, text.y() - 10, w + 60, CapsuleHeight);
    return {qvFlipped(capsule, host.height()), qvFlipped(text, host.height())};
}

void QVTipView::showWithView(QWidget *host)
{
    // An empty text also takes away a tip already on show, and the object is then deleted.
    if (WJ::wj_isEmpty(m_tipText)) {
        dismiss();
        return;
    }
    if (!host)
        host = QApplication::activeWindow();
    // Changing the parent hides a widget, so show() is needed below even for a tip that was
    // visible.
    setParent(host);
    setGeometry(host ? host->rect() : QRect());

    WJ::removeAllSubviews(this);
    m_tipTextField = nullptr;

    QFont font = this->font();
    font.setPixelSize(14);
    const Layout layout = layoutFor(QSizeF(size()), WJ::wj_widthWithFont(m_tipText, font, TextHeight));
    m_backgroudLayer = layout.capsule;

    m_tipTextField = new QLabel(m_tipText, this);
    m_tipTextField->setFont(font);
    QPalette colours = m_tipTextField->palette();
    colours.setColor(QPalette::WindowText, QVControl::hexColor(u"0xFFFFFF"_s));
    m_tipTextField->setPalette(colours);
    m_tipTextField->setGeometry(layout.text.toRect());

    // Without a host or an active window the tip stays hidden, but its timer still runs and
    // deletes it.
    if (host) {
        raise();
        show();
    }
    update();

    // Drops the earlier countdown, which would otherwise cut the new showing short.
    delete m_timer;
    m_timer = new QTimer(this);
    m_timer->setSingleShot(true);
    // Qt timers also fire inside a menu's or a modal dialog's event loop.
    connect(m_timer, &QTimer::timeout, this, &QVTipView::dismiss);
    m_timer->start(QVTimings::current().tipDisplay);
}

void QVTipView::dismiss()
{
    if (m_timer) {
        m_timer->stop();
        // Deletion is deferred because this may run inside the timer's own timeout signal.
        m_timer->deleteLater();
        m_timer = nullptr;
    }
    hide();
    setParent(nullptr);
    deleteLater();
}

void QVTipView::paintEvent(QPaintEvent *)
{
    if (m_backgroudLayer.isEmpty())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath capsule;
    const double radius = m_backgroudLayer.height() / 2;
    capsule.addRoundedRect(m_backgroudLayer, radius, radius);
    painter.fillPath(capsule, QColor::fromRgbF(0, 0, 0, 0.5));
}
