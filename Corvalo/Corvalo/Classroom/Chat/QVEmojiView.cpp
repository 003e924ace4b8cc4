/*
 * Builds the picker's grid from the emoji names and turns a press and release on an item into a
 * sent message. An item reports the choice through chosen(), and the picker maps it to an index,
 * sends the name, clears the highlights and hides. The picker watches its host's resize events so
 * that it keeps covering the host with the grid near the bottom right.
 */
#include "Corvalo/Classroom/Chat/QVEmojiView.h"

#include "Corvalo/Classroom/Chat/QVChatServices.h"
#include "Corvalo/Classroom/Chat/QVEmojiLibrary.h"
#include "Corvalo/QVAppManager/IMManager/QVWireNumbers.h"
#include "Corvalo/QVAppManager/QVApp/QVApp.h"

#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QMovie>
#include <QPainter>

using namespace Qt::StringLiterals;

namespace {
constexpr int kColumns = 5;
constexpr int kItemSide = 48;
constexpr int kSpacing = 6;
constexpr int kGridMargin = 12;
// Above the chat input at the classroom's bottom right.
constexpr int kGridRightInset = 16;
constexpr int kGridBottomInset = 150;
} // namespace

QVEmojiCollectionViewItem::QVEmojiCollectionViewItem(QWidget *parent) : QWidget(parent)
{
    setFixedSize(kItemSide, kItemSide);
    setCursor(Qt::PointingHandCursor);
    m_gifImageView = new QLabel(this);
    // The inset of 4 on each side leaves a 40 by 40 picture and a rim where the highlight shows.
    m_gifImageView->setGeometry(4, 4, kItemSide - 8, kItemSide - 8);
    m_gifImageView->setScaledContents(true);
    // Without this the label would be the target of the clicks instead of the item around it.
    m_gifImageView->setAttribute(Qt::WA_TransparentForMouseEvents);
}

void QVEmojiCollectionViewItem::setGifName(const QString &name)
{
    m_gifName = name;
    QMovie *movie = QVEmojiLibrary::shared().movie(name);
    // The label does not own the movie, which other items and rows may be showing too. A name
    // without an animation clears the label, so a reused item does not keep its former picture.
    if (movie)
        m_gifImageView->setMovie(movie);
    else
        m_gifImageView->clear();
    setToolTip(name);
}

void QVEmojiCollectionViewItem::setSelected(bool selected)
{
    m_selected = selected;
    update();
}

void QVEmojiCollectionViewItem::mousePressEvent(QMouseEvent *event)
{
    setSelected(true);
    // Accepting the press keeps it from travelling up to the picker, whose own handler would hide
    // it before the release could choose the item.
    event->accept();
}

void QVEmojiCollectionViewItem::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
    // A choice needs the release inside the item, so dragging off it before letting go sends
    // nothing.
    if (m_selected && rect().contains(event->position().toPoint()))
        emit chosen(this);
}

void QVEmojiCollectionViewItem::paintEvent(QPaintEvent *)
{
    if (!m_selected && !underMouse())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    // A selected item gets a stronger tint than one merely under the mouse, with alpha 60 against
    // 25.
    painter.setBrush(QColor(0x1e, 0x93, 0xfa, m_selected ? 60 : 25));
    painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 6, 6);
}

QVEmojiView::QVEmojiView(QVChatServices &services, QWidget *host) : QWidget(host), m_services(services)
{
    m_emojiCollectionView = new QWidget(this);
    m_emojiCollectionView->setObjectName(u"emojiCollectionView"_s);
    m_emojiCollectionView->setAttribute(Qt::WA_StyledBackground);
    m_emojiCollectionView->setStyleSheet(
        u"#emojiCollectionView { background: #FFFFFF; border: 1px solid #d2d7e1; border-radius: 8px; }"_s);
    auto *grid = new QGridLayout(m_emojiCollectionView);
    grid->setContentsMargins(kGridMargin, kGridMargin, kGridMargin, kGridMargin);
    grid->setSpacing(kSpacing);
    const QStringList &names = QVApp::gifList();
    for (int index = 0; index < names.size(); ++index) {
        auto *item = new QVEmojiCollectionViewItem(m_emojiCollectionView);
        item->setGifName(names.at(index));
        connect(item, &QVEmojiCollectionViewItem::chosen, this, [this, index] { didSelectItem(index); });
        // Rows fill from the left: index 7 lands in row 1, column 2.
        grid->addWidget(item, index / kColumns, index % kColumns);
        m_items.append(item);
    }
    m_emojiCollectionView->adjustSize();
}

void QVEmojiView::pinToHost()
{
    QWidget *host = parentWidget();
    if (!host)
        return;
    // Calling this again is harmless, as Qt keeps a filter object only once per watched object.
    host->installEventFilter(this);
    setGeometry(host->rect());
    placeGrid();
}

bool QVEmojiView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize) {
        setGeometry(parentWidget()->rect());
        placeGrid();
    }
    // The resize is observed, not consumed, so the host still handles it.
    return QWidget::eventFilter(watched, event);
}

void QVEmojiView::placeGrid()
{
    const QSize size = m_emojiCollectionView->sizeHint();
    // In a 1000 by 700 host a 288 by 288 panel goes to x = 1000 - 288 - 16 = 696 and y = 700 - 288
    // - 150 = 262. In a host too small for that, the panel stops at the left or top edge.
    m_emojiCollectionView->setGeometry(std::max(0, width() - size.width() - kGridRightInset),
                                       std::max(0, height() - size.height() - kGridBottomInset), size.width(),
                                       size.height());
}

int QVEmojiView::numberOfItems() const
{
    return int(QVApp::gifList().size());
}

QVEmojiCollectionViewItem *QVEmojiView::item(int index) const
{
    return index >= 0 && index < m_items.size() ? m_items.at(index) : nullptr;
}

void QVEmojiView::didSelectItem(int index)
{
    const QStringList &names = QVApp::gifList();
    if (index < 0 || index >= names.size())
        return;
    m_services.sendMessage(names.at(index), QVWire::EmojiMsg);
    // The press left the item selected; without this it would still be highlighted when the picker
    // is shown again.
    for (QVEmojiCollectionViewItem *item : std::as_const(m_items))
        item->setSelected(false);
    hide();
}

void QVEmojiView::mousePressEvent(QMouseEvent *event)
{
    QWidget::mousePressEvent(event);
    // Presses in the gaps between items arrive here as well, because the plain panel widget does
    // not accept them.
    hide();
}
