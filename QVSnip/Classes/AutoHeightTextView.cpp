/*
 * Strips a QTextEdit down to red text on a clear background and resizes it as its text changes.
 * setEditorFrame keeps the top edge and the smallest height, and each change of the document then
 * leads to fitHeight, which takes the new height from the laid-out text.
 */
#include "AutoHeightTextView.h"

#include "SnipShapes.h"

#include <QFontDatabase>
#include <QPainter>
#include <QTextFrame>

#include <algorithm>
#include <cmath>

namespace QVSnip {

AutoHeightTextView::AutoHeightTextView(QWidget *parent) : QTextEdit(parent)
{
    setFrameStyle(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setAcceptRichText(false);
    setAutoFillBackground(false);
    viewport()->setAutoFillBackground(false);
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    font.setPixelSize(int(kTextFontSize));
    setFont(font);
    // Qt's default margin would otherwise add to the left margin set below.
    document()->setDocumentMargin(0);
    // The text sits 5 points in, where the finished text shape draws it.
    QTextFrameFormat margins = document()->rootFrame()->frameFormat();
    margins.setLeftMargin(5);
    document()->rootFrame()->setFrameFormat(margins);
    QPalette colours = palette();
    colours.setColor(QPalette::Text, Qt::red); // the text and the insertion point
    colours.setColor(QPalette::Base, Qt::transparent);
    setPalette(colours);
    setTextColor(Qt::red);
    connect(document(), &QTextDocument::contentsChanged, this, &AutoHeightTextView::fitHeight);
}

void AutoHeightTextView::setEditorFrame(const QRect &frame)
{
    m_minimumHeight = frame.height();
    m_top = frame.top();
    setGeometry(frame);
    // Fixes the width at which lines wrap, on which the height measured in fitHeight depends.
    document()->setTextWidth(frame.width());
}

void AutoHeightTextView::fitHeight()
{
    // Rounded up so that the last line isn't cut: a text height of 41.2 gives 42.
    const int wanted = std::max(m_minimumHeight, int(std::ceil(document()->size().height())));
    if (wanted != height())
        setGeometry(x(), m_top, width(), wanted);
}

void AutoHeightTextView::paintEvent(QPaintEvent *event)
{
    QTextEdit::paintEvent(event);
    QPainter painter(viewport());
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::red, 0.5));
    // The pen is 0.5 wide and centred on the rectangle, so an inset of 0.25 keeps the whole line
    // inside the viewport.
    painter.drawRect(QRectF(viewport()->rect()).adjusted(0.25, 0.25, -0.25, -0.25));
}

} // namespace QVSnip
