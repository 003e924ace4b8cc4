/*
 * Shows the settings items as a column of clickable rows. reloadData replaces every row, and a
 * click travels from the cell through a connection holding its row number to tableAction. The list
 * keeps no selection of its own, so a click changes nothing here until the owner calls reloadData
 * again.
 */
#include "Corvalo/Setting/Window/QVSettingListView.h"

#include "Corvalo/CustomView/Common/QVControlSupport.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {
constexpr int kIconSide = 18;
}

QVSettingCellView::QVSettingCellView(QWidget *parent) : QWidget(parent)
{
    setFixedHeight(QVSettingListView::kRowHeight);
    m_icon = new QLabel(this);
    m_icon->setFixedSize(kIconSide, kIconSide);
    m_titleLable = new QLabel(this);
    m_titleLable->setTextFormat(Qt::PlainText);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(20, 0, 10, 0);
    row->setSpacing(10);
    row->addWidget(m_icon);
    row->addWidget(m_titleLable, 1);
}

// The shown row takes the blue look whatever its type; otherwise types 1 and 3 turn red. The title
// is also the stem of the picture's name: an unselected 麦克风 of type 3 loads 麦克风_不可用.
void QVSettingCellView::setModel(const QVTestModel &model)
{
    QString format = u"%1_关"_s;
    QString colour = u"0x333333"_s;
    if (m_isSelect) {
        format = u"%1_开"_s;
        colour = u"0x1e93fa"_s;
    } else if (model.type == 1 || model.type == 3) {
        format = u"%1_不可用"_s;
        colour = u"0xFF0000"_s;
    }
    m_imageName = format.arg(model.name);
    m_icon->setPixmap(QVControl::imageNamed(m_imageName, {kIconSide, kIconSide}));
    m_titleLable->setText(model.name);
    m_titleLable->setStyleSheet(
        u"color: %1; background: transparent"_s.arg(QVControl::hexColor(colour).name()));
}

QColor QVSettingCellView::titleColour() const
{
    return m_titleLable->palette().color(QPalette::WindowText);
}

void QVSettingCellView::paintEvent(QPaintEvent *)
{
    if (!m_isSelect)
        return;
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    painter.fillRect(QRect(0, 0, 2, height()), QVControl::hexColor(u"0x1e93fa"_s));
}

void QVSettingCellView::mouseReleaseEvent(QMouseEvent *)
{
    // Stays the last step, since the handler may rebuild the list and retire this cell.
    emit clicked();
}

QVSettingListView::QVSettingListView(QWidget *parent) : QWidget(parent)
{
    m_rows = new QVBoxLayout(this);
    m_rows->setContentsMargins(0, 20, 0, 0);
    m_rows->setSpacing(0);
    // The stretch stays behind the rows and takes the spare height, so they sit at the top.
    m_rows->addStretch(1);
}

void QVSettingListView::reloadData(const QList<QVTestModel> &items, qsizetype showRow)
{
    // A reload may come from a row's own click, so the old rows go once that event is over.
    for (QVSettingCellView *cell : std::as_const(m_cells)) {
        // Until it is deleted, the old cell must neither report its outdated row number nor stay
        // visible.
        cell->disconnect(this);
        cell->hide();
        m_rows->removeWidget(cell);
        cell->deleteLater();
    }
    m_cells.clear();
    for (qsizetype row = 0; row < items.size(); ++row) {
        auto *cell = new QVSettingCellView(this);
        // Must come before setModel, which reads the selection. A showRow past the end marks no
        // row.
        cell->setIsSelect(row == showRow);
        cell->setModel(items[row]);
        connect(cell, &QVSettingCellView::clicked, this, [this, row] {
            if (tableAction)
                tableAction(int(row));
        });
        m_rows->insertWidget(int(row), cell);
        m_cells.append(cell);
    }
}

QVSettingCellView *QVSettingListView::cell(int row) const
{
    // An index outside the list gives null.
    return m_cells.value(row);
}
