/*
 * Turns the model's row heights into running totals and from these works out the scroll range, the
 * rows on screen and where each widget goes. Model signals update the heights and queue one layout
 * for the next event-loop turn, while scrolling and resizing lay out at once. layoutCells() moves
 * widgets between m_cells, keyed by row, and the pool in m_spare. A widget is bound just when a
 * row gains it, so a row whose content or number changes must first give its widget up.
 */
#include "Corvalo/Classroom/Chat/QVSideTableView.h"

#include <QAbstractItemModel>
#include <QEvent>
#include <QScrollBar>

QVSideTableView::QVSideTableView(MakeCell make, BindCell bind, QWidget *parent)
    : QAbstractScrollArea(parent), m_make(std::move(make)), m_bind(std::move(bind))
{
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFrameShape(QFrame::NoFrame);
    verticalScrollBar()->setSingleStep(20);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int y) { emit scrolled(y); });
}

void QVSideTableView::setModel(QAbstractItemModel *model)
{
    // Dropping the old connections first keeps a signal from being handled twice when the same
    // model is set again.
    for (const auto &connection : std::as_const(m_modelConnections))
        disconnect(connection);
    m_modelConnections.clear();
    m_model = model;
    if (model) {
        m_modelConnections << connect(model, &QAbstractItemModel::rowsInserted, this,
                                      [this](const QModelIndex &, int first, int last) {
                                          // Rows appended at the end only add their own heights.
                                          if (first != rowCount()) {
                                              // An insertion further up renumbers the rows below
                                              // it, so the row keys in m_cells no longer fit and
                                              // the widgets have to be bound anew.
                                              releaseAllCells();
                                              rebuildHeights();
                                              return;
                                          }
                                          // rowCount() is the table's own count and still the old
                                          // one here: with 5 rows, an append arrives with first
                                          // equal to 5 and its height goes to index 5.
                                          for (int row = first; row <= last; ++row)
                                              m_heights.push_back(heightOf(row));
                                          recomputeOffsets(first);
                                      })
                           << connect(model, &QAbstractItemModel::rowsRemoved, this,
                                      [this] {
                                          // Removing the oldest row shifts the number of each
                                          // remaining one, so no widget can keep its key.
                                          releaseAllCells();
                                          rebuildHeights();
                                      })
                           << connect(model, &QAbstractItemModel::dataChanged, this,
                                      [this](const QModelIndex &from, const QModelIndex &to) {
                                          for (int row = from.row(); row <= to.row(); ++row) {
                                              // Taking the widget off the row is what forces a
                                              // fresh bind: the next layout finds no widget for
                                              // the row and fills one with the new data.
                                              if (QWidget *cell = m_cells.take(row)) {
                                                  cell->hide();
                                                  m_spare.append(cell);
                                              }
                                              if (row < rowCount())
                                                  m_heights[row] = heightOf(row);
                                          }
                                          recomputeOffsets(from.row());
                                      })
                           << connect(model, &QAbstractItemModel::modelReset, this,
                                      [this] {
                                          releaseAllCells();
                                          rebuildHeights();
                                      })
                           << connect(model, &QAbstractItemModel::layoutChanged, this, [this] {
                                  releaseAllCells();
                                  rebuildHeights();
                              });
    }
    releaseAllCells();
    rebuildHeights();
}

void QVSideTableView::rebuildHeights()
{
    const int rows = m_model ? m_model->rowCount() : 0;
    m_heights.resize(rows);
    for (int row = 0; row < rows; ++row)
        m_heights[row] = heightOf(row);
    recomputeOffsets(0);
}

qreal QVSideTableView::heightOf(int row) const
{
    return m_model->data(m_model->index(row, 0), Qt::SizeHintRole).toSizeF().height();
}

void QVSideTableView::recomputeOffsets(int fromRow)
{
    m_offsets.resize(m_heights.size());
    // Starts from the bottom of the row before, which is still valid. Heights 30, 50, 20 give
    // bottoms 30, 80, 100; when row 1 grows to 60, the sum resumes at 30 and gives 90 and 110.
    qreal bottom = fromRow > 0 && fromRow <= int(m_offsets.size()) ? m_offsets[fromRow - 1] : 0;
    for (size_t row = size_t(std::max(fromRow, 0)); row < m_heights.size(); ++row) {
        bottom += m_heights[row];
        m_offsets[row] = bottom;
    }
    // Comes after the totals are complete, because a smaller range can move the scroll bar and so
    // trigger a layout straight away.
    updateScrollRange();
    scheduleLayout();
}

void QVSideTableView::updateScrollRange()
{
    // Rounded up so that a fraction of a pixel at the end can be reached: a document of 1000.4 in
    // a view of 300 scrolls to 701. A document shorter than the view gives 0.
    const int maximum = std::max(0, int(std::ceil(documentHeight())) - viewport()->height());
    verticalScrollBar()->setPageStep(viewport()->height());
    verticalScrollBar()->setRange(0, maximum);
}

