// The side list of the settings window: one 40-point row per item, the shown one with a white
// background and a blue bar at its left edge. The list never selects; the window tracks the
// shown row itself.
#pragma once

#include "Corvalo/Models/QVTestModel.h"

#include <QWidget>

#include <functional>

class QLabel;
class QVBoxLayout;

// Main thread.
class QVSettingCellView : public QWidget
{
    Q_OBJECT

public:
    explicit QVSettingCellView(QWidget *parent = nullptr);

    bool isSelect() const { return m_isSelect; }
    void setIsSelect(bool select) { m_isSelect = select; }
    // Chooses the picture and colour from the item's state; call after setIsSelect.
    void setModel(const QVTestModel &model);

    QLabel *icon() const { return m_icon; }
    QLabel *titleLable() const { return m_titleLable; }
    QString imageName() const { return m_imageName; }
    QColor titleColour() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

signals:
    void clicked();

private:
    bool m_isSelect = false;
    QString m_imageName;
    QLabel *m_icon = nullptr;
    QLabel *m_titleLable = nullptr;
};

// Main thread.
class QVSettingListView : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kRowHeight = 40;

    explicit QVSettingListView(QWidget *parent = nullptr);

    // Rebuilds the rows from the items, marking the shown one.
    void reloadData(const QList<QVTestModel> &items, qsizetype showRow);
    QVSettingCellView *cell(int row) const;
    int numberOfRows() const { return int(m_cells.size()); }

    std::function<void(int row)> tableAction;

private:
    QVBoxLayout *m_rows = nullptr;
    QList<QVSettingCellView *> m_cells;
};
