// Where the capture view places its tool bar and size tip, in y-up coordinates. Any thread.
#pragma once

#include <QPointF>
#include <QRectF>
#include <QString>

namespace QVSnip {

constexpr qreal kToolBarWidth = 258;
constexpr qreal kToolBarHeight = 26;
constexpr qreal kTipWidth = 100;
constexpr qreal kTipHeight = 25;

/// The tool bar's frame (view coordinates) for the visible region: right-aligned with it, its top
/// 2 points under the region's bottom, never past the screen's left or bottom edge.
QRectF toolkitFrame(const QRectF &visibleRegion);

/// The size tip's frame (screen coordinates) for the pointer on a panel with that frame.
QRectF tipFrame(const QPointF &pointer, const QRectF &panelFrame);

/// The tip's text: "320X240" for a visible region 320 wide and 240 high (each truncated).
QString tipText(const QRectF &visibleRegion);

} // namespace QVSnip
