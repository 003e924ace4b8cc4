// The classroom's cover while the connection is down: the network-loss mask filling it.
#pragma once

#include "Corvalo/Classroom/Panels/QVClassroomPanels.h"

class QVApp;
class QVNetworkReachabilityView;

// Main thread.
class QVClassroomNetworkMask final : public QVClassroomMaskView
{
    Q_OBJECT

public:
    QVClassroomNetworkMask(QVApp &app, QWidget *parent = nullptr);
    void setTitle(const QString &title) override;
    QVNetworkReachabilityView *reachabilityView() const { return m_reachabilityView; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QVNetworkReachabilityView *m_reachabilityView;
};
