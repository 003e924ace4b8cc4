// The annotation layer over the region: it draws the finished shapes and the one being dragged in
// red while the capture is annotating, and draws the finished ones into the snapshot at the end.
#pragma once

#include "DrawPathInfo.h"

#include <QList>
#include <QRectF>
#include <QWidget>

#include <functional>
#include <optional>

class QPainter;

namespace QVSnip {

struct SnipSharedState;

// Main thread.
class DrawPathView : public QWidget
{
    Q_OBJECT

public:
    /// The layer reads the shared capture state; its frame is set by the capture view.
    DrawPathView(const SnipSharedState &shared, QWidget *parent = nullptr);

    QList<DrawPathInfo> &rectArray() { return m_rectArray; }
    const QList<DrawPathInfo> &rectArray() const { return m_rectArray; }
    std::optional<DrawPathInfo> currentInfo() const { return m_currentInfo; }
    void setCurrentInfo(const DrawPathInfo &info) { m_currentInfo = info; }

    /// Where a screen-coordinate rectangle lies in this layer (y up): the panel's origin and this
    /// layer's frame origin (both y up) taken off.
    void setOrigins(const QPointF &panelOrigin, const QPointF &frameOrigin);
    QRectF rectFromScreen(const QRectF &rect) const;

    /// Draws the finished shapes into a picture of the whole panel (y-down pixels of that height),
    /// clipped to clip (panel coordinates, y up).
    void drawFinishCommentInRect(QPainter &painter, const QRectF &clip, qreal panelHeight) const;

    /// Draws one shape; toTarget takes its screen rectangle into the painter's y-up space.
    static void drawShape(QPainter &painter, const DrawPathInfo &shape, qreal targetHeight,
                          const std::function<QRectF(const QRectF &)> &toTarget);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void drawCommentInRect(QPainter &painter, const QRectF &clip) const;

    const SnipSharedState &m_shared;
    QList<DrawPathInfo> m_rectArray;
    std::optional<DrawPathInfo> m_currentInfo;
    QPointF m_panelOrigin, m_frameOrigin;
};

} // namespace QVSnip
