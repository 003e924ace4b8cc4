// The side list's table: rows of varying height from a model (Qt::SizeHintRole), each drawn by a
// row widget that exists only while its row is on screen. Widgets that scroll out are reused for the
// rows that scroll in, so a thousand-message lesson keeps a screenful of widgets.
#pragma once

#include <QAbstractScrollArea>
#include <QHash>
#include <QList>
#include <QPointer>

#include <functional>
#include <vector>

class QAbstractItemModel;

// Main thread.
class QVSideTableView : public QAbstractScrollArea
{
    Q_OBJECT

public:
    // Makes a row widget (the "QVChannelUserCellView" of the table) and fills one for a row.
    using MakeCell = std::function<QWidget *(QWidget *parent)>;
    using BindCell = std::function<void(QWidget *cell, int row)>;

    QVSideTableView(MakeCell make, BindCell bind, QWidget *parent = nullptr);

    void setModel(QAbstractItemModel *model);
    QAbstractItemModel *model() const { return m_model; }

    int rowCount() const { return int(m_heights.size()); }
    qreal rowHeight(int row) const;
    // The top of the row in the document.
    qreal rowTop(int row) const;
    qreal documentHeight() const { return m_offsets.empty() ? 0 : m_offsets.back(); }

    // The rows intersecting the visible part, first and last; (-1, -1) when none.
    std::pair<int, int> visibleRows() const;
    // The highest row number on screen; 0 when none.
    int lastVisibleRow() const;
    // Scrolls the least needed to show the whole row (its top when it is taller than the view).
    void scrollToRow(int row);
    void scrollToBottom();
    // The row widget shown for the row, or nullptr while it is off screen.
    QWidget *cellForRow(int row) const;
    int visibleCellCount() const { return int(m_cells.size()); }

    // Lays the visible rows out at once instead of at the next event-loop turn.
    void layoutNow();

signals:
    // The vertical offset of the visible part, after every scroll.
    void scrolled(int y);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    bool viewportEvent(QEvent *event) override;

private:
    qreal heightOf(int row) const;
    void rebuildHeights();
    void recomputeOffsets(int fromRow);
    void updateScrollRange();
    void scheduleLayout();
    void releaseAllCells();
    void layoutCells();

    MakeCell m_make;
    BindCell m_bind;
    QPointer<QAbstractItemModel> m_model;
    std::vector<qreal> m_heights;
    std::vector<qreal> m_offsets;  // m_offsets[i] is the bottom of row i
    QHash<int, QWidget *> m_cells; // row -> widget on screen
    QList<QWidget *> m_spare;
    bool m_layoutQueued = false;
    QList<QMetaObject::Connection> m_modelConnections;
};
