// The content view of a capture panel. Over the panel's dimmed picture it draws the region
// undimmed with its blue border and, while the region is adjusted, eight white handles; it owns the
// tool bar, the size tip and the annotation layer. Its geometry is kept y-up (origin at the panel's
// bottom-left corner) and converted to Qt's at one place, flipRect with the view's height.
#pragma once

#include <QImage>
#include <QPointer>
#include <QRectF>
#include <QWidget>

namespace QVSnip {

class DrawPathView;
class SimpleLabelView;
class ToolContainer;
struct SnipSharedState;

// Main thread.
class SnipView : public QWidget
{
    Q_OBJECT

public:
    SnipView(const SnipSharedState &shared, QWidget *parent = nullptr);

    QImage image() const { return m_image; }
    void setImage(const QImage &image) { m_image = image; }
    /// The region in view coordinates; the tool bar, when shown, follows it.
    QRectF drawingRect() const { return m_drawingRect; }
    void setDrawingRect(const QRectF &rect);
    /// The panel's frame in screen coordinates, for the size tip.
    QRectF panelFrame() const { return m_panelFrame; }
    void setPanelFrame(const QRectF &frame) { m_panelFrame = frame; }
    /// The drawing rectangle intersected with the view's bounds.
    QRectF visibleRegion() const;

    ToolContainer *toolContainer() const;
    SimpleLabelView *tipView() const;
    DrawPathView *pathView() const;

    /// Mouse moves over the view reach the panel; Qt tracks the whole view, whatever the rectangle.
    void setupTrackingArea(const QRectF &rect);
    /// Adds the tool bar and the size tip, both hidden.
    void setupTool();
    /// Adds the annotation layer over the visible region, once.
    void setupDrawPath();
    void showToolkit();
    void hideToolkit();
    /// The size tip at the pointer, telling the visible region's size.
    void showTip();
    /// The same for the pointer's location (screen coordinates) and the region about to be shown.
    void showTipAt(const QPointF &pointer, const QRectF &visibleRegion);
    void hideTip();

    /// The 10 x 10 square around handle code's centre of the rectangle.
    static QRectF pointRect(int code, const QRectF &rect);

    /// A view rectangle (y up) in Qt's coordinates of this view.
    QRectF toQt(const QRectF &rect) const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    const SnipSharedState &m_shared;
    QImage m_image;
    QRectF m_drawingRect;
    QRectF m_panelFrame;
    QPointer<ToolContainer> m_toolContainer;
    QPointer<SimpleLabelView> m_tipView;
    QPointer<DrawPathView> m_pathView;
};

} // namespace QVSnip
