/*
 * Shows the link delay as six bars and, when a label is set, as text. setLAG() is the entry for
 * new readings: it limits the value, warns the delegate, posts a record for a classroom teacher
 * and then refreshes label and bars. Hovering reports the stored value to the delegate.
 */
#include "Corvalo/Setting/Health/LAGView.h"

#include "Corvalo/CustomView/Common/QVControlSupport.h"
#include "Corvalo/CustomView/Common/QVFlippedGeometry.h"
#include "Corvalo/QVAppManager/QVApp/QVApp.h"
#include "Corvalo/QVAppManager/QVNetwork/QVNetwork.h"

#include <QLabel>
#include <QPainter>

using namespace Qt::StringLiterals;

LAGView::LAGView(QVApp &app, QWidget *parent) : QWidget(parent), m_app(app) {}

void LAGView::setValue(QLabel *value)
{
    m_value = value;
    if (value) {
        value->setTextFormat(Qt::PlainText);
        // Remembered before updateValueText() can turn the label red, so that the normal colour
        // can come back.
        m_valueTextColor = value->palette().color(QPalette::WindowText);
    }
    updateValueText();
}

// The limits alternate between exclusive and inclusive: 49 lights six bars, 50 and 100 five, 149
// four, 150 and 200 three, 249 two and 250 one.
LAGView::Bars LAGView::barsForLAG(qint64 lag)
{
    if (lag <= 0)
        return {0, {}};
    if (lag < 50)
        return {6, QVControl::hexColor(u"0x8acb24"_s)};
    if (lag <= 100)
        return {5, QVControl::hexColor(u"0x8acb24"_s)};
    if (lag < 150)
        return {4, QVControl::hexColor(u"0xF7CF62"_s)};
    if (lag <= 200)
        return {3, QVControl::hexColor(u"0xF7CF62"_s)};
    if (lag < 250)
        return {2, QVControl::hexColor(u"0xEE8949"_s)};
    return {1, QVControl::hexColor(u"0xEE8949"_s)};
}

void LAGView::setLAG(qint64 lag)
{
    // Limits the text to three digits, so 1500 becomes 999; negative values pass through and mean
    // no delay is known.
    m_LAG = lag < 1000 ? lag : 999;
    const bool high = m_LAG >= kHighDelayMs;
    // The counter is told of every reading, low ones too; the gate is asked only when the counter
    // answers true.
    if (m_counter.count(high) && QVHealth::warningGateOpen(m_app.LAGThan200MSDate(), m_clock())) {
        if (auto *delegate = m_delegate.get())
            delegate->qvLAGViewLAGThan200MS();
    }
    // Separate from the warning: each high reading is posted, whatever the counter and the gate
    // say.
    if (high && QVHealth::isClassroomTeacher(m_app))
        QVNetwork::postSaveDelayRecordWithLAG(m_LAG, nullptr, nullptr);
    updateValueText();
    update();
}

void LAGView::updateValueText()
{
    if (!m_value)
        return;
    QPalette palette = m_value->palette();
    // Zero is not negative, so it reads "0ms" although no bar is lit.
    if (m_LAG < 0) {
        palette.setColor(QPalette::WindowText, Qt::red);
        m_value->setText(u"×"_s);
    } else {
        palette.setColor(QPalette::WindowText, m_valueTextColor);
        m_value->setText(u"%1ms"_s.arg(m_LAG));
    }
    m_value->setPalette(palette);
}

void LAGView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const Bars bars = barsForLAG(m_LAG);
    const QColor unlit = QVControl::hexColor(u"0xedf0f5"_s);
    for (int i = 0; i < 6; ++i) {
        // Bars are 4 wide with gaps of 2, so the sixth ends at 34.
        const QRectF bar = qvFlipped(QRectF(6 * i, 2, 4, height() - 4), height());
        painter.fillRect(bar, i < bars.lit ? bars.colour : unlit);
    }
}

void LAGView::enterEvent(QEnterEvent *)
{
    if (!QVControl::isKeyWindowHover(this))
        return;
    if (auto *delegate = m_delegate.get())
        delegate->qvLAGViewMouseEnterWithLAG(m_LAG);
}

void LAGView::leaveEvent(QEvent *)
{
    if (!QVControl::isKeyWindowHover(this))
        return;
    if (auto *delegate = m_delegate.get())
        delegate->qvLAGViewMouseExit();
}
