// The text of a chat message: plain text, or rich text with its links marked, wrapped at the row's
// width at word boundaries and, inside a word wider than the row, anywhere, as the row's height was
// measured. Selectable; a link reports its address; the wheel scrolls the list, not the text.
#pragma once

#include <QTextBrowser>

// Main thread.
class QVChatBodyText final : public QTextBrowser
{
    Q_OBJECT

public:
    explicit QVChatBodyText(qreal wrapWidth, QWidget *parent = nullptr);

    // What the row shows, as given, and whether it is markup.
    void setBody(const QString &text, Qt::TextFormat format);
    QString text() const { return m_text; }
    Qt::TextFormat textFormat() const { return m_format; }
    void setTextColour(const QColor &colour);

signals:
    void linkActivated(const QString &link);

protected:
    void wheelEvent(QWheelEvent *event) override;

private:
    QString m_text;
    Qt::TextFormat m_format = Qt::PlainText;
};
