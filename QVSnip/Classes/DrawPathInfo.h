// One annotation shape. All points are in screen coordinates.
#pragma once

#include <QList>
#include <QPointF>
#include <QString>

#include <cstdint>

namespace QVSnip {

/// Annotation tools: 0 rectangle, 1 ellipse, 2 arrow, 3 pen, 4 text.
enum DrawType : std::int32_t { kDrawRect = 0, kDrawEllipse = 1, kDrawArrow = 2, kDrawPen = 3, kDrawText = 4 };

// Main thread.
struct DrawPathInfo
{
    QPointF startPoint, endPoint;
    std::int32_t drawType = kDrawRect;
    QList<QPointF> points; // the pen's points in order
    QString editText;      // a text shape's text

    /// A rectangle, ellipse, arrow or the text tool's drag shape.
    static DrawPathInfo initWith(const QPointF &start, const QPointF &end, std::int32_t type)
    {
        DrawPathInfo info;
        info.startPoint = start;
        info.endPoint = end;
        info.drawType = type;
        return info;
    }
    /// A text shape.
    static DrawPathInfo initWith(const QPointF &start, const QPointF &end, const QString &text,
                                 std::int32_t type)
    {
        DrawPathInfo info = initWith(start, end, type);
        info.editText = text;
        return info;
    }
    /// A pen shape; the list is copied.
    static DrawPathInfo initWith(const QList<QPointF> &points, std::int32_t type)
    {
        DrawPathInfo info;
        info.points = points;
        info.drawType = type;
        return info;
    }
};

} // namespace QVSnip
