// The classroom's delay and load indicators at the bottom right: the delay bars and their "ms"
// text, then the load bar and its percent text.
#pragma once

#include "Corvalo/Classroom/Panels/QVClassroomPanels.h"

class LAGView;
class QVApp;
class QVCPUUsageView;

// Main thread.
class QVClassroomHealthIndicators final : public QWidget, public QVClassroomIndicators
{
    Q_OBJECT

public:
    explicit QVClassroomHealthIndicators(QVApp &app, QWidget *parent = nullptr);

    QWidget *indicatorsWidget() override { return this; }
    void setLAG(qint64 lag) override;
    void setUsage(double usage) override;

    LAGView *lagView() const { return m_lagView; }
    QVCPUUsageView *cpuUsageView() const { return m_cpuUsageView; }

private:
    LAGView *m_lagView;
    QVCPUUsageView *m_cpuUsageView;
};
