// The classroom's side of the delay and processor-load bubbles: each bubble is made once, placed
// under its indicator, shows information after the pointer has rested on the indicator for 2 s,
// and shows a warning that stays until the bubble's own close button ends it.
//
// The bubbles and indicators are reached through small interfaces so the state machine runs
// against fakes; the program adapts QVLAGAlertView / QVCPUUsageAlertView and LAGView /
// QVCPUUsageView to them.
#pragma once

#include <QObject>
#include <QRectF>

#include <chrono>
#include <functional>
#include <memory>

// Main thread: one indicator's bubble.
class QVClassroomBubble
{
public:
    virtual ~QVClassroomBubble() = default;
    // 1 information, 2 warning.
    virtual qint64 type() const = 0;
    virtual void setType(qint64 type) = 0;
    // 1 waiting to show, 2 the pointer has left, 3 a warning is shown.
    virtual qint64 needRemove() const = 0;
    virtual void setNeedRemove(qint64 needRemove) = 0;
    virtual void setStartX(qreal x) = 0;
    // The delay in ms or the load in percent.
    virtual void setReading(double reading) = 0;
    // Adds it to the classroom's view (again) or removes it from there.
    virtual void addToView() = 0;
    virtual void removeFromSuperview() = 0;
};

// Main thread.
class QVClassroomBubbles final : public QObject
{
    Q_OBJECT

public:
    enum Kind { Delay, Load };
    struct Parts
    {
        // The centre x of the indicator in the classroom's view.
        std::function<qreal(Kind)> indicatorCentre;
        // Makes a bubble with its frame (x, y-up 30, 100, 50), not yet in any view.
        std::function<std::unique_ptr<QVClassroomBubble>(Kind, const QRectF &)> makeBubble;
        std::chrono::milliseconds rest{2000};
    };

    explicit QVClassroomBubbles(Parts parts, QObject *parent = nullptr);
    ~QVClassroomBubbles() override;

    QVClassroomBubble &LAGAlertView();
    QVClassroomBubble &cpuUsageAlertView();

    // LAGViewDelegate
    void qvLAGViewMouseEnterWithLAG(qint64 lag);
    void qvLAGViewMouseExit();
    void qvLAGViewLAGThan200MS();
    // QVCPUUsageViewDelegate
    void qvCpuMouseEnterWithUsage(double usage);
    void qvCpuMouseExit();
    void qvCpuUsageViewCpuThan80();

private:
    QVClassroomBubble &bubble(Kind kind);
    void entered(Kind kind, double reading);
    void exited(Kind kind);
    void warned(Kind kind);

    Parts m_parts;
    std::unique_ptr<QVClassroomBubble> m_bubbles[2];
};
