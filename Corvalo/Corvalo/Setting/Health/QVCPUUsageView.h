// The processor-load indicator of the classroom's status area: a 45-point bar and a percent text in
// the layout's label. Every third reading of 80 percent or more asks for a warning outside the
// quiet period; the teacher's high readings go to the classroom API.
#pragma once

#include "Corvalo/CustomView/Common/QVWeakDelegate.h"
#include "Corvalo/Setting/Health/QVHealthWarningGate.h"

#include <QLabel>
#include <QPointer>
#include <QWidget>

class QVApp;

class QVCPUUsageViewDelegate
{
public:
    virtual ~QVCPUUsageViewDelegate() = default;
    virtual void qvCpuUsageViewMouseDownWithUsage(double usage) {}
    virtual void qvCpuUsageViewCpuThan80() {}
    virtual void qvCpuMouseEnterWithUsage(double usage) {}
    virtual void qvCpuMouseExit() {}
};

// Main thread.
class QVCPUUsageView : public QWidget
{
    Q_OBJECT

public:
    static constexpr double kHighUsage = 80;
    static constexpr double kBarWidth = 45;

    explicit QVCPUUsageView(QVApp &app, QWidget *parent = nullptr);

    void setCpuUsageLabel(QLabel *label);
    QLabel *cpuUsageLabel() const { return m_cpuUsageLabel; }

    // A new reading, a fraction from 0 to 1.
    void setUsage(double fraction);
    // The last load in whole percent, 0 to 100.
    double usage() const { return m_usage; }
    qint64 bigThan80() const { return m_counter.value(); }

    // The percent a fraction shows: limited to 0..100, halves rounded away from zero.
    static double percentOf(double fraction);

    QVCPUUsageViewDelegate *delegate() const { return m_delegate.get(); }
    void setDelegate(QVCPUUsageViewDelegate *delegate) { m_delegate.reset(delegate); }
    void setClock(QVHealth::Clock clock) { m_clock = std::move(clock); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    void updateLabel();

    QVApp &m_app;
    QPointer<QLabel> m_cpuUsageLabel;
    double m_usage = 0;
    QVHealth::HighReadingCounter m_counter;
    QVHealth::Clock m_clock = QVHealth::systemClock();
    QVWeakDelegate<QVCPUUsageViewDelegate> m_delegate;
};
