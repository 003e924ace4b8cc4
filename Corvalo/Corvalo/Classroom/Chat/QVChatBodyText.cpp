/*
 * Draws a message's text at a fixed wrap width with no frame, scroll bar, margin or background of
 * its own, so the row around it supplies both height and backdrop. setBody keeps the given string
 * and format beside the document, because the document can't return the markup it was fed.
 */
#include "Corvalo/Classroom/Chat/QVChatBodyText.h"

#include <QTextDocument>
#include <QWheelEvent>

QVChatBodyText::QVChatBodyText(qreal wrapWidth, QWidget *parent) : QTextBrowser(parent)
{
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setOpenLinks(false);
    setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    setLineWrapMode(QTextEdit::FixedPixelWidth);
    setLineWrapColumnOrWidth(int(wrapWidth));
    // Qt's default margin would take room from the wrap width, and lines could break earlier than
    // measured.
    document()->setDocumentMargin(0);
    viewport()->setAutoFillBackground(false);
    QPalette clear = palette();
    clear.setColor(QPalette::Base, Qt::transparent);
    setPalette(clear);
    setTextInteractionFlags(Qt::NoTextInteraction);
    connect(this, &QTextBrowser::anchorClicked, this,
            [this](const QUrl &link) { emit linkActivated(link.toString()); });
}

void QVChatBodyText::setBody(const QString &text, Qt::TextFormat format)
{
    m_text = text;
    m_format = format;
    if (format == Qt::RichText)
        setHtml(text);
    else
        setPlainText(text);
}

void QVChatBodyText::setTextColour(const QColor &colour)
{
    // Starts from the current palette, so the transparent Base set in the constructor survives.
    QPalette coloured = palette();
    coloured.setColor(QPalette::Text, colour);
    setPalette(coloured);
}

void QVChatBodyText::wheelEvent(QWheelEvent *event)
{
    // The whole text is always shown: the list around it scrolls.
    event->ignore();
}
