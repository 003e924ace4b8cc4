/*
 * Turns each processor-load reading into a whole percent, then warns, records and shows it.
 * setUsage is where readings come in: it stores the percent first, and the label, the bar and the
 * delegate's mouse callbacks all take that stored value, so they agree with the threshold test.
 * Label and delegate may both be absent; the bar is drawn regardless.
 */
#include "Corvalo/Setting/Health/QVCPUUsageView.h"

#include "Corvalo/CustomView/Common/QVControlSupport.h"
#include "Corvalo/CustomView/Common/QVFlippedGeometry.h"
#include "Corvalo/QVAppManager/QVApp/QVApp.h"
#include "Corvalo/QVAppManager/QVNetwork/QVNetwork.h"

#include <QLabel>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

QVCPUUsageView::QVCPUUsageView(QVApp &app, QWidget *parent) : QWidget(parent), m_app(app) {}

void QVCPUUsageView::setCpuUsageLabel(QLabel *label)
{
    m_cpuUsageLabel = label;
    if (label)
        label->setTextFormat(Qt::PlainText);
    updateLabel();
}

double QVCPUUsageView::percentOf(double fraction)
{
    // Rounding comes before the threshold test in setUsage, so 0.795 becomes 79.5, then 80, and
    // counts as high, while 0.7949 becomes 79 and does not.
    return std::round(std::clamp(fraction * 100, 0.0, 100.0));
}

void QVCPUUsageView::setUsage(double fraction)
{
    m_usage = percentOf(fraction);
    const bool high = m_usage >= kHighUsage;
    // count() stands first so that it runs for each reading; behind the gate, readings during the
    // quiet period would go uncounted.
    if (m_counter.count(high) && QVHealth::warningGateOpen(m_app.CPUThan80TimeDate(), m_clock())) {
        if (auto *delegate = m_delegate.get())
            delegate->qvCpuUsageViewCpuThan80();
    }
    if (high && QVHealth::isClassroomTeacher(m_app))
        QVNetwork::postSaveCpuUsageRecordWithCPUUsage(qint64(m_usage), nullptr, nullptr);
    updateLabel();
    update();
}

void QVCPUUsageView::updateLabel()
{
    if (!m_cpuUsageLabel)
        return;
    QPalette palette = m_cpuUsageLabel->palette();
    palette.setColor(QPalette::WindowText, QColor(166, 166, 166));
    m_cpuUsageLabel->setPalette(palette);
    m_cpuUsageLabel->setText(u"%1%"_s.arg(m_usage, 0, 'f', 0));
}

void QVCPUUsageView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const double h = height();
    const auto roundRect = [&](const QRectF &frame, const QColor &colour) {
        QPainterPath path;
        path.addRoundedRect(qvFlipped(frame, h), 2, 2);
        painter.fillPath(path, colour);
    };
    roundRect(QRectF(0, h / 2 - 4.5, kBarWidth, 9), QColor(233, 233, 233));
    const QColor fill = QVControl::hexColor(m_usage >= kHighUsage ? u"0xff8244"_s : u"0x83cc3a"_s);
    // At 40 percent the fill covers 18 of the 45 points; at 0 it has no width and only the track
    // shows.
    roundRect(QRectF(0, h / 2 - 4.5, m_usage * kBarWidth / 100, 9), fill);
}

void QVCPUUsageView::mousePressEvent(QMouseEvent *)
{
    if (auto *delegate = m_delegate.get())
        delegate->qvCpuUsageViewMouseDownWithUsage(m_usage);
}

void QVCPUUsageView::enterEvent(QEnterEvent *)
{
    if (!QVControl::isKeyWindowHover(this))
        return;
    if (auto *delegate = m_delegate.get())
        delegate->qvCpuMouseEnterWithUsage(m_usage);
}

void QVCPUUsageView::leaveEvent(QEvent *)
{
    if (!QVControl::isKeyWindowHover(this))
        return;
    if (auto *delegate = m_delegate.get())
        delegate->qvCpuMouseExit();
}
