// The classroom's plain delay and load line, until the health indicators replace it
// (QVClassroomViewController::setIndicators).
#pragma once

#include "Corvalo/Classroom/Panels/QVClassroomPanels.h"

#include <QLabel>

// Main thread.
class QVClassroomDelayLabel final : public QLabel, public QVClassroomIndicators
{
    Q_OBJECT

public:
    explicit QVClassroomDelayLabel(QWidget *parent = nullptr);
    QWidget *indicatorsWidget() override { return this; }
    void setLAG(qint64 lag) override;
    void setUsage(double usage) override;
    qint64 LAG() const { return m_lag; }
    double usage() const { return m_usage; }

private:
    void redraw();
    qint64 m_lag = 0;
    double m_usage = 0;
};
