// The delay and load bubbles in a real classroom window: QVLAGAlertView / QVCPUUsageAlertView
// behind the bubbles' interface, and the indicators' delegates forwarding to the bubbles.
// Install once per window, after the indicators are set; the controller keeps the result.
#pragma once

#include "Corvalo/Classroom/Controls/QVClassroomBubbles.h"
#include "Corvalo/Setting/Health/LAGView.h"
#include "Corvalo/Setting/Health/QVCPUUsageView.h"
#include "Corvalo/Setting/Health/QVHealthAlertView.h"

#include <QPointer>

#include <functional>

class QVApp;
class QVClassroomViewController;

// Main thread: one alert view; it lives in the classroom's view while shown and here otherwise. While
// shown it follows its indicator when the view is resized or the indicator moves.
class QVHealthBubble final : public QObject, public QVClassroomBubble
{
    Q_OBJECT

public:
    QVHealthBubble(QVApp &app, QVClassroomBubbles::Kind kind, const QRectF &frameUp, QWidget *view,
                   QWidget *indicator, std::function<qreal()> indicatorCentre, QWidget *keepClear);
    ~QVHealthBubble() override;

    QVHealthAlertView *alertView() const { return m_alert; }

    qint64 type() const override;
    void setType(qint64 type) override;
    qint64 needRemove() const override;
    void setNeedRemove(qint64 needRemove) override;
    void setStartX(qreal x) override;
    void setReading(double reading) override;
    void addToView() override;
    void removeFromSuperview() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Places the shown bubble at its indicator again, once the layouts have settled.
    void followIndicator();
    void updateKeepClear();

    QVClassroomBubbles::Kind m_kind;
    QPointer<QWidget> m_view;
    QPointer<QWidget> m_indicator;
    std::function<qreal()> m_indicatorCentre;
    // What a warning leaves uncovered: the side list with the chat's composer.
    QPointer<QWidget> m_keepClear;
    QPointer<QVHealthAlertView> m_alert;
    bool m_followQueued = false;
};

// Main thread: the indicators' hover and warning calls, forwarded to the bubbles.
class QVClassroomBubbleDelegate final : public QObject, public LAGViewDelegate, public QVCPUUsageViewDelegate
{
    Q_OBJECT

public:
    explicit QVClassroomBubbleDelegate(QVClassroomBubbles &bubbles) : m_bubbles(bubbles) {}

    void qvLAGViewLAGThan200MS() override { m_bubbles.qvLAGViewLAGThan200MS(); }
    void qvLAGViewMouseEnterWithLAG(qint64 lag) override { m_bubbles.qvLAGViewMouseEnterWithLAG(lag); }
    void qvLAGViewMouseExit() override { m_bubbles.qvLAGViewMouseExit(); }
    void qvCpuUsageViewCpuThan80() override { m_bubbles.qvCpuUsageViewCpuThan80(); }
    void qvCpuMouseEnterWithUsage(double usage) override { m_bubbles.qvCpuMouseEnterWithUsage(usage); }
    void qvCpuMouseExit() override { m_bubbles.qvCpuMouseExit(); }

private:
    QVClassroomBubbles &m_bubbles;
};

// Plugs the bubbles into the window's health indicators; nothing when the window has other
// indicators. The controller keeps them through keepPart().
void QVInstallClassroomBubbles(QVClassroomViewController &controller, QVApp &app);