qreal QVSideTableView::rowHeight(int row) const
{
    return row >= 0 && row < rowCount() ? m_heights[row] : 0;
}

qreal QVSideTableView::rowTop(int row) const
{
    // Row rowCount() is accepted as well and gives the document's bottom.
    if (row <= 0 || row > rowCount())
        return 0;
    return m_offsets[row - 1];
}

std::pair<int, int> QVSideTableView::visibleRows() const
{
    if (m_offsets.empty() || viewport()->height() <= 0)
        return {-1, -1};
    const qreal top = verticalScrollBar()->value();
    const qreal bottom = top + viewport()->height();
    // The first row whose bottom lies below the top edge, the last whose top lies above the bottom.
    const auto first = std::upper_bound(m_offsets.begin(), m_offsets.end(), top);
    if (first == m_offsets.end())
        return {-1, -1};
    // With bottoms 30, 80, 100 and a view of 50 scrolled to 30, the upper bound of 30 skips row 0,
    // which ends at the edge, and the lower bound of 80 stops at row 1. Row 2 begins where the
    // view ends and is left out.
    auto last = std::lower_bound(first, m_offsets.end(), bottom);
    if (last == m_offsets.end())
        --last;
    return {int(first - m_offsets.begin()), int(last - m_offsets.begin())};
}

int QVSideTableView::lastVisibleRow() const
{
    return std::max(0, visibleRows().second);
}

void QVSideTableView::scrollToRow(int row)
{
    if (row < 0 || row >= rowCount())
        return;
    const qreal top = rowTop(row), bottom = m_offsets[row];
    const int view = viewport()->height();
    QScrollBar *bar = verticalScrollBar();
    // A row from 80 to 100 in a view of 40 scrolled to 0 lies too low, so the offset becomes 60. A
    // row already in full view moves nothing.
    if (top < bar->value() || bottom - top > view)
        bar->setValue(int(top));
    else if (bottom > bar->value() + view)
        bar->setValue(int(std::ceil(bottom)) - view);
    scheduleLayout();
}

void QVSideTableView::scrollToBottom()
{
    if (rowCount() > 0)
        scrollToRow(rowCount() - 1);
}

QWidget *QVSideTableView::cellForRow(int row) const
{
    return m_cells.value(row);
}

void QVSideTableView::releaseAllCells()
{
    for (QWidget *cell : std::as_const(m_cells)) {
        cell->hide();
        m_spare.append(cell);
    }
    m_cells.clear();
}

void QVSideTableView::scheduleLayout()
{
    // Many changes in one event-loop turn share a single layout; appending 50 rows queues it once.
    if (m_layoutQueued)
        return;
    m_layoutQueued = true;
    QMetaObject::invokeMethod(
        this, [this] { layoutNow(); }, Qt::QueuedConnection);
}

void QVSideTableView::layoutNow()
{
    // Cleared before the work, so that a request made while rows are being bound queues another
    // pass instead of being lost.
    m_layoutQueued = false;
    layoutCells();
}

void QVSideTableView::layoutCells()
{
    // With no visible row both numbers are -1, so the loop below turns every widget into a spare
    // one before the early return.
    const auto [first, last] = visibleRows();
    // Widgets of rows that left the screen become spare first, so that entering rows reuse them.
    for (auto it = m_cells.begin(); it != m_cells.end();) {
        if (it.key() < first || it.key() > last) {
            it.value()->hide();
            m_spare.append(it.value());
            it = m_cells.erase(it);
        } else {
            ++it;
        }
    }
    if (first < 0)
        return;
    const int y0 = verticalScrollBar()->value();
    const int w = viewport()->width();
    for (int row = first; row <= last; ++row) {
        QWidget *cell = m_cells.value(row);
        if (!cell) {
            cell = m_spare.isEmpty() ? m_make(viewport()) : m_spare.takeLast();
            m_cells.insert(row, cell);
            // Placed and bound while still hidden, so that a reused widget does not appear with
            // its former row's content.
            cell->setGeometry(0, int(rowTop(row)) - y0, w, int(std::ceil(m_heights[row])));
            m_bind(cell, row);
            cell->show();
        } else {
            // A row that stays on screen is just moved; binding it again at each scroll step would
            // be wasted work.
            cell->setGeometry(0, int(rowTop(row)) - y0, w, int(std::ceil(m_heights[row])));
        }
    }
}

void QVSideTableView::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    // The greatest offset depends on the view's height, so the range is corrected before the rows
    // are placed.
    updateScrollRange();
    layoutNow();
}

void QVSideTableView::scrollContentsBy(int, int)
{
    // The distances are ignored because layoutCells() places each widget from the scroll bar's
    // absolute value.
    layoutNow();
}

bool QVSideTableView::viewportEvent(QEvent *event)
{
    if (event->type() == QEvent::Show || event->type() == QEvent::Polish)
        scheduleLayout();
    return QAbstractScrollArea::viewportEvent(event);
}
