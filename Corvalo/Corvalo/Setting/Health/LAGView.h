// The network-delay indicator of the classroom's status area: six bars, the more lit the shorter
// the delay, and a "%ldms" text in the layout's label. Every third reading of 200 ms or more asks
// for a warning outside the quiet period; the teacher's high readings go to the classroom API.
#pragma once

#include "Corvalo/CustomView/Common/QVWeakDelegate.h"
#include "Corvalo/Setting/Health/QVHealthWarningGate.h"

#include <QColor>
#include <QLabel>
#include <QPointer>
#include <QWidget>

class QVApp;

class LAGViewDelegate
{
public:
    virtual ~LAGViewDelegate() = default;
    virtual void qvLAGViewLAGThan200MS() {}
    virtual void qvLAGViewMouseEnterWithLAG(qint64 lag) {}
    virtual void qvLAGViewMouseExit() {}
};

// Main thread.
class LAGView : public QWidget
{
    Q_OBJECT

public:
    static constexpr qint64 kHighDelayMs = 200;

    explicit LAGView(QVApp &app, QWidget *parent = nullptr);

    // The layout's delay label; its text colour is kept for the delay text.
    void setValue(QLabel *value);
    QLabel *value() const { return m_value; }

    // A new reading in milliseconds; negative while the link is down.
    void setLAG(qint64 lag);
    qint64 LAG() const { return m_LAG; }
    qint64 LAGThan200MS() const { return m_counter.value(); }

    struct Bars
    {
        int lit = 0;
        QColor colour;
    };
    // How many of the six bars are lit for a delay, and in which colour.
    static Bars barsForLAG(qint64 lag);

    LAGViewDelegate *delegate() const { return m_delegate.get(); }
    void setDelegate(LAGViewDelegate *delegate) { m_delegate.reset(delegate); }
    void setClock(QVHealth::Clock clock) { m_clock = std::move(clock); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    void updateValueText();

    QVApp &m_app;
    QPointer<QLabel> m_value;
    QColor m_valueTextColor;
    qint64 m_LAG = 0;
    QVHealth::HighReadingCounter m_counter;
    QVHealth::Clock m_clock = QVHealth::systemClock();
    QVWeakDelegate<LAGViewDelegate> m_delegate;
};
