// The emoji picker: pinned over the classroom's whole view, a grid of the 25 emoji of QVApp's
// gifList, each playing its shared animation. Choosing one sends it at once (type 6) and hides the
// picker; a click anywhere else on the picker hides it too.
#pragma once

#include <QList>
#include <QString>
#include <QWidget>

class QLabel;
class QVChatServices;

// Main thread.
class QVEmojiCollectionViewItem : public QWidget
{
    Q_OBJECT

public:
    explicit QVEmojiCollectionViewItem(QWidget *parent = nullptr);

    QString gifName() const { return m_gifName; }
    // Shows the animation of that name; a name without one shows an empty item.
    void setGifName(const QString &name);
    QLabel *gifImageView() const { return m_gifImageView; }

    bool isSelected() const { return m_selected; }
    void setSelected(bool selected);

signals:
    void chosen(QVEmojiCollectionViewItem *item);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_gifName;
    QLabel *m_gifImageView;
    bool m_selected = false;
};

// Main thread.
class QVEmojiView : public QWidget
{
    Q_OBJECT

public:
    QVEmojiView(QVChatServices &services, QWidget *host);

    // Covers the host with zero insets, following its size.
    void pinToHost();

    // The data source: one item per name of gifList, in its order.
    int numberOfItems() const;
    QVEmojiCollectionViewItem *item(int index) const;
    // The selection: sends the name of the item at the index, clears the selection and hides.
    void didSelectItem(int index);
    // The panel holding the grid, for placing it.
    QWidget *emojiCollectionView() const { return m_emojiCollectionView; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    void placeGrid();

    QVChatServices &m_services;
    QWidget *m_emojiCollectionView;
    QList<QVEmojiCollectionViewItem *> m_items;
};
